#include <functional>
#include <string>
#include <vector>

#include "model/projection.h"
#include "reports/balance_sheet.h"
#include "reports/cash_statement.h"
#include "reports/income_statement.h"
#include "reports/report_test.h"
#include "reports/reports.h"
#include "support/projection_inputs.h"

namespace trellis {
namespace {

struct SequenceCase {
    const char* name;
    bool incomeFits;
    bool cashFits;
    bool balanceFits;
    // Row 2 of what is on screen once each report has had its turn.
    const char* afterIncome;
    const char* afterCash;
    const char* afterBalance;

    friend void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }
};

class ReportSequence : public ReportTest, public testing::WithParamInterface<SequenceCase> {};

// The reports in the order the program shows them, one key for each
// statement that is shown and End on the balance sheet.
TEST_P(ReportSequence, ReportsThatDoNotFitArePassedOver) {
    const SequenceCase& c = GetParam();
    if (!c.incomeFits) model.income(IncomeRow::sales, 1) = 2000000.0f;
    if (!c.cashFits) model.cashStatement(CashStatementRow::netFlow, 3) = -200000.0f;
    if (!c.balanceFits) model.balance(BalanceRow::cash, 1) = 20000000.0;
    drawEarlierScreen(screen);
    const ScreenGrid earlier = screen.grid();
    console.type("a");
    console.type("b");
    console.type({key::End});
    const std::size_t keys = console.pendingKeys.size();
    const std::size_t statementsShown = (c.incomeFits ? 1 : 0) + (c.cashFits ? 1 : 0);

    showIncomeStatement(screen, model);
    EXPECT_EQ(screen.rowText(2), padded(c.afterIncome));
    showCashStatement(screen, model);
    EXPECT_EQ(screen.rowText(2), padded(c.afterCash));
    EXPECT_EQ(console.pendingKeys.size(), keys - statementsShown);
    EXPECT_EQ(showBalanceSheet(screen, model), BalanceSheetExit::Recycle);
    EXPECT_EQ(screen.rowText(2), padded(c.afterBalance));

    EXPECT_TRUE(console.pendingKeys.empty());
    EXPECT_EQ(console.bells, c.balanceFits ? 0 : 1);
    EXPECT_EQ(screen.rowText(24), c.balanceFits ? recycleOrContinueStatus : displayLimitStatus);
    // Passed over twice, the assumptions screen is still there above the line.
    if (!c.incomeFits && !c.cashFits && !c.balanceFits) {
        for (int row = 1; row <= 23; ++row) EXPECT_EQ(screen.grid().cells[row - 1], earlier.cells[row - 1]) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , ReportSequence,
    testing::Values(
        SequenceCase{"AllShown", true, true, true, "  Income Statement", " Cash Flow Statement", " Balance Sheet"},
        SequenceCase{"IncomeStatementPassedOver", false, true, true, " Operating Assumptions",
                     " Cash Flow Statement", " Balance Sheet"},
        SequenceCase{"CashStatementPassedOver", true, false, true, "  Income Statement", "  Income Statement",
                     " Balance Sheet"},
        SequenceCase{"LimitLineOverTheCashStatement", true, true, false, "  Income Statement",
                     " Cash Flow Statement", " Cash Flow Statement"},
        SequenceCase{"LimitLineOverTheIncomeStatement", true, false, false, "  Income Statement",
                     "  Income Statement", "  Income Statement"},
        SequenceCase{"LimitLineOverTheAssumptionsScreen", false, false, false, " Operating Assumptions",
                     " Operating Assumptions", " Operating Assumptions"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs a check before handing out each key, so that it sees every screen
// that waits for one.
class CheckingConsole : public testkit::TestConsole {
public:
    std::optional<KeyCode> readKey(KeyWait wait) override {
        beforeEachKey();
        return TestConsole::readKey(wait);
    }

    std::function<void()> beforeEachKey;
};

// After a projection the program shows the report screens as their table
// lists them, each one left the way the table says.
TEST(ShowReports, FollowTheTableOfReportScreens) {
    CheckingConsole console;
    TextScreen screen{console};
    ProjectionModel model = support::workedExample();
    projectThreeYears(model);
    std::vector<std::string> titlesShown;
    console.beforeEachKey = [&] {
        if (titlesShown.empty() || titlesShown.back() != screen.rowText(2)) titlesShown.push_back(screen.rowText(2));
    };
    std::vector<std::string> titlesListed;
    for (const ReportScreen& report : reportScreens) {
        titlesListed.push_back(padded(report.title));
        console.type({report.leftBy == ReportLeftBy::AnyKey ? KeyCode::ordinary('x') : key::End});
    }

    EXPECT_EQ(showReports(screen, model), BalanceSheetExit::Recycle);
    EXPECT_EQ(titlesShown, titlesListed);
    EXPECT_TRUE(console.pendingKeys.empty());
}

}  // namespace
}  // namespace trellis
