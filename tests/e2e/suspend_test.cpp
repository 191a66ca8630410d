#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <tuple>
#include <vector>

#include "input_screens.h"
#include "program_in_terminal.h"
#include "program_screens.h"

namespace trellis::e2e {
namespace {

// What the shell showed before it ran the program, the cursor after the
// prompt.
const std::string shellScreen = "$ make run\r\nbuilt\r\n$ ";

// The program as a shell's foreground job, as a user runs it, so that a
// stop really stops it.
class Suspend : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump(); }

    std::vector<std::string> rows() const {
        std::vector<std::string> all;
        for (int row = 1; row <= program.size().rows; ++row) all.push_back(program.rowText(row));
        return all;
    }

    // The shell's own screen, as `shellScreen` shows it or as it wrote more.
    testing::AssertionResult showsShellScreen(const std::vector<std::string>& lines, CursorState cursor) const {
        for (int row = 1; row <= program.size().rows; ++row) {
            const std::size_t line = static_cast<std::size_t>(row - 1);
            if (program.rowText(row) != padded(line < lines.size() ? lines[line] : "")) {
                return testing::AssertionFailure() << program.dump();
            }
        }
        const CursorState now = program.cursor();
        if (now.row != cursor.row || now.column != cursor.column) return testing::AssertionFailure() << program.dump();
        return testing::AssertionSuccess();
    }

    static StartOptions underShell() {
        StartOptions options;
        options.shownBefore = shellScreen;
        options.session = Session::UnderShell;
        return options;
    }

    ProgramInTerminal program{TRELLISWORTH_PROGRAM, underShell()};
};

enum class StopBy { CtrlZ, Signal };

class Stopping : public Suspend, public testing::WithParamInterface<StopBy> {};

// Stopped on a report, whose cursor is hidden: the shell gets the terminal
// as it was before the program, and `fg` brings back raw mode and the whole
// report over whatever the shell wrote meanwhile.
TEST_P(Stopping, GivesTheTerminalBackAndTakesItAgainOnContinue) {
    program.send(support::workedExampleBytes("c"));
    ASSERT_TRUE(program.waitUntil([this] { return showsTheFirstReport(program); })) << program.dump();
    const termios rawMode = program.mode();
    const std::vector<std::string> report = rows();

    if (GetParam() == StopBy::CtrlZ) {
        program.send(keys::CtrlZ);
    } else {
        program.signal(SIGTSTP);
    }
    ASSERT_TRUE(program.waitUntilStopped()) << program.dump();
    EXPECT_TRUE(modeIs(program, program.modeAtStart()));
    EXPECT_TRUE(program.waitUntil([this] { return program.cursor().visible; })) << program.dump();
    EXPECT_TRUE(program.penIsPlain());
    // The alternate screen left: the shell's screen is back as it was.
    EXPECT_TRUE(showsShellScreen({"$ make run", "built", "$ "}, {3, 3}));

    program.showFromElsewhere("\x1b[H\x1b[2J$ fg\r\n");
    program.bringToForeground();
    EXPECT_TRUE(program.waitUntil([&] { return rows() == report && !program.cursor().visible; })) << program.dump();
    EXPECT_TRUE(program.waitUntil([&] { return sameMode(program.mode(), rawMode); })) << describe(program.mode());

    // Still the same run, which ends as always. The report was repainted
    // in the alternate screen entered again: leaving it shows the shell's
    // screen as the shell left it at `fg`.
    program.send(keys::CtrlC);
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    EXPECT_EQ(ending->status, 0);
    EXPECT_TRUE(modeIs(program, program.modeAtStart()));
    EXPECT_TRUE(showsShellScreen({"$ fg"}, {2, 1}));
}

INSTANTIATE_TEST_SUITE_P(Suspend, Stopping, testing::Values(StopBy::CtrlZ, StopBy::Signal),
                         [](const testing::TestParamInfo<StopBy>& info) {
                             return info.param == StopBy::CtrlZ ? "ByCtrlZ" : "BySIGTSTP";
                         });

// How the terminal has stopped taking the program's output when Ctrl+Z is
// typed: it reads nothing, its buffer full; or flow control holds it, and
// it takes no byte at all.
enum class Stall { ReadsNothing, FlowControlHeld };

class StoppingWhileOutputWaits : public Suspend, public testing::WithParamInterface<std::tuple<Stall, StopBy>> {
protected:
    Stall stalled() const { return std::get<Stall>(GetParam()); }

    void stall() {
        if (stalled() == Stall::ReadsNothing) {
            program.stopReading();
        } else {
            program.stopOutput();
        }
        pileUpOutput(program);
    }

    void flowAgain() {
        if (stalled() == Stall::ReadsNothing) {
            program.resumeReading();
        } else {
            program.resumeOutput();
        }
    }
};

// A stop does not wait for the terminal to take what is pending: the
// program stops with the terminal's mode given back, and the whole
// hand-back in place of what the terminal had not taken where it takes
// any; `fg` repaints the whole report. (Ctrl+Z makes the terminal itself
// drop what it holds; the stop signal sent from elsewhere does not.)
TEST_P(StoppingWhileOutputWaits, StopsAtOnceAndRepaintsOnContinue) {
    program.send(support::workedExampleBytes("c"));
    ASSERT_TRUE(program.waitUntil([this] { return showsTheFirstReport(program); })) << program.dump();
    const std::vector<std::string> report = rows();
    const termios rawMode = program.mode();

    stall();
    if (std::get<StopBy>(GetParam()) == StopBy::CtrlZ) {
        program.send(keys::CtrlZ);
    } else {
        program.signal(SIGTSTP);
    }
    const bool stopped = program.waitUntilStopped();
    const testing::AssertionResult modeGivenBack = modeIs(program, program.modeAtStart());
    flowAgain();
    ASSERT_TRUE(stopped) << program.dump();
    EXPECT_TRUE(modeGivenBack);
    if (stalled() == Stall::ReadsNothing) {
        EXPECT_TRUE(program.waitUntil([&] { return showsShellScreen({"$ make run", "built", "$ "}, {3, 3}); }))
            << program.dump();
        EXPECT_TRUE(program.cursor().visible) << program.dump();
        EXPECT_TRUE(program.penIsPlain());
    }

    program.bringToForeground();
    EXPECT_TRUE(program.waitUntil([&] { return sameMode(program.mode(), rawMode); })) << describe(program.mode());
    EXPECT_TRUE(program.waitUntil([&] { return rows() == report && !program.cursor().visible; })) << program.dump();
    program.send(keys::CtrlC);
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    EXPECT_EQ(ending->status, 0);
    EXPECT_TRUE(modeIs(program, program.modeAtStart()));
}

INSTANTIATE_TEST_SUITE_P(Suspend, StoppingWhileOutputWaits,
                         testing::Combine(testing::Values(Stall::ReadsNothing, Stall::FlowControlHeld),
                                          testing::Values(StopBy::CtrlZ, StopBy::Signal)),
                         [](const testing::TestParamInfo<std::tuple<Stall, StopBy>>& info) {
                             const bool readsNothing = std::get<Stall>(info.param) == Stall::ReadsNothing;
                             const bool byCtrlZ = std::get<StopBy>(info.param) == StopBy::CtrlZ;
                             return std::string(readsNothing ? "TheTerminalReadsNothing" : "FlowControlHoldsIt") +
                                    (byCtrlZ ? "ByCtrlZ" : "BySIGTSTP");
                         });

// The terminal's other signal keys are no way out: only Ctrl+C ends it.
TEST_F(Suspend, CtrlBackslashDoesNotEndTheProgram) {
    program.send("\x1c");
    program.send("x");
    ASSERT_TRUE(program.waitForRow(20, padded("  Enter Selection: x"))) << program.dump();
    program.send(keys::CtrlC);
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    EXPECT_EQ(ending->status, 0);
    EXPECT_TRUE(modeIs(program, program.modeAtStart()));
}

}  // namespace
}  // namespace trellis::e2e
