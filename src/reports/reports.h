#pragma once

#include <array>
#include <string_view>

#include "model/projection_model.h"
#include "reports/balance_sheet.h"
#include "screen/text_screen.h"

namespace trellis {

// How a report screen is left.
enum class ReportLeftBy { AnyKey, EndOrF10 };

// One report screen as the user meets it. Its title, the second row of its
// lines, tells that it is shown.
struct ReportScreen {
    std::string_view name;
    std::string_view title;
    ReportLeftBy leftBy;
};

inline constexpr std::string_view incomeStatementTitle = "  Income Statement";
inline constexpr std::string_view cashStatementTitle = " Cash Flow Statement";
inline constexpr std::string_view balanceSheetTitle = " Balance Sheet";

// The report screens in the order they follow a projection. Any key leaves
// each statement, and a statement whose amounts do not fit is passed over
// without a word; the balance sheet comes last and is left only with End or
// F10, which decide where the program goes next.
inline constexpr auto reportScreens = std::to_array<ReportScreen>({
    {"income statement", incomeStatementTitle, ReportLeftBy::AnyKey},
    {"cash flow statement", cashStatementTitle, ReportLeftBy::AnyKey},
    {"balance sheet", balanceSheetTitle, ReportLeftBy::EndOrF10},
});

// Every report screen in turn; how the balance sheet was left.
BalanceSheetExit showReports(TextScreen& screen, const ProjectionModel& model);

}  // namespace trellis
