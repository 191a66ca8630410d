/*
 * Drives a TextScreen over a scripted console and checks the character grid it keeps: the text of
 * rows, the colours of cells, and the cursor's place, shape and pending wrap. Each test starts
 * with a fresh console and screen, positions the cursor, writes, and reads the grid back, so
 * nothing carries over between tests. Much of it turns on the wrap after column 80, which is held
 * back until another character arrives. The key test feeds the console's queue instead and reads
 * through the screen.
 */
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_text.h"
#include "support/test_console.h"

namespace trellis {
namespace {

using testkit::TestConsole;

using support::padded;

class TextScreenTest : public testing::Test {
protected:
    TestConsole console;
    // Holds a reference to the console, so it has to be declared after it: members are built in
    // this order and destroyed in reverse.
    TextScreen screen{console};
};

// The 80th character only marks a wrap as pending, so the cursor still counts as being on row 24
// and row 25 stays blank.
TEST_F(TextScreenTest, AFullStatusLineOnRow24LeavesEveryRowInPlace) {
    for (int row = 1; row <= 23; ++row) {
        screen.moveTo(row, 1);
        screen.write("row " + std::to_string(row));
    }
    const std::string statusLine(screenColumns, 'S');
    screen.moveTo(24, 1);
    screen.write(statusLine);

    for (int row = 1; row <= 23; ++row) EXPECT_EQ(screen.rowText(row), padded("row " + std::to_string(row)));
    EXPECT_EQ(screen.rowText(24), statusLine);
    EXPECT_EQ(screen.rowText(25), padded(""));
    EXPECT_EQ(screen.grid().cursor.row, 24);
    EXPECT_TRUE(screen.grid().cursor.pendingWrap);

    // Moving away must drop the pending wrap, or the next text would start on another row. Here
    // "a" replaces the digit of "row 3" in column 5, "b" takes column 6 and the cursor rests at 7.
    screen.moveTo(3, 5);
    screen.write("ab");
    EXPECT_EQ(screen.rowText(3), padded("row ab"));
    EXPECT_EQ(screen.rowText(24), statusLine);
    EXPECT_EQ(screen.grid().cursor.row, 3);
    EXPECT_EQ(screen.grid().cursor.column, 7);
    EXPECT_FALSE(screen.grid().cursor.pendingWrap);
}

TEST_F(TextScreenTest, OnlyTheCharacterAfterColumn80GoesToTheNextRow) {
    screen.moveTo(5, 79);
    screen.write("ab");
    EXPECT_EQ(screen.grid().cursor.row, 5);
    EXPECT_EQ(screen.rowText(6), padded(""));

    screen.write("c");
    EXPECT_EQ(screen.rowText(5), padded(std::string(78, ' ') + "ab"));
    EXPECT_EQ(screen.rowText(6), padded("c"));
    EXPECT_EQ(screen.grid().cursor.row, 6);
    EXPECT_EQ(screen.grid().cursor.column, 2);
}

// From column 77 four columns are left, so "abcd" fits and "ef" is dropped rather than wrapped.
TEST_F(TextScreenTest, WriteWithinRowLeavesOutWhatPassesColumn80) {
    screen.moveTo(5, 77);
    screen.writeWithinRow("abcdef");
    EXPECT_EQ(screen.rowText(5), padded(std::string(76, ' ') + "abcd"));
    EXPECT_TRUE(screen.grid().cursor.pendingWrap);

    // Once the row is full nothing more lands anywhere.
    screen.writeWithinRow("g");
    EXPECT_EQ(screen.rowText(5), padded(std::string(76, ' ') + "abcd"));
    EXPECT_EQ(screen.rowText(6), padded(""));
    EXPECT_EQ(screen.grid().cursor.row, 5);

    screen.moveTo(6, 1);
    screen.writeWithinRow("short");
    EXPECT_EQ(screen.rowText(6), padded("short"));
    EXPECT_EQ(screen.grid().cursor.column, 6);
}

TEST_F(TextScreenTest, WriteLineEndsAtColumnOneOfTheNextRow) {
    screen.moveTo(2, 10);
    screen.writeLine("ab");
    EXPECT_EQ(screen.rowText(2), padded(std::string(9, ' ') + "ab"));
    EXPECT_EQ(screen.grid().cursor.row, 3);
    EXPECT_EQ(screen.grid().cursor.column, 1);

    // With no text it still ends the line, taking the cursor from row 3 to row 4.
    screen.writeLine();
    EXPECT_EQ(screen.grid().cursor.row, 4);

    // A line that fills the row moves down one row, not two.
    screen.writeLine(std::string(screenColumns, 'x'));
    // The 80 characters filled row 4 and left a wrap pending. The line end has to absorb that
    // wrap, otherwise "y" would land on row 6.
    screen.write("y");
    EXPECT_EQ(screen.rowText(5), padded("y"));
}

TEST_F(TextScreenTest, ClearScreenBlanksEveryCellInTheCurrentColoursAndHomesTheCursor) {
    screen.moveTo(24, 75);
    // Six characters from column 75 end exactly in column 80, so a wrap is pending that the clear
    // must cancel as well.
    screen.write("abcdef");
    screen.setColours(colour::BrightWhite, colour::Brown);
    screen.clearScreen();

    const Cell blank{' ', colour::BrightWhite, colour::Brown};
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            // ASSERT stops at the first wrong cell, so a failed clear does not report the whole
            // grid.
            ASSERT_EQ(screen.grid().at(row, column), blank) << "row " << row << ", column " << column;
        }
    }
    EXPECT_EQ(screen.grid().cursor.row, 1);
    EXPECT_EQ(screen.grid().cursor.column, 1);
    EXPECT_FALSE(screen.grid().cursor.pendingWrap);
}

TEST_F(TextScreenTest, MoveToKeepsWhatItIsNotGiven) {
    screen.moveTo(24, 1, ShowCursor::No);
    screen.moveTo(5, 10);
    EXPECT_FALSE(screen.grid().cursor.shown);
    EXPECT_EQ(screen.grid().cursor.row, 5);
    EXPECT_EQ(screen.grid().cursor.column, 10);

    screen.moveTo(6, 1, ShowCursor::Yes, nearFullBlock);
    EXPECT_TRUE(screen.grid().cursor.shown);
    // No shape is passed, so the block set by the call before has to survive.
    screen.moveTo(7, 1, ShowCursor::Yes);
    EXPECT_EQ(screen.grid().cursor.shape, nearFullBlock);
}

TEST_F(TextScreenTest, WriteFormattedWritesThePatternFilledInTheCurrentColours) {
    screen.useFieldColours();
    screen.moveTo(3, 2);
    // The pattern's 12 characters fill columns 2 to 13. The minus sign and the comma take places
    // within the seven of "###,###", giving " -1,234".
    screen.writeFormatted("Cash ###,###", {-1234.0f});
    EXPECT_EQ(screen.rowText(3), padded(" Cash  -1,234"));
    EXPECT_EQ(screen.grid().cursor.row, 3);
    EXPECT_EQ(screen.grid().cursor.column, 14);
    EXPECT_EQ(screen.grid().at(3, 13), (Cell{'4', colour::Black, colour::LightGrey}));

    screen.writeFormatted("#.#X", {8.94f}, LineEnd::Yes);
    EXPECT_EQ(screen.rowText(3), padded(" Cash  -1,2348.9X"));
    EXPECT_EQ(screen.grid().cursor.row, 4);
    EXPECT_EQ(screen.grid().cursor.column, 1);
}

TEST_F(TextScreenTest, TheInterruptKeyRunsTheHandlerAndNeverReachesTheScreens) {
    int interrupts = 0;
    screen.setInterruptHandler([&interrupts] { ++interrupts; });

    console.type({key::Interrupt, KeyCode::ordinary('x'), key::Interrupt});
    std::vector<KeyCode> polled;
    // Loops until the queue is empty, not until a poll gives nothing, because a poll that meets
    // the interrupt key may have no key to return.
    while (!console.pendingKeys.empty()) {
        if (auto key = screen.pollKey()) polled.push_back(*key);
    }
    EXPECT_EQ(polled, std::vector<KeyCode>{KeyCode::ordinary('x')});
    EXPECT_EQ(interrupts, 2);
    EXPECT_EQ(screen.pollKey(), std::nullopt);

    console.type({key::Interrupt, key::F10});
    // The wait has to run the handler for the interrupt and then carry on to F10 in the same call.
    EXPECT_EQ(screen.waitForKey(), key::F10);
    EXPECT_EQ(interrupts, 3);
}

struct ColourCase {
    const char* helper;
    const char* colourMode;
    // The helper under test as a member pointer, so that one loop can call them all on the
    // fixture's screen.
    void (TextScreen::*use)();
    std::uint8_t foreground;
    std::uint8_t background;
};

TEST_F(TextScreenTest, ColourHelpersFollowTheDisplayMode) {
    const ColourCase cases[] = {
        {"useStatusColours", "Y", &TextScreen::useStatusColours, colour::BrightWhite, colour::Brown},
        {"useStatusColours", "N", &TextScreen::useStatusColours, colour::Black, colour::LightGrey},
        {"useStatusColours", "", &TextScreen::useStatusColours, colour::Black, colour::LightGrey},
        {"useFieldColours", "Y", &TextScreen::useFieldColours, colour::Black, colour::LightGrey},
        {"useHotKeyColours", "Y", &TextScreen::useHotKeyColours, colour::BrightWhite, colour::Black},
        {"useNormalColours", "N", &TextScreen::useNormalColours, colour::BrightWhite, colour::Blue},
    };
    for (const ColourCase& row : cases) {
        // Set before the helper runs, since the status colours depend on the mode: "Y" gives
        // bright white on brown, "N" black on light grey. The normal colours are the pair passed
        // here.
        screen.setDisplay({row.colourMode, colour::BrightWhite, colour::Blue});
        (screen.*row.use)();
        screen.moveTo(1, 1);
        // The chosen colours are read from a written cell, which each case overwrites.
        screen.write("c");
        const Cell& written = screen.grid().at(1, 1);
        EXPECT_EQ(written.foreground, row.foreground) << row.helper << " in mode \"" << row.colourMode << '"';
        EXPECT_EQ(written.background, row.background) << row.helper << " in mode \"" << row.colourMode << '"';
    }
}

}  // namespace
}  // namespace trellis
