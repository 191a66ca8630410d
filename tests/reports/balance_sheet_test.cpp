/*
 * Runs showBalanceSheet on scripted keys over an already drawn screen, then checks the screen, the
 * bell, the exit and the keys left unread. Keys must be queued before the call, which reads them
 * until End or F10 and throws ScriptEnded if the script runs out first. An amount outside the
 * limits should leave the earlier screen standing, with a status line on row 24 and one bell.
 */
#include "reports/balance_sheet.h"

#include <cmath>
#include <limits>

#include "reports/report_test.h"

namespace trellis {
namespace {

using testkit::ScriptEnded;

// Directions for std::nextafter, which steps to the very next double and so gives the smallest
// possible breach of a limit.
constexpr double above = std::numeric_limits<double>::infinity();
constexpr double below = -std::numeric_limits<double>::infinity();

class BalanceSheetTest : public ReportTest {
protected:
    // The earlier screen gives the tests something recognisable that must survive when the sheet
    // is refused.
    void SetUp() override {
        screen.setDisplay({"Y", colour::BrightWhite, colour::Blue});
        drawEarlierScreen(screen);
    }

    // One tenth over the highest amount shown, 9,999,999.9, in a year-end column that is tested.
    void makeTooWide() { model.balance(BalanceRow::inventory, 2) = 10000000.0; }
};

TEST_F(BalanceSheetTest, ADisplayLimitLineTakesTheSheetsPlaceOverTheEarlierScreen) {
    makeTooWide();
    // A copy, taken before the call, so that the comparison is not of the screen with itself.
    const ScreenGrid before = screen.grid();
    console.type({key::End});

    showBalanceSheet(screen, model);

    EXPECT_EQ(console.bells, 1);
    for (int row = 1; row <= 23; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            // ASSERT stops at the first differing cell instead of reporting a failure for each
            // one.
            ASSERT_EQ(screen.grid().at(row, column), before.at(row, column)) << row << "," << column;
        }
    }
    EXPECT_EQ(screen.rowText(24), displayLimitStatus);
    for (int column = 1; column <= screenColumns; ++column) {
        const Cell& cell = screen.grid().at(24, column);
        EXPECT_EQ(cell.foreground, colour::BrightWhite);
        EXPECT_EQ(cell.background, colour::Brown);
    }
    // Must stop the test when there is no frame, since the next lines dereference it. They check
    // what reached the console, not just the screen's own grid.
    ASSERT_TRUE(console.lastFrame);
    EXPECT_FALSE(console.lastFrame->cursor.shown);
    EXPECT_EQ(console.lastFrame->at(24, 1).character, displayLimitStatus[0]);
}

TEST_F(BalanceSheetTest, TheSheetItselfRingsNoBell) {
    console.type({key::End});

    showBalanceSheet(screen, model);

    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(screen.rowText(2), padded(" Balance Sheet"));
}

struct ExitCase {
    const char* name;
    bool tooWide;
    KeyCode leavingKey;
    BalanceSheetExit exit;

    // GoogleTest finds this by its name and prints the case's name in failure messages.
    friend void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }
};

class BalanceSheetExits : public BalanceSheetTest, public testing::WithParamInterface<ExitCase> {};

// Enter, Esc, letters, arrows and PgDn do nothing here, on the sheet and on
// the display-limit line alike.
constexpr std::initializer_list<KeyCode> ignoredKeys = {
    key::Enter, key::Escape, key::Space, key::CtrlH, KeyCode::ordinary('y'), KeyCode::ordinary('E'),
    key::Up, key::Down, key::Left, key::Right, key::PgDn, key::PgUp, key::Del, key::Home, key::F1, key::F9,
    key::Unlisted};

TEST_P(BalanceSheetExits, OnlyEndOrF10LeavesTheScreen) {
    const ExitCase& c = GetParam();
    if (c.tooWide) makeTooWide();
    console.type(ignoredKeys);
    // F1 is itself an ignored key, so it would be swallowed if the screen read on past the leaving
    // key. Finding it alone in the queue shows that every earlier key was read and none after.
    console.type({c.leavingKey, key::F1});

    EXPECT_EQ(showBalanceSheet(screen, model), c.exit);
    ASSERT_EQ(console.pendingKeys.size(), 1u);
    EXPECT_EQ(console.pendingKeys.front(), key::F1);
}

TEST_P(BalanceSheetExits, NothingChangesWhileOtherKeysArrive) {
    const ExitCase& c = GetParam();
    if (c.tooWide) makeTooWide();
    // The first run leaves at once and records the finished screen. The second starts from the
    // same earlier screen but gets only ignored keys, so it must end by running out of script,
    // with an identical grid.
    console.type({c.leavingKey});
    showBalanceSheet(screen, model);
    const ScreenGrid leftAtOnce = screen.grid();

    drawEarlierScreen(screen);
    console.type(ignoredKeys);
    EXPECT_THROW(showBalanceSheet(screen, model), ScriptEnded);

    EXPECT_EQ(screen.grid(), leftAtOnce);
}

// The empty first argument leaves the instantiation without a prefix; the names must be unique and
// alphanumeric to serve as test names.
INSTANTIATE_TEST_SUITE_P(
    , BalanceSheetExits,
    testing::Values(ExitCase{"EndOnTheSheetRecycles", false, key::End, BalanceSheetExit::Recycle},
                      ExitCase{"F10OnTheSheetContinues", false, key::F10, BalanceSheetExit::Continue},
                      ExitCase{"EndOnTheLimitLineRecycles", true, key::End, BalanceSheetExit::Recycle},
                      ExitCase{"F10OnTheLimitLineContinues", true, key::F10, BalanceSheetExit::Continue}),
    [](const auto& info) { return std::string(info.param.name); });

using Bound = BoundCase<double>;

class BalanceSheetBounds : public BalanceSheetTest, public testing::WithParamInterface<Bound> {};

TEST_P(BalanceSheetBounds, TestsTheYearEndsOfRowsOneToEleven) {
    const Bound& c = GetParam();
    // Overwrites one cell of the fixture's model, so the outcome rests on that amount. Column 0 is
    // the start and 1 to 3 are the year ends.
    model.balance.cells[c.row][c.column] = c.value;
    console.type({key::End});

    showBalanceSheet(screen, model);

    if (c.shown) {
        EXPECT_EQ(screen.rowText(2), padded(" Balance Sheet"));
        EXPECT_EQ(screen.rowText(24), recycleOrContinueStatus);
        EXPECT_EQ(console.bells, 0);
        // A case with screen row 0 checks only that the sheet appeared, not how the amount is
        // printed.
        if (c.screenRow != 0) {
            const std::string_view text = c.text;
            // The last column is inclusive: eleven characters from column 38 end at 38 + 11 - 1 =
            // 48.
            EXPECT_EQ(columnsOf(screen, c.screenRow, c.firstColumn, c.firstColumn + int(text.size()) - 1), text);
        }
    } else {
        EXPECT_EQ(screen.rowText(2), padded(earlierTitle));
        EXPECT_EQ(screen.rowText(24), displayLimitStatus);
        EXPECT_EQ(console.bells, 1);
    }
}

// The nextafter cases would print the same as the limit at one decimal, so they show that the
// amount itself is tested, not its rounded text. The twelve-character total starts at column 51
// and ends at 62, where an eleven-character amount starting at 52 also ends: extra width goes to
// the left.
INSTANTIATE_TEST_SUITE_P(
    , BalanceSheetBounds,
    testing::Values(
        Bound{"HighestAmountInYearOneOfCash", 1, 1, 9999999.9, true, 5, 38, "9,999,999.9"},
        Bound{"JustAboveInYearOneOfCash", 1, 1, std::nextafter(9999999.9, above), false},
        Bound{"TenMillionInYearOneOfCash", 1, 1, 10000000.0, false},
        Bound{"LowestAmountInYearThreeOfCapital", 11, 3, -999999.9, true, 20, 66, " -999,999.9"},
        Bound{"JustBelowInYearThreeOfCapital", 11, 3, std::nextafter(-999999.9, below), false},
        Bound{"MinusOneMillionInYearThreeOfCapital", 11, 3, -1000000.0, false},
        Bound{"HighestAmountInYearTwoOfNewSecurities", 8, 2, 9999999.9, true, 6, 52, "9,999,999.9"},
        Bound{"JustAboveInYearTwoOfNewSecurities", 8, 2, std::nextafter(9999999.9, above), false},
        Bound{"TotalIsNotTestedAndPrintedWider", 12, 2, 12345678.9, true, 14, 51, "12,345,678.9"},
        Bound{"TotalUnderTheLiabilitiesToo", 12, 2, 12345678.9, true, 22, 51, "12,345,678.9"},
        Bound{"StartIsNotTested", 1, 0, 50000000.0, true, 5, 22, "%50,000,000.0"},
        Bound{"ColumnFourIsNotTested", 3, 4, -50000000.0, true}),
    boundCaseName<double>);

}  // namespace
}  // namespace trellis
