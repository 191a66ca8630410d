#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "input_screens.h"
#include "program_screens.h"
#include "program_in_terminal.h"

namespace trellis::e2e {
namespace {

class TerminalFault : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump(); }

    ProgramInTerminal program{TRELLISWORTH_PROGRAM};
};

// Where the program stands when the signal comes: waiting at the menu, in
// the middle of a number, or on a report with the cursor hidden.
enum class Place { MainMenu, Field, Report };

class SignalWhileRunning : public TerminalFault, public testing::WithParamInterface<std::tuple<Place, int>> {
protected:
    void goTo(Place place) {
        if (place == Place::Field) {
            program.send("m12");
            ASSERT_TRUE(program.waitUntil([this] { return firstAmountShows(program, 12); })) << program.dump();
        } else if (place == Place::Report) {
            program.send(support::workedExampleBytes("m"));
            ASSERT_TRUE(program.waitUntil([this] { return showsTheFirstReport(program); })) << program.dump();
        }
    }
};

TEST_P(SignalWhileRunning, EndsTheProgramWithTheTerminalModeRestored) {
    const auto [place, number] = GetParam();
    ASSERT_NO_FATAL_FAILURE(goTo(place));
    program.signal(number);
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << "still running after " << sigabbrev_np(number);
    EXPECT_EQ(ending->signal, number) << "ended with status " << ending->status.value_or(-1);
    EXPECT_TRUE(modeIs(program, program.modeAtStart()));
    EXPECT_TRUE(program.cursor().visible);
}

std::string placeAndSignal(const testing::TestParamInfo<std::tuple<Place, int>>& info) {
    constexpr std::string_view places[] = {"AtTheMenu", "InAField", "OnAReport"};
    return std::string(places[static_cast<int>(std::get<0>(info.param))]) + sigabbrev_np(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileRunning,
                         testing::Combine(testing::Values(Place::MainMenu, Place::Field, Place::Report),
                                            testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT)),
                         placeAndSignal);

TEST_F(TerminalFault, TooSmallAWindowShowsANoticeUntilItIsLargeEnoughAgain) {
    program.resize({20, 60});
    ASSERT_TRUE(program.waitForRow(1, padded("Please enlarge the terminal to at least 80 x 24", 60))) << program.dump();
    EXPECT_EQ(program.rowText(2), padded("It is 60 x 20 now.", 60));
    EXPECT_EQ(program.rowText(3), padded("Ctrl+C ends the program.", 60));
    for (int row = 4; row <= 20; ++row) EXPECT_EQ(program.rowText(row), padded("", 60)) << program.dump();
    EXPECT_FALSE(program.cursor().visible);

    program.resize({25, 80});
    EXPECT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump();
    EXPECT_EQ(program.colours(8, 46), (CellColours{15, 0}));

    program.send("x");
    EXPECT_TRUE(program.waitForRow(20, padded("  Enter Selection: x"))) << program.dump();
}

// A key typed the instant the window is large enough again counts, however
// soon the program hears of the new size: each round types a key right
// after the enlarge, and each key must be echoed.
TEST_F(TerminalFault, AKeyTypedRightAfterAnEnlargeCounts) {
    constexpr int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        program.resize({20, 60});
        ASSERT_TRUE(program.waitForRow(1, padded("Please enlarge the terminal to at least 80 x 24", 60)))
            << program.dump();
        // Keys the menu echoes and does nothing more for, each unlike the last.
        constexpr std::string_view echoed = "xyz0123456789";
        const char typed = echoed[static_cast<std::size_t>(round) % echoed.size()];
        program.resize({25, 80});
        program.send(std::string(1, typed));
        ASSERT_TRUE(program.waitForRow(20, padded("  Enter Selection: " + std::string(1, typed))))
            << "round " << round << '\n' << program.dump();
    }
}

TEST_F(TerminalFault, ALargerWindowKeepsTheScreenWholeAtTheTopLeft) {
    program.resize({40, 120});
    ScreenRows rows;
    for (const auto& [row, text] : mainMenuRows()) rows[row] = padded(text, 120);
    for (int row = 26; row <= 40; ++row) rows[row] = padded("", 120);
    ASSERT_TRUE(program.waitUntil([&] { return showsRows(program, rows) && program.cursor().row == 20; }))
        << program.dump();
    EXPECT_EQ(program.colours(8, 46), (CellColours{15, 0}));
    EXPECT_EQ(program.cursor().column, 20);

    program.send("e");
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    EXPECT_EQ(ending->status, 0);
    EXPECT_TRUE(modeIs(program, program.modeAtStart()));
}

// A closed terminal window takes the program with it, as the hang-up
// signal would: the kernel both makes the terminal read as ended and sends
// the signal to the session's leader, in an order nothing fixes, and the
// program ends by the signal whichever comes first.
TEST_F(TerminalFault, AClosedTerminalEndsTheProgramByTheHangUpSignal) {
    program.closeTerminal();
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->signal, SIGHUP) << "ended with status " << ending->status.value_or(-1) << ", by signal "
                                      << ending->signal.value_or(-1);
}

// A terminal whose input cannot be read, though it is there and never
// hangs up, is lost all the same: the program gives it back, says so in one
// line and ends as a failure.
TEST(LostTerminal, InputThatCannotBeReadEndsTheProgramAsAFailureWithOneLineSaid) {
    StartOptions options;
    options.shownBefore = "$ trellisworth\r\n";
    options.standardErrorApart = true;
    options.inputUnreadable = true;
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, options);
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    program.send("x");
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    EXPECT_EQ(ending->status, 1) << "ended by signal " << ending->signal.value_or(-1);
    const std::string said = program.standardError();
    EXPECT_TRUE(said.starts_with("trellisworth: lost the terminal: ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.ends_with("\n")) << said;
    EXPECT_TRUE(modeIs(program, program.modeAtStart()));
    EXPECT_EQ(program.rowText(1), padded("$ trellisworth")) << program.dump();
    EXPECT_TRUE(program.cursor().visible);
}

}  // namespace
}  // namespace trellis::e2e
