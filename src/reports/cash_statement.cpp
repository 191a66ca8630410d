#include "reports/cash_statement.h"

#include <string_view>

#include "reports/report_screen.h"
#include "reports/reports.h"

namespace trellis {

namespace {

using Line = ReportLine<CashStatementRow>;
using Row = CashStatementRow;

// The bracketed lines hold amounts the statement subtracts; each is printed
// as stored, so a decrease shows its minus sign inside the brackets.
constexpr std::array<Line, 18> linesAboveCoverage{
    Line::text(""),
    Line::text(cashStatementTitle),
    Line::text("                                  Year 1          Year 2          Year 3"),
    Line::text(""),
    Line::amounts("   Sales and Investment Income  ###,###.#       ###,###.#       ###,###.#", Row::salesAndInvestmentIncome),
    Line::amounts("   Less: Increase in ARs       <###,###.#>     <###,###.#>     <###,###.#> ", Row::increaseInReceivables),
    Line::text("                                ---------       ---------       ---------"),
    Line::amounts("   Inflow                       ###,###.#       ###,###.#       ###,###.#", Row::inflow),
    Line::text(""),
    Line::amounts("   Cost of Goods Sold           ###,###.#       ###,###.#       ###,###.#", Row::costOfGoodsSold),
    Line::amounts("   G and A Expense              ###,###.#       ###,###.#       ###,###.#", Row::gaExpense),
    Line::amounts("   Selling Expense              ###,###.#       ###,###.#       ###,###.#", Row::sellingExpense),
    Line::amounts("   Income Tax                   ###,###.#       ###,###.#       ###,###.#", Row::incomeTax),
    Line::amounts("   Increase in Inventory        ###,###.#       ###,###.#       ###,###.#", Row::increaseInInventory),
    Line::amounts("   Less: Increase in APs       <###,###.#>     <###,###.#>     <###,###.#>", Row::increaseInPayables),
    Line::text("                                ---------       ---------       ---------"),
    Line::amounts("   Outflow Less Interest Paid   ###,###.#       ###,###.#       ###,###.#", Row::outflowLessInterest),
    Line::text("                                ---------       ---------       ---------"),
};

constexpr std::array<Line, 3> linesBelowCoverage{
    Line::amounts("   Less: Interest Payments     <###,###.#>     <###,###.#>     <###,###.#> ", Row::interestPayments),
    Line::text("                                ---------       ---------       ---------"),
    Line::amounts("   Net Cashflow                 ###,###.#       ###,###.#       ###,###.#", Row::netFlow),
};

constexpr int coverageRow = 19;

// One piece of the coverage row: a pattern filled with one year's cell,
// starting where the piece before it ended unless it names its own column.
// The multiples are capped by the projection, and not checked.
struct CoveragePiece {
    std::string_view pattern;
    Row tableRow;
    int year;
    std::optional<int> column;
    Checked checked;
};

// Each year's multiple stands right of that year's cash flow before interest.
// A multiple of -1.0 or below is printed wider than "#.#" and moves what
// follows it; the year-2 amount is placed in its own column all the same.
constexpr std::array<CoveragePiece, 6> coveragePieces{{
    {"   Cash Flow Before Interest    ###,###.# ", Row::flowBeforeInterest, 1, std::nullopt, Checked::Yes},
    {"#.#X", Row::interestCoverage, 1, std::nullopt, Checked::No},
    {"  ###,###.# ", Row::flowBeforeInterest, 2, 47, Checked::Yes},
    {"#.#X", Row::interestCoverage, 2, std::nullopt, Checked::No},
    {"  ###,###.# ", Row::flowBeforeInterest, 3, std::nullopt, Checked::Yes},
    {"#.#X", Row::interestCoverage, 3, std::nullopt, Checked::No},
}};

// Wide multiples of years 2 and 3 can carry the coverage row past column 80,
// where it would wrap onto row 20 and push the rest of the statement down. What
// does not fit on the row is left out instead.
void drawCoverageRow(TextScreen& screen, const CashStatementTable& flow) {
    for (const CoveragePiece& piece : coveragePieces) {
        if (piece.column) screen.moveTo(coverageRow, *piece.column);
        screen.writeWithinRow(formatPattern(piece.pattern, {flow(piece.tableRow, piece.year)}));
    }
    screen.writeLine();
}

// The three parts of the statement, each checked by its own lines.
bool cashStatementFits(const CashStatementTable& flow) {
    for (const CoveragePiece& piece : coveragePieces) {
        if (piece.checked == Checked::Yes && !rowFitsDisplay(flow, piece.tableRow, statementBounds)) return false;
    }
    return fitsDisplay(flow, linesAboveCoverage, statementBounds) &&
           fitsDisplay(flow, linesBelowCoverage, statementBounds);
}

}  // namespace

void showCashStatement(TextScreen& screen, const ProjectionModel& model) {
    if (!cashStatementFits(model.cashStatement)) return;
    openScreen(screen, pressAnyKeyLine, StatusCursor::Hidden);
    drawYearLines(screen, model.cashStatement, linesAboveCoverage, FirstColumn::Year1);
    drawCoverageRow(screen, model.cashStatement);
    drawYearLines(screen, model.cashStatement, linesBelowCoverage, FirstColumn::Year1);
    screen.waitForKey();
}

}  // namespace trellis
