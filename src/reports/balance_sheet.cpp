#include "reports/balance_sheet.h"

#include "reports/report_screen.h"
#include "reports/reports.h"

namespace trellis {

namespace {

using Line = ReportLine<BalanceRow>;
using Row = BalanceRow;

// The widest amounts that "#,###,###.#" shows. The totals are printed one
// digit wider and the Start column is bounded by the input screens, so
// neither is tested.
constexpr DisplayBounds<double> balanceSheetBounds{-999999.9, 9999999.9};

constexpr StatusLine recycleOrContinueLine =
    "                                     <End> = Recycle      <F10> = Continue      ";
constexpr StatusLine displayLimitLine =
    "  Results > Display Limit            <End> = Recycle      <F10> = Continue      ";

// Both total lines print the same row; the underline above the second one
// has its third group a column further right.
constexpr std::array<Line, 22> balanceSheetLines{
    Line::text(""),
    Line::text(balanceSheetTitle),
    Line::text("                          Start   |       EOY 1         EOY 2         EOY 3"),
    Line::text("                                  | "),
    Line::amounts("  Cash               #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::cash),
    Line::amounts("  New Securities     #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::newSecurities),
    Line::text("                                  | "),
    Line::amounts("  Net Receivables    #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::receivables),
    Line::amounts("  Inventory          #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::inventory),
    Line::amounts("  Net Fixed Assets   #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::netFixedAssets),
    Line::amounts("  Securities         #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::securities),
    Line::amounts("  Other Assets       #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::otherAssets),
    Line::text("                     -----------  |  -----------   -----------   -----------"),
    Line::totals("                    ##,###,###.#  | ##,###,###.#  ##,###,###.#  ##,###,###.# ", Row::balanceTotal),
    Line::text("                                  |"),
    Line::amounts("  Accounts Payable   #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::payables),
    Line::amounts("  Debt               #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::debt),
    Line::amounts("  Other Liabilities  #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::otherLiabilities),
    Line::text("                                  | "),
    Line::amounts("  Capital            #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ", Row::capital),
    Line::text("                     -----------  |  -----------    -----------  -----------"),
    Line::totals("                    ##,###,###.#  | ##,###,###.#  ##,###,###.#  ##,###,###.# ", Row::balanceTotal),
};

// The Start column and the three year ends fill each line of amounts.
void drawBalanceSheet(TextScreen& screen, const BalanceTable& balance) {
    openScreen(screen, recycleOrContinueLine, StatusCursor::Hidden);
    drawYearLines(screen, balance, balanceSheetLines, FirstColumn::Start);
}

// The screen is not cleared, so what was shown last stays above the message.
// The colours are left as they are; the next screen sets its own.
void showDisplayLimit(TextScreen& screen) {
    screen.beep();
    drawStatusLine(screen, displayLimitLine, StatusCursor::Hidden);
}

BalanceSheetExit awaitRecycleOrContinue(TextScreen& screen) {
    for (;;) {
        const KeyCode key = screen.waitForKey();
        if (key == key::End) return BalanceSheetExit::Recycle;
        if (key == key::F10) return BalanceSheetExit::Continue;
    }
}

}  // namespace

BalanceSheetExit showBalanceSheet(TextScreen& screen, const ProjectionModel& model) {
    if (fitsDisplay(model.balance, balanceSheetLines, balanceSheetBounds)) {
        drawBalanceSheet(screen, model.balance);
    } else {
        showDisplayLimit(screen);
    }
    return awaitRecycleOrContinue(screen);
}

}  // namespace trellis
