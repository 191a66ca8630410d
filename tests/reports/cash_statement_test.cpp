/*
 * Fills the cash flow statement's cells by hand, lets showCashStatement draw over a known earlier
 * screen, and reads back the rows and the keys still queued. Keys are typed before the call, since
 * a statement that is drawn waits for one. No projection runs here, so the cells need not agree
 * with each other. Two parameterised suites take their cases from tables: one for the interest
 * multiples of row 19, one for amounts at the edge of what can be displayed.
 */
#include "reports/cash_statement.h"

#include <cmath>
#include <limits>

#include "reports/report_test.h"

namespace trellis {
namespace {

// Directions for std::nextafter. They are float so that its float overload is chosen and one step
// is one float: 999999.875 goes to 999999.9375. A double direction would make the step far
// smaller.
constexpr float above = std::numeric_limits<float>::infinity();
constexpr float below = -std::numeric_limits<float>::infinity();

class CashStatementTest : public ReportTest {
protected:
    void SetUp() override { drawEarlierScreen(screen); }

    // Sets the amounts of rows 19, 20 and 22. The coverages go in as given and are not derived
    // from the flows: 59,140.0 over 9,000.0 is about 6.6, yet a case may ask for 8.9. Net flow is
    // the flow less the interest, so year 1 shows 50,140.0.
    void setCoverageRow(float coverage1, float coverage2, float coverage3) {
        const float flows[] = {59140.0f, 73126.2f, 81208.6f};
        const float coverages[] = {coverage1, coverage2, coverage3};
        for (int year = 1; year <= 3; ++year) {
            model.cashStatement(CashStatementRow::flowBeforeInterest, year) = flows[year - 1];
            model.cashStatement(CashStatementRow::interestCoverage, year) = coverages[year - 1];
            model.cashStatement(CashStatementRow::interestPayments, year) = 9000.0f;
            model.cashStatement(CashStatementRow::netFlow, year) = flows[year - 1] - 9000.0f;
        }
    }
};

struct CoverageCase {
    const char* name;
    float coverage1;
    float coverage2;
    float coverage3;
    const char* row19;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in its
    // messages instead of the raw bytes.
    friend void PrintTo(const CoverageCase& c, std::ostream* out) { *out << c.name; }
};

class CoverageRow : public CashStatementTest, public testing::WithParamInterface<CoverageCase> {};

// Each multiple stands right of its year's amount; one printed wider than
// "#.#" moves what follows, except the year-2 amount, which keeps column 47.
// What would run past column 80 is left out, so the rows below stay put.
TEST_P(CoverageRow, KeepsTheYearTwoAmountInPlaceAndNeverRunsPastColumn80) {
    const CoverageCase& c = GetParam();
    setCoverageRow(c.coverage1, c.coverage2, c.coverage3);
    console.type("a");

    showCashStatement(screen, model);

    EXPECT_EQ(screen.rowText(19), padded(c.row19));
    EXPECT_EQ(screen.rowText(18), padded("                                ---------       ---------       ---------"));
    EXPECT_EQ(screen.rowText(20),
              padded("   Less: Interest Payments     <  9,000.0>     <  9,000.0>     <  9,000.0> "));
    EXPECT_EQ(screen.rowText(21), padded("                                ---------       ---------       ---------"));
    EXPECT_EQ(screen.rowText(22),
              padded("   Net Cashflow                  50,140.0        64,126.2        72,208.6"));
    EXPECT_EQ(screen.rowText(23), padded(""));
    EXPECT_EQ(screen.rowText(24), padded(pressAnyKeyStatus));
}

// A multiple such as "9.9X" normally starts at column 43, 59 or 75. A minus can stand in for the
// digit before the point, so -0.5 fits as "-.5"; -1.5 needs both and becomes "%-1.5", two columns
// wider. In year 1 its "5X" is lost under the year-2 text. In year 2 it moves year 3's multiple to
// columns 77 to 80, which just fits. "%-.1E+05X" is five columns wider, leaving room for one
// character.
INSTANTIATE_TEST_SUITE_P(
    , CoverageRow,
    testing::Values(
        CoverageCase{"MultiplesThatFit", 8.9f, 9.9f, 9.9f,
                     "   Cash Flow Before Interest     59,140.0 8.9X   73,126.2 9.9X   81,208.6 9.9X"},
        CoverageCase{"NoInterest", 0.0f, 0.0f, 0.0f,
                     "   Cash Flow Before Interest     59,140.0 0.0X   73,126.2 0.0X   81,208.6 0.0X"},
        CoverageCase{"SmallNegativeMultiplesFit", -0.5f, -0.9f, -0.1f,
                     "   Cash Flow Before Interest     59,140.0 -.5X   73,126.2 -.9X   81,208.6 -.1X"},
        CoverageCase{"WideYearOneMultipleIsOverwrittenByTheYearTwoAmount", -1.5f, 9.9f, 9.9f,
                     "   Cash Flow Before Interest     59,140.0 %-1.   73,126.2 9.9X   81,208.6 9.9X"},
        CoverageCase{"WideYearTwoMultipleFillsTheRowToColumn80", 8.9f, -1.5f, 9.9f,
                     "   Cash Flow Before Interest     59,140.0 8.9X   73,126.2 %-1.5X   81,208.6 9.9X"},
        CoverageCase{"WideYearTwoAndThreeMultiplesAreCutAtColumn80", 0.0f, -1.4f, -1.2f,
                     "   Cash Flow Before Interest     59,140.0 0.0X   73,126.2 %-1.4X   81,208.6 %-1."},
        CoverageCase{"YearThreeMultipleOfMinusTenIsCutAtColumn80", 8.9f, 9.9f, -10.0f,
                     "   Cash Flow Before Interest     59,140.0 8.9X   73,126.2 9.9X   81,208.6 %-10.0"},
        CoverageCase{"ExponentialYearTwoMultiplePushesYearThreeToTheEdge", 8.9f, -12345.6f, 9.9f,
                     "   Cash Flow Before Interest     59,140.0 8.9X   73,126.2 %-.1E+05X   81,208.6 9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CashStatementTest, AnyKeyLeavesTheStatementAndOnlyThatKeyIsTaken) {
    for (KeyCode key : {KeyCode::ordinary('7'), key::Enter, key::Escape, key::Left, key::PgDn, key::F10,
                        key::End}) {
        // The F1 left by the previous pass would otherwise be the first key read in this one.
        console.pendingKeys.clear();
        console.type({key, key::F1});

        showCashStatement(screen, model);

        // ASSERT rather than EXPECT, because front() on an empty queue is undefined.
        ASSERT_EQ(console.pendingKeys.size(), 1u) << int(key.character) << "/" << int(key.scanCode);
        EXPECT_EQ(console.pendingKeys.front(), key::F1);
    }
}

TEST_F(CashStatementTest, AStatementThatDoesNotFitLeavesTheEarlierScreenAndTheKeys) {
    // Below -99,999.9, the lowest amount shown. The grid is copied before the call so that the
    // comparison covers more than the title row.
    model.cashStatement(CashStatementRow::netFlow, 2) = -150000.0f;
    const ScreenGrid before = screen.grid();
    console.type("a");

    showCashStatement(screen, model);

    EXPECT_EQ(screen.grid(), before);
    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(console.pendingKeys.size(), 1u);
}

using Bound = BoundCase<float>;

class CashStatementBounds : public CashStatementTest, public testing::WithParamInterface<Bound> {};

TEST_P(CashStatementBounds, TestsYearsOneToThreeOfRowsOneToThirteen) {
    const Bound& c = GetParam();
    // Written straight into the cells, so that a case can also reach row 14 and columns 0 and 4.
    model.cashStatement.cells[c.row][c.column] = c.value;
    console.type("a");

    showCashStatement(screen, model);

    expectStatementShownOrPassedOver(screen, console, c, " Cash Flow Statement");
}

// 999999.875 is the float nearest to 999,999.9, and -99999.8984375 the one nearest to -99,999.9.
// One float further is refused, although 999999.9375 would still read 999,999.9 at one decimal:
// the value decides, not its text. The shown cases without a screen position check just that the
// statement appeared and took its key.
INSTANTIATE_TEST_SUITE_P(
    , CashStatementBounds,
    testing::Values(
        Bound{"HighestAmountInYearOneOfSalesAndIncome", 1, 1, 999999.875f, true, 5, 33, "999,999.9"},
        Bound{"JustAboveInYearOneOfSalesAndIncome", 1, 1, std::nextafter(999999.875f, above), false},
        Bound{"LowestAmountInYearThreeOfNetFlow", 13, 3, -99999.8984375f, true, 22, 65, "-99,999.9"},
        Bound{"JustBelowInYearThreeOfNetFlow", 13, 3, std::nextafter(-99999.8984375f, below), false},
        Bound{"LowestAmountInYearTwoOfPayables", 9, 2, -99999.8984375f, true, 15, 49, "-99,999.9"},
        Bound{"JustBelowInYearTwoOfPayables", 9, 2, std::nextafter(-99999.8984375f, below), false},
        Bound{"HighestAmountInYearThreeOfFlowBeforeInterest", 11, 3, 999999.875f, true, 19, 65,
                  "999,999.9"},
        Bound{"JustAboveInYearThreeOfFlowBeforeInterest", 11, 3, std::nextafter(999999.875f, above), false},
        Bound{"CoverageIsNotTested", 14, 1, -5.0e6f, true},
        Bound{"ColumnZeroIsNotTested", 13, 0, -5.0e6f, true},
        Bound{"ColumnFourIsNotTested", 1, 4, 5.0e6f, true}),
    boundCaseName<float>);

}  // namespace
}  // namespace trellis
