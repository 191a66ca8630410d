#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <thread>

#include "input_screens.h"
#include "program_screens.h"
#include "program_in_terminal.h"

namespace trellis::e2e {
namespace {

// A shell's screen before the program starts: a line in red, one on blue,
// and the prompt with the cursor after it.
const std::string shellScreen = "\x1b[31mbuild log in red\x1b[0m\r\n\x1b[44mon blue\x1b[0m\r\n$ make run";

// The shell's screen again, in its own colours, the cursor where it was.
void expectShellScreenBack(const ProgramInTerminal& program) {
    EXPECT_EQ(program.rowText(1), padded("build log in red")) << program.dump();
    EXPECT_EQ(program.rowText(2), padded("on blue")) << program.dump();
    EXPECT_EQ(program.rowText(3), padded("$ make run")) << program.dump();
    for (int row = 4; row <= 25; ++row) EXPECT_EQ(program.rowText(row), padded("")) << program.dump();
    EXPECT_EQ(program.colours(1, 1), (CellColours{4, 0}));
    EXPECT_EQ(program.colours(2, 1), (CellColours{7, 1}));
    EXPECT_EQ(program.colours(3, 1), (CellColours{7, 0}));
    EXPECT_EQ(program.colours(4, 1), (CellColours{7, 0}));
    const CursorState cursor = program.cursor();
    EXPECT_EQ(cursor.row, 3);
    EXPECT_EQ(cursor.column, 11);
    EXPECT_TRUE(cursor.visible);
}

StartOptions onShellScreen(TerminalSize size = {}) { return {.size = size, .shownBefore = shellScreen}; }

class GivingTheScreenBack : public testing::TestWithParam<WayOut> {};

TEST_P(GivingTheScreenBack, GivesTheShellScreenBack) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, onShellScreen());
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    program.send("c");
    ASSERT_TRUE(program.waitForRow(24, inputStatusLine)) << program.dump();

    ASSERT_TRUE(endsBy(program, GetParam()));
    expectShellScreenBack(program);
    EXPECT_TRUE(modeIs(program, program.modeAtStart()));
}

INSTANTIATE_TEST_SUITE_P(Ways, GivingTheScreenBack,
                         testing::Values(WayOut{"E", std::string(keys::PgDn) + "e", 0, {0, std::nullopt}},
                                         WayOut{"CtrlC", std::string(keys::CtrlC), 0, {0, std::nullopt}},
                                         WayOut{"SIGTERM", "", SIGTERM, {std::nullopt, SIGTERM}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without cursor addressing, or with one other than by the ANSI control
// sequences the program writes (a VT52's), the screens would be garbage:
// one line says why, and the terminal is left as it was.
class WithoutCursorAddressing : public testing::TestWithParam<std::optional<std::string>> {};

TEST_P(WithoutCursorAddressing, SaysWhyInOneLineAndLeavesTheTerminalAlone) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, {.type = {GetParam(), std::nullopt}, .standardErrorApart = true});
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->status, 1);
    const std::string said = program.standardError();
    EXPECT_TRUE(said.starts_with("trellisworth: ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.ends_with('\n')) << said;
    EXPECT_EQ(program.bytesWritten(), 0u) << program.dump();
    EXPECT_TRUE(modeIs(program, program.modeAtStart()));
}

INSTANTIATE_TEST_SUITE_P(Terms, WithoutCursorAddressing,
                         testing::Values(std::optional<std::string>{"dumb"}, std::optional<std::string>{"vt52"},
                                         std::optional<std::string>{}),
                         [](const auto& info) { return info.param ? *info.param : std::string("Unset"); });

// A terminal whose entry the host lacks runs as an xterm.
TEST(UnknownTerminalType, RunsAsOnXterm) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM,
                              {.type = {"no-such-terminal-anywhere", std::nullopt}, .shownBefore = shellScreen});
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();
    program.send("c");
    ASSERT_TRUE(program.waitForRow(24, inputStatusLine)) << program.dump();
    EXPECT_EQ(program.colours(24, 1), (CellColours{0, 3})) << "xterm's eight colours";
    program.send(std::string(keys::PgDn) + "e");
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    EXPECT_EQ(ending->status, 0);
    expectShellScreenBack(program);
}

// Keys as a person types them: Esc, a pause, and the rest of the key.
class KeysAtHumanSpeed : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(entersTheInputScreens(program, "m"));
    }

    void pressEscThen(std::string_view rest) {
        program.send(keys::Esc);
        std::this_thread::sleep_for(300ms);
        program.send(rest);
    }

    void TearDown() override {
        program.send(keys::CtrlC);
        const std::optional<Ending> ending = program.waitForExit();
        ASSERT_TRUE(ending) << program.dump();
        EXPECT_EQ(ending->status, 0);
    }

    ProgramInTerminal program{TRELLISWORTH_PROGRAM};
};

TEST_F(KeysAtHumanSpeed, EscPauseZeroIsF10) {
    program.send("9");
    ASSERT_TRUE(program.waitUntil([this] { return firstAmountShows(program, 9); })) << program.dump();
    pressEscThen("0");
    EXPECT_TRUE(program.waitForRow(24, padded("     Input OK?  (y/n):"))) << program.dump();
    EXPECT_TRUE(firstAmountShows(program, 9)) << "no 0 typed\n" << program.dump();
}

TEST_F(KeysAtHumanSpeed, EscPauseRestOfPgDnIsPgDn) {
    pressEscThen("[6~");
    EXPECT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump();
}

TEST_F(KeysAtHumanSpeed, EscPauseRestOfDownIsDown) {
    pressEscThen("[B");
    EXPECT_TRUE(waitForCursorAt(program, typingCursor(openingFields[1]))) << program.dump();
    EXPECT_TRUE(firstAmountShows(program, 0)) << program.dump();
}

// The second after a lone Esc runs out by itself: the Esc is a key of its
// own, which a field ignores, and a 0 typed later is typed, not F10.
TEST_F(KeysAtHumanSpeed, EscLongerThanASecondBeforeZeroTypesZero) {
    program.send("9");
    ASSERT_TRUE(program.waitUntil([this] { return firstAmountShows(program, 9); })) << program.dump();
    program.send(keys::Esc);
    std::this_thread::sleep_for(1200ms);
    program.send("0");
    EXPECT_TRUE(program.waitUntil([this] { return firstAmountShows(program, 90); })) << program.dump();
}

TEST_F(KeysAtHumanSpeed, EscAndFiveInOneReadTypesFive) {
    program.send(std::string(keys::Esc) + "5");
    EXPECT_TRUE(program.waitUntil([this] { return firstAmountShows(program, 5); })) << program.dump();
}

// Alt+0 as xterm and uxterm send it by default, "0" with its eighth bit
// set: the degree sign in UTF-8, or the byte itself. Either is F10.
class XtermAltZero : public KeysAtHumanSpeed, public testing::WithParamInterface<std::string_view> {};

TEST_P(XtermAltZero, IsF10) {
    program.send("9");
    ASSERT_TRUE(program.waitUntil([this] { return firstAmountShows(program, 9); })) << program.dump();
    program.send(GetParam());
    EXPECT_TRUE(program.waitForRow(24, padded("     Input OK?  (y/n):"))) << program.dump();
}

INSTANTIATE_TEST_SUITE_P(Forms, XtermAltZero, testing::Values("\xc2\xb0", "\xb0"),
                         [](const testing::TestParamInfo<std::string_view>& info) {
                             return info.param.size() == 2 ? "InUtf8" : "AsTheEightBitByte";
                         });

// Below 80 x 24 nothing the keys did could be seen: they are dropped, and
// only Ctrl+C acts.
TEST(TooSmallATerminal, DropsKeysAndEndsByCtrlCWithTheShellScreenBack) {
    ProgramInTerminal program(TRELLISWORTH_PROGRAM, onShellScreen({24, 79}));
    ASSERT_TRUE(program.waitForRow(1, padded("Please enlarge the terminal to at least 80 x 24", 79))) << program.dump();
    EXPECT_EQ(program.rowText(2), padded("It is 79 x 24 now.", 79));
    EXPECT_EQ(program.rowText(3), padded("Ctrl+C ends the program.", 79));
    for (int row = 4; row <= 24; ++row) EXPECT_EQ(program.rowText(row), padded("", 79)) << program.dump();

    // Keys count by the size as they come: these are read while the
    // terminal is still too small, once they have had the time of a repaint
    // to reach the program.
    program.send("c5");
    program.resize({24, 78});
    ASSERT_TRUE(program.waitForRow(2, padded("It is 78 x 24 now.", 78))) << program.dump();
    ASSERT_TRUE(program.waitUntilInputTaken());
    program.resize({25, 80});
    ASSERT_TRUE(program.waitUntil([&] { return showsMainMenu(program); })) << program.dump();

    program.resize({24, 79});
    ASSERT_TRUE(program.waitForRow(1, padded("Please enlarge the terminal to at least 80 x 24", 79))) << program.dump();
    program.send(keys::CtrlC);
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    EXPECT_EQ(ending->status, 0);
    program.resize({25, 80});
    expectShellScreenBack(program);
}

}  // namespace
}  // namespace trellis::e2e
