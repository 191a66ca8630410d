/*
 * Checks what the three reports have in common: the colours of every cell, the status line and the
 * cursor while a key is awaited. Each report is run in a colour and a monochrome display mode, and
 * the frame that reached the console is examined cell by cell.
 */
#include <functional>

#include "reports/balance_sheet.h"
#include "reports/cash_statement.h"
#include "reports/income_statement.h"
#include "reports/report_test.h"

namespace trellis {
namespace {

struct FrameCase {
    const char* name;
    // Returns nothing, so that the statements and the balance sheet, which returns how it was
    // left, can share one table.
    std::function<void(TextScreen&, const ProjectionModel&)> show;
    std::string_view status;
    int lastRow;

    friend void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }
};

struct ModeCase {
    DisplayState display;
    // Carries the expected colours of row 24; its character is not compared.
    Cell status;

    friend void PrintTo(const ModeCase& c, std::ostream* out) { *out << "colourMode " << c.display.colourMode; }
};

class ReportFrame : public ReportTest,
                    public testing::WithParamInterface<std::tuple<FrameCase, ModeCase>> {};

// Every report fills row 24 with its status line in the status colours and
// draws its rows in the normal colours, waiting with the cursor hidden.
TEST_P(ReportFrame, StatusLineNormalColoursAndAHiddenCursor) {
    const auto& [report, mode] = GetParam();
    // Must come before the earlier screen is drawn, so that both screens use the colours of this
    // mode. That is why the fixture has no SetUp that draws.
    screen.setDisplay(mode.display);
    drawEarlierScreen(screen);
    // End suits all three: it is any key to a statement and Recycle to the balance sheet.
    console.type({key::End});

    report.show(screen, model);

    ASSERT_TRUE(console.lastFrame);
    const ScreenGrid& shown = *console.lastFrame;
    EXPECT_FALSE(shown.cursor.shown);
    // After its last line a report leaves the cursor at the start of the next row: row 22 for the
    // income statement, row 23 for the others.
    EXPECT_EQ(shown.cursor.row, report.lastRow + 1);
    EXPECT_EQ(shown.cursor.column, 1);
    for (int row = 1; row <= 23; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = shown.at(row, column);
            // ASSERT stops at the first wrong cell, so that a wrong colour does not report the
            // whole screen.
            ASSERT_EQ(cell.foreground, mode.display.normalForeground) << row << "," << column;
            ASSERT_EQ(cell.background, mode.display.normalBackground) << row << "," << column;
        }
    }
    for (int column = 1; column <= screenColumns; ++column) {
        const Cell& cell = shown.at(24, column);
        EXPECT_EQ(cell.character, report.status[column - 1]);
        EXPECT_EQ(cell.foreground, mode.status.foreground);
        EXPECT_EQ(cell.background, mode.status.background);
    }
}

const FrameCase reports[] = {
    {"IncomeStatement", showIncomeStatement, pressAnyKeyStatus, 21},
    {"CashStatement", showCashStatement, pressAnyKeyStatus, 22},
    {"BalanceSheet", [](TextScreen& s, const ProjectionModel& m) { showBalanceSheet(s, m); },
     recycleOrContinueStatus, 22},
};

// Three reports in two modes make six tests, with names such as CashStatementInMonochrome.
INSTANTIATE_TEST_SUITE_P(
    , ReportFrame,
    testing::Combine(
        testing::ValuesIn(reports),
        testing::Values(ModeCase{{"Y", colour::BrightWhite, colour::Blue}, {' ', colour::BrightWhite, colour::Brown}},
                          ModeCase{{"N", colour::LightGrey, colour::Black}, {' ', colour::Black, colour::LightGrey}})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param).display.inColour() ? "InColour" : "InMonochrome");
    });

}  // namespace
}  // namespace trellis
