#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>
#include <tuple>
#include <vector>

#include "input_screens.h"
#include "program_in_terminal.h"
#include "program_screens.h"

namespace trellis::e2e {
namespace {

// Every signal whose default action ends a process and that a program can
// catch, the crash signals apart.
std::vector<int> endingSignals() {
    return {SIGHUP,  SIGINT,  SIGQUIT,   SIGTRAP, SIGUSR1, SIGUSR2, SIGPIPE,   SIGALRM,      SIGTERM,  SIGSTKFLT,
            SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,    SIGRTMIN,     SIGRTMIN + 1,
            SIGRTMAX};
}

std::vector<int> crashSignals() { return {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}; }

std::vector<int> allEndingSignals() {
    std::vector<int> signals = endingSignals();
    for (int signal : crashSignals()) signals.push_back(signal);
    return signals;
}

std::string nameOf(int signal) {
    if (signal == SIGRTMAX) return "RTMAX";
    if (signal >= SIGRTMIN) return "RTMINplus" + std::to_string(signal - SIGRTMIN);
    return sigabbrev_np(signal);
}

// Where the program stands when the signal comes: in the middle of a
// number, or on a report in colour with the cursor hidden.
enum class Place { Field, Report };

class EndingSignal : public testing::TestWithParam<std::tuple<Place, int>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump();
        if (std::get<Place>(GetParam()) == Place::Field) {
            program.send("m12");
            ASSERT_TRUE(program.waitUntil([this] { return firstAmountShows(program, 12); })) << program.dump();
        } else {
            program.send(support::workedExampleBytes("c"));
            ASSERT_TRUE(program.waitUntil([this] { return showsTheFirstReport(program); })) << program.dump();
        }
    }

    int signal() const { return std::get<int>(GetParam()); }

    // Dead by the signal, with the terminal's mode as before the start.
    testing::AssertionResult diedWithTheModeRestored(std::chrono::milliseconds timeout = patience) {
        const std::optional<Ending> ending = program.waitForExit(timeout);
        if (!ending) return testing::AssertionFailure() << "still running\n" << program.dump();
        if (ending->signal != signal()) {
            return testing::AssertionFailure() << "ended " << (ending->signal ? "by signal " : "with status ")
                                                 << ending->signal.value_or(ending->status.value_or(-1));
        }
        return modeIs(program, program.modeAtStart());
    }

    static StartOptions afterAShell() {
        StartOptions options;
        options.shownBefore = shellScreen;
        return options;
    }

    // The alternate screen left: the shell's own screen is back.
    testing::AssertionResult showsTheShellScreenAgain() {
        if (!program.waitForRow(1, padded(shellScreen.substr(0, shellScreen.find('\r'))))) {
            return testing::AssertionFailure() << program.dump();
        }
        return testing::AssertionSuccess();
    }

    static inline const std::string shellScreen = "$ trellisworth\r\n";
    ProgramInTerminal program{TRELLISWORTH_PROGRAM, afterAShell()};
};

TEST_P(EndingSignal, GivesTheTerminalBackAndEndsTheProgramByTheSignal) {
    program.signal(signal());
    ASSERT_TRUE(diedWithTheModeRestored());
    EXPECT_TRUE(showsTheShellScreenAgain());
    EXPECT_TRUE(program.cursor().visible) << program.dump();
    EXPECT_TRUE(program.penIsPlain()) << "colours or attributes left set";
}

using EndingSignalWhileOutputIsBlocked = EndingSignal;

// The terminal has stopped reading while the program has a frame to show:
// the signal must not wait for it to read again.
TEST_P(EndingSignalWhileOutputIsBlocked, EndsTheProgramAtOnceWithTheTerminalModeRestored) {
    program.stopOutput();
    program.send(std::get<Place>(GetParam()) == Place::Field ? "345" : std::string(keys::PgDn));
    ASSERT_TRUE(program.waitUntilInputTaken());
    program.signal(signal());
    const testing::AssertionResult died = diedWithTheModeRestored(100ms);
    program.resumeOutput();
    EXPECT_TRUE(died);
}

using EndingSignalWhileTheTerminalReadsNothing = EndingSignal;

// The terminal has stopped reading and the system's buffer for it is full:
// what it has not taken is dropped, and the whole hand-back goes in its
// place, so that once it reads again it shows its own screen, the cursor
// visible and the colours plain.
TEST_P(EndingSignalWhileTheTerminalReadsNothing, GivesTheTerminalBackInFull) {
    program.stopReading();
    pileUpOutput(program);
    program.signal(signal());
    const testing::AssertionResult died = diedWithTheModeRestored();
    program.resumeReading();
    ASSERT_TRUE(died);
    EXPECT_TRUE(showsTheShellScreenAgain());
    EXPECT_TRUE(program.cursor().visible) << program.dump();
    EXPECT_TRUE(program.penIsPlain()) << "colours or attributes left set";
}

std::string placeAndSignal(const testing::TestParamInfo<std::tuple<Place, int>>& info) {
    return (std::get<Place>(info.param) == Place::Field ? "InAField" : "OnAReport") + nameOf(std::get<int>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         testing::Combine(testing::Values(Place::Field, Place::Report),
                                          testing::ValuesIn(allEndingSignals())),
                         placeAndSignal);
INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalWhileTheTerminalReadsNothing,
                         testing::Combine(testing::Values(Place::Report),
                                          testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGRTMIN, SIGSEGV, SIGABRT)),
                         placeAndSignal);
INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalWhileOutputIsBlocked,
                         testing::Combine(testing::Values(Place::Field), testing::ValuesIn(allEndingSignals())),
                         placeAndSignal);

}  // namespace
}  // namespace trellis::e2e
