/*
 * Starts the program in an emulated terminal and checks its main menu from the outside: its
 * colours, the keys it echoes or ignores, and how it ends. The MainMenu fixture starts a fresh
 * program for each test and holds the test body back until the menu is on the screen;
 * LeavingTheProgram builds on it and runs once for each of its keys. WithoutATerminal has no
 * emulated screen and goes through runDetached, since there the program has to give up by itself.
 */
#include <gtest/gtest.h>

#include "program_screens.h"
#include "program_in_terminal.h"

namespace trellis::e2e {
namespace {

class MainMenu : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a menu that never comes is
    // reported once, with the screen, and not again by every check.
    void SetUp() override { ASSERT_TRUE(program.waitUntil([this] { return showsMainMenu(program); })) << program.dump(); }

    ProgramInTerminal program{TRELLISWORTH_PROGRAM};
};

TEST_F(MainMenu, LettersStandOutInBrightWhiteOnBlack) {
    struct Letter {
        int row;
        int column;
        char letter;
    };
    for (const Letter letter : {Letter{8, 46, 'C'}, Letter{11, 46, 'M'}, Letter{14, 33, 'E'}}) {
        SCOPED_TRACE(letter.letter);
        // Columns count from 1 but the string from 0: the C at column 46 is character 45 of the
        // row's text.
        EXPECT_EQ(program.rowText(letter.row)[letter.column - 1], letter.letter);
        EXPECT_EQ(program.colours(letter.row, letter.column), (CellColours{15, 0}));
        EXPECT_EQ(program.colours(letter.row, letter.column - 1), (CellColours{7, 0}));
        EXPECT_EQ(program.colours(letter.row, letter.column + 1), (CellColours{7, 0}));
    }
    EXPECT_EQ(program.colours(2, 2), (CellColours{7, 0}));
    EXPECT_EQ(program.colours(25, 80), (CellColours{7, 0}));
}

TEST_F(MainMenu, EchoesAnAcceptedKeyInFieldColoursWhereTheCursorStays) {
    program.send("x");
    ASSERT_TRUE(program.waitForRow(20, padded("  Enter Selection: x"))) << program.dump();
    EXPECT_EQ(program.colours(20, 20), (CellColours{0, 7}));
    // Output can arrive in pieces, so the row may be complete before the cursor has reached its
    // place.
    ASSERT_TRUE(program.waitForCursor(20, 20)) << program.dump();
    EXPECT_TRUE(program.cursor().visible);

    program.send("5");
    ASSERT_TRUE(program.waitForRow(20, padded("  Enter Selection: 5"))) << program.dump();
    ScreenRows rows = mainMenuRows();
    rows[20] = padded("  Enter Selection: 5");
    EXPECT_TRUE(showsRows(program, rows)) << program.dump();
}

// Whole escape sequences and keys outside "0" to "z" leave no trace; the
// "5" after them shows that they have been read.
TEST_F(MainMenu, IgnoresKeysOutsideTheSelectionRange) {
    program.send(std::string(keys::Enter) + " /{" + std::string(keys::Up) + std::string(keys::Down) +
                 std::string(keys::Left) + std::string(keys::Right) + std::string(keys::F10) +
                 std::string(keys::PgDn) + std::string(keys::Del) + std::string(keys::End) + "5");
    ScreenRows rows = mainMenuRows();
    rows[20] = padded("  Enter Selection: 5");
    EXPECT_TRUE(program.waitUntil([&] { return showsRows(program, rows); })) << program.dump();
    // The 5 is on the screen by now, so a bell for one of the keys before it would have been
    // counted.
    EXPECT_EQ(program.bells(), 0);
}

class LeavingTheProgram : public MainMenu, public testing::WithParamInterface<std::string_view> {};

TEST_P(LeavingTheProgram, ClearsTheScreenShowsTheCursorAndRestoresTheTerminal) {
    program.send(GetParam());
    const std::optional<Ending> ending = program.waitForExit();
    ASSERT_TRUE(ending) << program.dump();
    EXPECT_EQ(ending->status, 0);
    EXPECT_TRUE(blankInClosingColours(program)) << program.dump();
    EXPECT_TRUE(program.cursor().visible);
    EXPECT_TRUE(modeIs(program, program.modeAtStart()));
}

// A test name may hold only letters, digits and underscores, so the control character needs a name
// written out.
INSTANTIATE_TEST_SUITE_P(Keys, LeavingTheProgram, testing::Values("E", "e", keys::CtrlC),
                         [](const auto& info) { return info.param == keys::CtrlC ? "CtrlC" : std::string(info.param); });

class WithoutATerminal : public testing::TestWithParam<DetachedInput> {};

TEST_P(WithoutATerminal, EndsWithStatusOneAndSaysWhy) {
    const DetachedRun run = runDetached(TRELLISWORTH_PROGRAM, GetParam());
    EXPECT_EQ(run.ending.status, 1);
    EXPECT_FALSE(run.standardError.empty());
}

INSTANTIATE_TEST_SUITE_P(Input, WithoutATerminal, testing::Values(DetachedInput::DevNull, DetachedInput::Pipe),
                         [](const auto& info) { return info.param == DetachedInput::Pipe ? "Pipe" : "DevNull"; });

}  // namespace
}  // namespace trellis::e2e
