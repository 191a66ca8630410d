#include "screen/screen_toolkit.h"

#include <gtest/gtest.h>

#include "support/test_console.h"

namespace trellis {
namespace {

using testkit::TestConsole;

constexpr StatusLine sampleLine =
    "  status                                                                  line  ";

class ScreenToolkitTest : public testing::Test {
protected:
    ScreenToolkitTest() {
        screen.setDisplay({"Y", colour::BrightWhite, colour::Blue});
        // Another screen's field colours are still selected, so opening a
        // screen must select the normal colours itself.
        screen.useFieldColours();
        screen.moveTo(3, 7, ShowCursor::Yes, nearFullBlock);
        screen.write("left over");
    }

    TestConsole console;
    TextScreen screen{console};
};

TEST_F(ScreenToolkitTest, OpeningAScreenClearsItWithTheStatusLineAndHomesTheCursor) {
    for (StatusCursor cursor : {StatusCursor::Kept, StatusCursor::Hidden}) {
        openScreen(screen, sampleLine, cursor);

        for (int row = 1; row <= 23; ++row) EXPECT_EQ(screen.rowText(row), std::string(screenColumns, ' '));
        EXPECT_EQ(screen.rowText(statusRow), sampleLine.text());
        EXPECT_EQ(screen.grid().at(1, 1), (Cell{' ', colour::BrightWhite, colour::Blue}));
        EXPECT_EQ(screen.grid().at(25, 80), (Cell{' ', colour::BrightWhite, colour::Blue}));
        for (int column : {1, 80}) {
            EXPECT_EQ(screen.grid().at(statusRow, column).background, colour::Brown) << column;
        }
        EXPECT_EQ(screen.grid().cursor.row, 1);
        EXPECT_EQ(screen.grid().cursor.column, 1);
        EXPECT_FALSE(screen.grid().cursor.pendingWrap);

        // The screen's own rows follow in the normal colours.
        screen.write("T");
        EXPECT_EQ(screen.grid().at(1, 1), (Cell{'T', colour::BrightWhite, colour::Blue}));
        screen.useFieldColours();
    }
}

// The input screens' field editor places the cursor itself; the reports and
// the row-24 messages must not show it on the status row.
TEST_F(ScreenToolkitTest, TheStatusLineHidesTheCursorOnlyWhenAsked) {
    drawStatusLine(screen, sampleLine, StatusCursor::Kept);
    EXPECT_TRUE(screen.grid().cursor.shown);
    EXPECT_EQ(screen.grid().cursor.shape, nearFullBlock);

    drawStatusLine(screen, sampleLine, StatusCursor::Hidden);
    EXPECT_FALSE(screen.grid().cursor.shown);
    EXPECT_EQ(screen.rowText(3).substr(6, 9), "left over");
    EXPECT_EQ(screen.grid().cursor.row, statusRow);
    EXPECT_TRUE(screen.grid().cursor.pendingWrap);
}

}  // namespace
}  // namespace trellis
