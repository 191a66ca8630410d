/*
 * Checks showIncomeStatement on a model whose income cells are set by hand: how negative amounts
 * read, the single key that ends the display, and the limits beyond which nothing is drawn. Each
 * test starts from the screen that SetUp draws, whose title in row 2 tells a drawn statement from
 * one passed over. Keys are queued before the call, except where the wait itself is tested.
 */
#include "reports/income_statement.h"

#include <cmath>
#include <limits>

#include "reports/report_test.h"

namespace trellis {
namespace {

using testkit::ScriptEnded;

constexpr float above = std::numeric_limits<float>::infinity();
constexpr float below = -std::numeric_limits<float>::infinity();

class IncomeStatementTest : public ReportTest {
protected:
    void SetUp() override { drawEarlierScreen(screen); }
};

TEST_F(IncomeStatementTest, ShowsATaxCreditAfterTheMinusSignOfItsLine) {
    const float preTax[] = {-5000.0f, -50000.0f, 1000.0f};
    // The minus on the tax line is fixed text, and the amount brings its own sign. The amount has
    // nine columns: -1,500.0 leaves one blank after the fixed minus, while -15,000.0 fills them
    // and puts two minuses side by side. Taking off a negative tax raises the net: -5,000 + 1,500
    // = -3,500.
    const float tax[] = {-1500.0f, -15000.0f, 300.0f};
    for (int year = 1; year <= 3; ++year) {
        model.income(IncomeRow::preTaxIncome, year) = preTax[year - 1];
        model.income(IncomeRow::incomeTax, year) = tax[year - 1];
        model.income(IncomeRow::netIncome, year) = preTax[year - 1] - tax[year - 1];
    }
    console.type("a");

    showIncomeStatement(screen, model);

    EXPECT_EQ(screen.rowText(17), padded("       Pre-Tax Income         -5,000.0     -50,000.0       1,000.0"));
    EXPECT_EQ(screen.rowText(19), padded("       Income Tax           - -1,500.0    --15,000.0    -    300.0"));
    EXPECT_EQ(screen.rowText(21), padded("       Net Income             -3,500.0     -35,000.0         700.0"));
}

TEST_F(IncomeStatementTest, AnyKeyLeavesTheStatementAndOnlyThatKeyIsTaken) {
    // F1 is not among the keys tried, so finding it alone in the queue afterwards shows that the
    // tried key was taken and nothing after it.
    for (KeyCode key : {KeyCode::ordinary('a'), key::Enter, key::Escape, key::Space, key::Up, key::PgDn,
                        key::F10, key::End, key::Del}) {
        console.pendingKeys.clear();
        console.type({key, key::F1});

        showIncomeStatement(screen, model);

        ASSERT_EQ(console.pendingKeys.size(), 1u) << int(key.character) << "/" << int(key.scanCode);
        EXPECT_EQ(console.pendingKeys.front(), key::F1);
    }
}

TEST_F(IncomeStatementTest, WaitsForAKeyBeforeLeaving) {
    // With no key queued, the console throws as soon as one is asked for. The title check then
    // shows that drawing came before the wait.
    EXPECT_THROW(showIncomeStatement(screen, model), ScriptEnded);
    EXPECT_EQ(screen.rowText(2), padded("  Income Statement"));
}

// A statement that does not fit is passed over: nothing drawn, no bell, no
// key taken.
TEST_F(IncomeStatementTest, AStatementThatDoesNotFitLeavesTheEarlierScreenAndTheKeys) {
    // Above 999,999.9, the highest amount shown; one such cell holds back the whole statement.
    model.income(IncomeRow::depreciation, 2) = 2000000.0f;
    const ScreenGrid before = screen.grid();
    console.type("a");

    showIncomeStatement(screen, model);

    EXPECT_EQ(screen.grid(), before);
    EXPECT_EQ(console.bells, 0);
    EXPECT_EQ(console.pendingKeys.size(), 1u);
}

using Bound = BoundCase<float>;

class IncomeStatementBounds : public IncomeStatementTest, public testing::WithParamInterface<Bound> {};

TEST_P(IncomeStatementBounds, TestsYearsOneToThreeOfRowsOneToEleven) {
    const Bound& c = GetParam();
    model.income.cells[c.row][c.column] = c.value;
    console.type("a");

    showIncomeStatement(screen, model);

    expectStatementShownOrPassedOver(screen, console, c, "  Income Statement");
}

// Each bound is followed by the next float beyond it, which must be refused. The last three cases
// put five million, of either sign, just outside the tested rows and years, and the statement must
// still appear.
INSTANTIATE_TEST_SUITE_P(
    , IncomeStatementBounds,
    testing::Values(
        Bound{"HighestAmountInYearOneOfSales", 1, 1, 999999.875f, true, 6, 30, "999,999.9"},
        Bound{"JustAboveInYearOneOfSales", 1, 1, std::nextafter(999999.875f, above), false},
        Bound{"LowestAmountInYearThreeOfNetIncome", 11, 3, -99999.8984375f, true, 21, 58, "-99,999.9"},
        Bound{"JustBelowInYearThreeOfNetIncome", 11, 3, std::nextafter(-99999.8984375f, below), false},
        Bound{"HighestAmountInYearTwoOfIncomeTax", 10, 2, 999999.875f, true, 19, 44, "999,999.9"},
        Bound{"JustAboveInYearTwoOfIncomeTax", 10, 2, std::nextafter(999999.875f, above), false},
        Bound{"LowestAmountInYearOneOfSales", 1, 1, -99999.8984375f, true, 6, 30, "-99,999.9"},
        Bound{"JustBelowInYearOneOfSales", 1, 1, std::nextafter(-99999.8984375f, below), false},
        Bound{"PriorYearSalesIsNotTested", 1, 0, 5.0e6f, true},
        Bound{"RowTwelveIsNotTested", 12, 2, 5.0e6f, true},
        Bound{"ColumnFourIsNotTested", 6, 4, -5.0e6f, true}),
    boundCaseName<float>);

}  // namespace
}  // namespace trellis
