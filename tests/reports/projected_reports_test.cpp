/*
 * Runs the projection and the reports together, where the other statement tests fill the cells by
 * hand. The first test compares complete screens, status line included, with three expected tables
 * built by screenOf. The second feeds in inputs whose interest multiples are too wide for their
 * places and checks where the text is cut. In both, the model is filled first, then projected, and
 * the keys are queued before a report is shown, because each report waits for one.
 */
#include <vector>

#include "model/projection.h"
#include "reports/balance_sheet.h"
#include "reports/cash_statement.h"
#include "reports/income_statement.h"
#include "reports/report_test.h"
#include "support/projection_inputs.h"

namespace trellis {
namespace {

// Rows 1 to 24 as a user reads them.
std::vector<std::string> shownRows(const TextScreen& screen) {
    std::vector<std::string> rows;
    for (int row = 1; row <= 24; ++row) rows.push_back(screen.rowText(row));
    return rows;
}

// Builds the 24 rows that shownRows returns, so that a whole screen can be compared at once. The
// caller lists rows from row 1 and may stop early: the income statement gives 21, and two blank
// rows are added to reach 23. More than 23 would push the status line out of row 24 and the
// comparison would fail.
std::vector<std::string> screenOf(std::initializer_list<std::string_view> rows, std::string_view status) {
    std::vector<std::string> screen;
    for (std::string_view row : rows) screen.push_back(padded(row));
    while (screen.size() < 23) screen.push_back(padded(""));
    // Added without padding, so the status text must already be as wide as a row of the screen.
    screen.push_back(std::string(status));
    return screen;
}

const std::vector<std::string> workedIncomeStatement = screenOf(
    {
        "",
        "  Income Statement",
        "",
        "                               Year 1        Year 2        Year 3",
        "",
        "       Sales                 660,000.0     726,000.0     798,600.0",
        "       Investment Income       1,200.0       3,951.8       7,375.2",
        "       Cost of Goods Sold   -396,000.0    -435,600.1    -479,160.1",
        "                            ----------    ----------    ----------",
        "       Gross Income          265,200.0     294,351.7     326,815.1",
        "",
        "       Interest Expense     -  9,000.0    -  9,000.0    -  9,000.0",
        "       Depreciation         - 20,000.0    - 18,000.0    - 16,200.0",
        "       G and A Expense      - 99,000.0    -108,900.0    -119,790.0",
        "       Selling Expense      - 66,000.0    - 72,600.0    - 79,860.0",
        "                            ----------    ----------    ----------",
        "       Pre-Tax Income         71,200.0      85,851.7     101,965.1",
        "",
        "       Income Tax           - 21,360.0    - 25,755.5    - 30,589.5",
        "                            ----------    ----------    ----------",
        "       Net Income             49,840.0      60,096.2      71,375.6",
    },
    pressAnyKeyStatus);

// Increases are differences between balance sheet columns: inventory falls from 80,000.0 to
// 79,200.0 and gives -800.0, and payables fall from 60,000.0 to 49,500.0 and give -10,500.0.
// Taking off that negative increase raises the outflow, so year 1 comes to 592,060.0. Depreciation
// has no row here, though the income statement deducts it.
const std::vector<std::string> workedCashStatement = screenOf(
    {
        "",
        " Cash Flow Statement",
        "                                  Year 1          Year 2          Year 3",
        "",
        "   Sales and Investment Income  661,200.0       729,951.8       805,975.2",
        "   Less: Increase in ARs       < 10,000.0>     < 11,000.0>     < 12,100.0>",
        "                                ---------       ---------       ---------",
        "   Inflow                       651,200.0       718,951.8       793,875.2",
        "",
        "   Cost of Goods Sold           396,000.0       435,600.1       479,160.1",
        "   G and A Expense               99,000.0       108,900.0       119,790.0",
        "   Selling Expense               66,000.0        72,600.0        79,860.0",
        "   Income Tax                    21,360.0        25,755.5        30,589.5",
        "   Increase in Inventory           -800.0         7,920.0         8,712.0",
        "   Less: Increase in APs       <-10,500.0>     <  4,950.0>     <  5,445.0>",
        "                                ---------       ---------       ---------",
        "   Outflow Less Interest Paid   592,060.0       645,825.6       712,666.6",
        "                                ---------       ---------       ---------",
        "   Cash Flow Before Interest     59,140.0 8.9X   73,126.2 9.9X   81,208.6 9.9X",
        "   Less: Interest Payments     <  9,000.0>     <  9,000.0>     <  9,000.0>",
        "                                ---------       ---------       ---------",
        "   Net Cashflow                  50,140.0        64,126.2        72,208.6",
    },
    pressAnyKeyStatus);

// Ties the other two screens together. Capital grows by net income: 280,000.0 + 49,840.0 =
// 329,840.0. Cash and new securities grow by net cashflow: 50,000.0 + 50,140.0 = 54,276.1 +
// 45,863.9. In the lower rule the year-2 dashes stand one column further right than in the upper
// one; the comparison is exact, so that spacing matters.
const std::vector<std::string> workedBalanceSheet = screenOf(
    {
        "",
        " Balance Sheet",
        "                          Start   |       EOY 1         EOY 2         EOY 3",
        "                                  |",
        "  Cash                  50,000.0  |     54,276.1      61,346.3      69,696.4",
        "  New Securities             0.0  |     45,863.9     102,919.9     166,778.4",
        "                                  |",
        "  Net Receivables      100,000.0  |    110,000.0     121,000.0     133,100.0",
        "  Inventory             80,000.0  |     79,200.0      87,120.0      95,832.0",
        "  Net Fixed Assets     200,000.0  |    180,000.0     162,000.0     145,800.0",
        "  Securities            20,000.0  |     20,000.0      20,000.0      20,000.0",
        "  Other Assets          10,000.0  |     10,000.0      10,000.0      10,000.0",
        "                     -----------  |  -----------   -----------   -----------",
        "                       460,000.0  |    499,340.0     564,386.2     641,206.8",
        "                                  |",
        "  Accounts Payable      60,000.0  |     49,500.0      54,450.0      59,895.0",
        "  Debt                 100,000.0  |    100,000.0     100,000.0     100,000.0",
        "  Other Liabilities     20,000.0  |     20,000.0      20,000.0      20,000.0",
        "                                  |",
        "  Capital              280,000.0  |    329,840.0     389,936.2     461,311.8",
        "                     -----------  |  -----------    -----------  -----------",
        "                       460,000.0  |    499,340.0     564,386.2     641,206.8",
    },
    recycleOrContinueStatus);

class ProjectedReports : public ReportTest {};

TEST_F(ProjectedReports, TheWorkedExampleOnAllThreeScreens) {
    model = support::workedExample();
    projectThreeYears(model);
    // One key for each report, in the order they are shown: the statements take "a" and "b", and
    // F10 leaves the balance sheet with Continue. A report that took one key too many would leave
    // a later one without its own.
    console.type("a");
    console.type("b");
    console.type({key::F10});

    showIncomeStatement(screen, model);
    EXPECT_EQ(shownRows(screen), workedIncomeStatement);
    showCashStatement(screen, model);
    EXPECT_EQ(shownRows(screen), workedCashStatement);
    EXPECT_EQ(showBalanceSheet(screen, model), BalanceSheetExit::Continue);
    EXPECT_EQ(shownRows(screen), workedBalanceSheet);
    EXPECT_EQ(console.bells, 0);
}

// Multiples of 0.0, -1.4 and -1.2: the last one would reach column 82.
TEST_F(ProjectedReports, WideMultiplesInYearsTwoAndThreeStopAtColumn80) {
    // The inputs work as a set: changing one can alter the multiples and so the columns checked
    // below. Members not named here keep their defaults.
    model.opening = OpeningBalance{
        .cash = 6'042,
        .inventory = 6'908,
        .otherAssets = 8'808,
        .debt = 705,
        .otherLiabilities = 313'805,
    };
    model.assumptions = Assumptions{
        .priorYearSales = 65'676,
        .salesGrowthPct = 13,
        .cogsPct = 57,
        .gaExpensePct = 28,
        .sellingExpensePct = 33,
        .incomeTaxPct = 80,
        .depreciationPct = 48,
        .securitiesYieldPct = 22,
        .debtInterestPct = 45,
        .payablesTurnover = 8.4f,
        .receivablesTurnover = 3.9f,
        .inventoryTurnover = 1.5f,
    };
    support::confirmInputs(model);
    projectThreeYears(model);
    console.type("a");

    showCashStatement(screen, model);

    const std::string row19 = screen.rowText(19);
    // substr counts from 0, so these are columns 43, 59 and 77. Year 3's multiple would start at
    // column 75, but "%-1.4X" is two wider than "0.0X" and moves it right; of its six characters,
    // four fit.
    EXPECT_EQ(row19.substr(42, 4), "0.0X");
    EXPECT_EQ(row19.substr(58, 6), "%-1.4X");
    EXPECT_EQ(row19.substr(76, 4), "%-1.");
    // The label is compared at the start of the row, which shows that the text cut from row 19 did
    // not run on into this one.
    EXPECT_EQ(screen.rowText(20).substr(0, 32), "   Less: Interest Payments     <");
    EXPECT_EQ(screen.rowText(21), padded("                                ---------       ---------       ---------"));
    EXPECT_EQ(screen.rowText(22).substr(0, 15), "   Net Cashflow");
    EXPECT_EQ(screen.rowText(23), padded(""));
}

}  // namespace
}  // namespace trellis
