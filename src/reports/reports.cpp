#include "reports/reports.h"

#include "reports/cash_statement.h"
#include "reports/income_statement.h"

namespace trellis {

namespace {

// What shows each statement of the table of report screens, in its order.
using ShowStatement = void (*)(TextScreen&, const ProjectionModel&);
constexpr std::array<ShowStatement, reportScreens.size() - 1> statements{showIncomeStatement, showCashStatement};

static_assert(reportScreens.back().leftBy == ReportLeftBy::EndOrF10, "the balance sheet ends the reports");

}  // namespace

BalanceSheetExit showReports(TextScreen& screen, const ProjectionModel& model) {
    for (const ShowStatement show : statements) show(screen, model);
    return showBalanceSheet(screen, model);
}

}  // namespace trellis
