#include <gtest/gtest.h>
#include <signal.h>

#include <string>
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
    ASSERT_TRUE(program.waitUntil([this] {
        return program.rowText(2) == padded("  Income Statement") && !program.cursor().visible;
    })) << program.dump();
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
