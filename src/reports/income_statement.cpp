/*
 * Prints the income table as one screen of fixed text lines whose fields take the amounts of years
 * 1 to 3. One line table drives both the fit check and the drawing, so an amounts line added there
 * is tested as well as printed. The check runs first, so a table that fails it leaves the screen
 * untouched.
 */
#include "reports/income_statement.h"

#include "reports/report_screen.h"
#include "reports/reports.h"

namespace trellis {

namespace {

using Line = ReportLine<IncomeRow>;
using Row = IncomeRow;

// The expenses are kept positive; the minus sign in front of their fields is
// part of the line's text.
constexpr std::array<Line, 21> incomeStatementLines{
    Line::text(""),
    Line::text(incomeStatementTitle),
    Line::text(""),
    Line::text("                               Year 1        Year 2        Year 3"),
    Line::text(""),
    Line::amounts("       Sales                 ###,###.#     ###,###.#     ###,###.#", Row::sales),
    Line::amounts("       Investment Income     ###,###.#     ###,###.#     ###,###.#", Row::investmentIncome),
    Line::amounts("       Cost of Goods Sold   -###,###.#    -###,###.#    -###,###.#", Row::costOfGoodsSold),
    Line::text("                            ----------    ----------    ----------       "),
    Line::amounts("       Gross Income          ###,###.#     ###,###.#     ###,###.#", Row::grossIncome),
    Line::text(""),
    Line::amounts("       Interest Expense     -###,###.#    -###,###.#    -###,###.#", Row::interestExpense),
    Line::amounts("       Depreciation         -###,###.#    -###,###.#    -###,###.#", Row::depreciation),
    Line::amounts("       G and A Expense      -###,###.#    -###,###.#    -###,###.#", Row::gaExpense),
    Line::amounts("       Selling Expense      -###,###.#    -###,###.#    -###,###.#", Row::sellingExpense),
    Line::text("                            ----------    ----------    ----------"),
    Line::amounts("       Pre-Tax Income        ###,###.#     ###,###.#     ###,###.#", Row::preTaxIncome),
    Line::text(""),
    Line::amounts("       Income Tax           -###,###.#    -###,###.#    -###,###.#", Row::incomeTax),
    Line::text("                            ----------    ----------    ----------"),
    Line::amounts("       Net Income            ###,###.#     ###,###.#     ###,###.#", Row::netIncome),
};

}  // namespace

void showIncomeStatement(TextScreen& screen, const ProjectionModel& model) {
    // One cell out of range is enough: sales of 1,000,000.0 in year 3 exceed the upper bound of
    // 999,999.875, so the function returns without waiting for a key.
    if (!fitsDisplay(model.income, incomeStatementLines, statementBounds)) return;
    openScreen(screen, pressAnyKeyLine, StatusCursor::Hidden);
    // Starting at Year1 gives each amounts line three values for its three fields; Start would add
    // column 0 as a fourth.
    drawYearLines(screen, model.income, incomeStatementLines, FirstColumn::Year1);
    // Which key was pressed is ignored; the wait only holds the statement on view.
    screen.waitForKey();
}

}  // namespace trellis
