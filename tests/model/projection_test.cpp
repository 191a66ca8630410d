/*
 * Checks the three-year projection by running it on small example businesses and comparing cells
 * of its income, cash and balance tables. A test builds a model from an opening balance and
 * assumptions, has confirmInputs prepare it, runs projectThreeYears and reads the tables by row
 * and year, with year 0 as the opening position. One group compares a worked example exactly and
 * as printed text; others steer a business into one branch of cash placement, interest coverage or
 * growth, or project the same model twice. ASSERT lines establish that the branch was reached
 * before EXPECT lines judge its result.
 */
#include "model/projection.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "screen/number_pattern.h"
#include "support/projection_inputs.h"

namespace trellis {
namespace {

using support::confirmInputs;
using support::workedExample;

// A business with the given opening position and assumptions, confirmed as
// the input screens leave it.
ProjectionModel business(const OpeningBalance& opening, const Assumptions& assumptions) {
    // Confirming comes last because it works on the inputs just assigned; a test that changes them
    // afterwards confirms again before it projects.
    ProjectionModel model;
    model.opening = opening;
    model.assumptions = assumptions;
    confirmInputs(model);
    return model;
}

// Takes the model by value, so the caller's copy keeps its state from before the projection and
// can serve as a reference.
ProjectionModel projected(ProjectionModel model) {
    projectThreeYears(model);
    return model;
}

// Sales of 100,000 a year, flat, with costs and expenses of 110 % of sales:
// a steady loss of 10,000 a year and turnovers fast enough that little sits
// in receivables, inventory and payables.
Assumptions lossMaking() {
    // Receivables settle at 100,000 / 9.9, about 10,101. Inventory and payables both settle at
    // 60,000 / 9.9 and cancel in the cash flow when both open at zero, so a test sets the cash
    // released in year 1 through its opening receivables alone.
    return Assumptions{
        .priorYearSales = 100'000,
        .cogsPct = 60,
        .gaExpensePct = 40,
        .sellingExpensePct = 10,
        .payablesTurnover = 9.9f,
        .receivablesTurnover = 9.9f,
        .inventoryTurnover = 9.9f,
    };
}

// The same sales with costs of 140 % of sales, a yield on securities and
// interest on debt, both at 10 %.
Assumptions heavilyLossMaking() {
    // Built on lossMaking, so a change there also moves the exact cash figure that one of the
    // placement tests expects.
    Assumptions assumptions = lossMaking();
    assumptions.sellingExpensePct = 40;
    assumptions.securitiesYieldPct = 10;
    assumptions.debtInterestPct = 10;
    return assumptions;
}

// The cases fit floor(10 x value + 0.5) / 10: 2.25 gives 23 and 2.3, while -2.25 gives -22 and
// -2.2, so halves go up rather than away from zero. The comparison allows no tolerance.
TEST(RoundToTenth, RoundsHalvesUpwardInSinglePrecision) {
    struct Case {
        float value;
        float rounded;
    };
    const Case cases[] = {
        {0.0f, 0.0f},
        {2.25f, 2.3f},
        {-2.25f, -2.2f},
        {1.04f, 1.0f},
        {-0.04f, 0.0f},
        {-0.06f, -0.1f},
        {1234.56f, 1234.6f},
        // Ten times the value is rounded to the single 4,356,000.5 before
        // the half is added; in double precision it would stay 435,600.0.
        {435600.03125f, 435600.1f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundToTenth(c.value), c.rounded) << "of " << c.value;
    }
}

// One line of the worked example: how to read the cell of a year, the exact
// value the projection must leave there, and the text the report pattern
// prints of it.
struct WorkedLine {
    std::string name;
    std::function<PatternValue(const ProjectionModel&, int year)> cell;
    // A double holds a single without loss, so rows of either precision fit here. The digits must
    // be those of the single: year 1 coverage is written 8.9f, because the double 8.9 is another
    // number and would not compare equal. Element 0 is year 1.
    std::array<double, 3> exact;
    std::string_view pattern;
    // Padded on the left to the pattern's width: 1,200.0 under the nine characters of ###,###.#
    // has two leading blanks, and the minus of -10,500.0 takes one of the nine places.
    std::array<std::string_view, 3> printed;
};

std::function<PatternValue(const ProjectionModel&, int)> income(IncomeRow row) {
    return [row](const ProjectionModel& model, int year) { return PatternValue(model.income(row, year)); };
}
std::function<PatternValue(const ProjectionModel&, int)> cashStatement(CashStatementRow row) {
    return [row](const ProjectionModel& model, int year) { return PatternValue(model.cashStatement(row, year)); };
}
std::function<PatternValue(const ProjectionModel&, int)> balance(BalanceRow row) {
    return [row](const ProjectionModel& model, int year) { return PatternValue(model.balance(row, year)); };
}

constexpr std::string_view amountPattern = "###,###.#";
constexpr std::string_view coveragePattern = "#.#";
constexpr std::string_view balancePattern = "#,###,###.#";

// The exact binary values behind the printed figures. The single-precision
// rows that are rounded to tenths hold the single nearest to the tenth; the
// cost of goods sold of years 2 and 3 prints as 435,600.1 and 479,160.1
// because 60 % is the single nearest to 0.6 and the tenfold product is
// rounded in single precision.
const WorkedLine workedLines[] = {
    {"sales", income(IncomeRow::sales), {660000.0, 726000.0, 798600.0},
     amountPattern, {"660,000.0", "726,000.0", "798,600.0"}},
    {"investmentIncome", income(IncomeRow::investmentIncome), {1200.0, 3951.800048828125, 7375.2001953125},
     amountPattern, {"  1,200.0", "  3,951.8", "  7,375.2"}},
    {"costOfGoodsSold", income(IncomeRow::costOfGoodsSold), {396000.0, 435600.09375, 479160.09375},
     amountPattern, {"396,000.0", "435,600.1", "479,160.1"}},
    {"interestExpense", income(IncomeRow::interestExpense), {9000.0, 9000.0, 9000.0},
     amountPattern, {"  9,000.0", "  9,000.0", "  9,000.0"}},
    {"depreciation", income(IncomeRow::depreciation), {20000.0, 18000.0, 16200.0},
     amountPattern, {" 20,000.0", " 18,000.0", " 16,200.0"}},
    {"preTaxIncome", income(IncomeRow::preTaxIncome), {71200.0, 85851.71875, 101965.09375},
     amountPattern, {" 71,200.0", " 85,851.7", "101,965.1"}},
    {"incomeTax", income(IncomeRow::incomeTax), {21360.0, 25755.5, 30589.5},
     amountPattern, {" 21,360.0", " 25,755.5", " 30,589.5"}},
    {"netIncome", income(IncomeRow::netIncome), {49840.0, 60096.21875, 71375.59375},
     amountPattern, {" 49,840.0", " 60,096.2", " 71,375.6"}},
    {"increaseInReceivables", cashStatement(CashStatementRow::increaseInReceivables), {10000.0, 11000.0, 12100.0},
     amountPattern, {" 10,000.0", " 11,000.0", " 12,100.0"}},
    {"increaseInInventory", cashStatement(CashStatementRow::increaseInInventory), {-800.0, 7920.0, 8712.0},
     amountPattern, {"   -800.0", "  7,920.0", "  8,712.0"}},
    {"increaseInPayables", cashStatement(CashStatementRow::increaseInPayables), {-10500.0, 4950.0, 5445.0},
     amountPattern, {"-10,500.0", "  4,950.0", "  5,445.0"}},
    {"flowBeforeInterest", cashStatement(CashStatementRow::flowBeforeInterest), {59140.0, 73126.1875, 81208.5625},
     amountPattern, {" 59,140.0", " 73,126.2", " 81,208.6"}},
    {"netFlow", cashStatement(CashStatementRow::netFlow), {50140.0, 64126.1875, 72208.5625},
     amountPattern, {" 50,140.0", " 64,126.2", " 72,208.6"}},
    {"interestCoverage", cashStatement(CashStatementRow::interestCoverage), {8.9f, 9.9f, 9.9f},
     coveragePattern, {"8.9", "9.9", "9.9"}},
    {"cash", balance(BalanceRow::cash), {54276.1015625, 61346.30078125, 69696.3984375},
     balancePattern, {"   54,276.1", "   61,346.3", "   69,696.4"}},
    {"newSecurities", balance(BalanceRow::newSecurities), {45863.8984375, 102919.88671875, 166778.3515625},
     balancePattern, {"   45,863.9", "  102,919.9", "  166,778.4"}},
    {"capital", balance(BalanceRow::capital), {329840.0, 389936.21875, 461311.8125},
     balancePattern, {"  329,840.0", "  389,936.2", "  461,311.8"}},
    {"balanceTotal", balance(BalanceRow::balanceTotal), {499340.0, 564386.21875, 641206.8125},
     balancePattern, {"  499,340.0", "  564,386.2", "  641,206.8"}},
};

// Without a tolerance, reordering the arithmetic or moving a step between single and double
// precision can fail here even when the printed tenths stay right.
TEST(WorkedExample, ReproducesEveryValueExactly) {
    const ProjectionModel model = projected(workedExample());
    for (const WorkedLine& line : workedLines) {
        for (int year = 1; year <= 3; ++year) {
            EXPECT_EQ(line.cell(model, year).value, line.exact[year - 1]) << line.name << ", year " << year;
        }
    }
}

TEST(WorkedExample, PrintsEveryValueToTheTenthThroughTheReportPatterns) {
    const ProjectionModel model = projected(workedExample());
    for (const WorkedLine& line : workedLines) {
        for (int year = 1; year <= 3; ++year) {
            EXPECT_EQ(formatPattern(line.pattern, {line.cell(model, year)}), line.printed[year - 1])
                << line.name << ", year " << year;
        }
    }
}

TEST(WorkedExample, LeavesEveryUnusedCellZero) {
    const ProjectionModel model = projected(workedExample());
    // Row 0 and columns 4 to 6 count as unused in all three tables. So does column 0, apart from
    // the prior year's sales in the income table and the opening balances in the balance sheet.
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 7; ++column) {
            const bool projectedColumn = column >= 1 && column <= 3;
            // The conditions name the cells in use and are negated, so a row added to a table
            // needs its limit raised here and in the loops that poison the cells further down.
            if (!(projectedColumn && row >= 1 && row <= 11) && !(row == 1 && column == 0)) {
                EXPECT_EQ(model.income.cells[row][column], 0.0f) << "income " << row << "," << column;
            }
            if (!(projectedColumn && row >= 1 && row <= 14)) {
                EXPECT_EQ(model.cashStatement.cells[row][column], 0.0f) << "cash " << row << "," << column;
            }
            if (!((projectedColumn || column == 0) && row >= 1 && row <= 12)) {
                EXPECT_EQ(model.balance.cells[row][column], 0.0) << "balance " << row << "," << column;
            }
        }
    }
}

TEST(WorkedExample, KeepsTheOpeningColumnAndTheRowsHeldUnchanged) {
    const ProjectionModel before = workedExample();
    const ProjectionModel model = projected(before);
    EXPECT_EQ(model.income(IncomeRow::sales, 0), 600000.0f);
    for (int row = 1; row <= 12; ++row) {
        EXPECT_EQ(model.balance.cells[row][0], before.balance.cells[row][0]) << "row " << row;
    }
    // Securities bought with surplus cash go to the separate newSecurities row, and a shortfall
    // shows up as negative cash rather than as new debt, so these four rows stay at their opening
    // values.
    for (BalanceRow held : {BalanceRow::securities, BalanceRow::otherAssets, BalanceRow::debt,
                            BalanceRow::otherLiabilities}) {
        for (int year = 1; year <= 3; ++year) {
            EXPECT_EQ(model.balance(held, year), model.balance(held, 0));
        }
    }
}

// Cash and new securities as the balance sheet of a year stands before the
// cash is placed, and the target the placement aims at.
struct BeforePlacement {
    double cash;
    double newSecurities;
    double targetCash;
};

// Rebuilds from a finished projection the figures that placement started from, since the tables
// keep only the outcome. It reads the year before, so the year must be at least 1.
BeforePlacement beforePlacement(const ProjectionModel& model, int year) {
    const double total = model.balance(BalanceRow::balanceTotal, year);
    // The product is taken in double, narrowed to single and only then rounded to tenths. Year 1
    // of the worked example gives 54,276.1015625, the single nearest to 54,276.1; another order of
    // conversions could miss the exact comparisons.
    const float target = roundToTenth(static_cast<float>(static_cast<double>(model.rates.cashRatio) * total));
    return BeforePlacement{
        .cash = model.balance(BalanceRow::cash, year - 1) +
            static_cast<double>(model.cashStatement(CashStatementRow::netFlow, year)),
        .newSecurities = model.balance(BalanceRow::newSecurities, year - 1),
        .targetCash = target,
    };
}

// In year 2, cash of 54,276.1015625 plus a net flow of 64,126.1875 is 118,402.2890625. The target
// is 61,346.30078125, so 57,055.98828125 joins the 45,863.8984375 already set aside and makes
// 102,919.88671875.
TEST(CashPlacement, CashAboveTargetSetsTheSurplusAsideAsNewSecurities) {
    const ProjectionModel model = projected(workedExample());
    for (int year = 1; year <= 3; ++year) {
        const BeforePlacement before = beforePlacement(model, year);
        ASSERT_GT(before.cash, before.targetCash) << "year " << year;
        EXPECT_EQ(model.balance(BalanceRow::cash, year), before.targetCash);
        EXPECT_EQ(model.balance(BalanceRow::newSecurities, year),
                  before.newSecurities + (before.cash - before.targetCash));
    }
}

TEST(CashPlacement, CashBelowTargetIsMadeUpFromNewSecurities) {
    // Year 1 releases most of the receivables into new securities; the
    // losses of years 2 and 3 take cash below its target.
    const ProjectionModel model =
        projected(business({.cash = 300'000, .receivables = 500'000}, lossMaking()));
    for (int year = 2; year <= 3; ++year) {
        const BeforePlacement before = beforePlacement(model, year);
        ASSERT_GE(before.cash, 0.0);
        ASSERT_LT(before.cash, before.targetCash);
        ASSERT_GT(before.cash + before.newSecurities, before.targetCash);
        EXPECT_EQ(model.balance(BalanceRow::cash, year), before.targetCash) << "year " << year;
        // Cash and new securities are added before the target is taken off, whereas the surplus
        // case adds the difference of cash and target. The two groupings can differ in the last
        // bit of a double, so each expectation keeps its own.
        EXPECT_EQ(model.balance(BalanceRow::newSecurities, year),
                  (before.cash + before.newSecurities) - before.targetCash);
    }
}

TEST(CashPlacement, TooFewNewSecuritiesAreAllTurnedIntoCash) {
    // Year 1 sets a little aside; year 2's loss needs more than that.
    const ProjectionModel model =
        projected(business({.cash = 50'000, .receivables = 22'101, .otherAssets = 27'899}, lossMaking()));
    // Receivables fall from 22,101 to about 10,101, and the 12,000 released outweighs the loss of
    // 10,000. Without this surplus the zero expected at the end would prove nothing.
    ASSERT_GT(model.balance(BalanceRow::newSecurities, 1), 0.0);
    const BeforePlacement before = beforePlacement(model, 2);
    ASSERT_GE(before.cash, 0.0);
    ASSERT_LE(before.cash + before.newSecurities, before.targetCash);
    EXPECT_EQ(model.balance(BalanceRow::cash, 2), before.cash + before.newSecurities);
    EXPECT_EQ(model.balance(BalanceRow::newSecurities, 2), 0.0);
}

TEST(CashPlacement, NegativeCashRescuedByNewSecuritiesIsThenPlacedAsUsual) {
    // Only the receivables differ from the opening of the next test, which has 80,000. The larger
    // release in year 1 sets enough aside to lift year 2's cash from below zero to above its
    // target.
    const ProjectionModel model = projected(business(
        {.cash = 1'000, .receivables = 100'000, .securities = 20'000, .debt = 50'000}, heavilyLossMaking()));
    const BeforePlacement before = beforePlacement(model, 2);
    ASSERT_LT(before.cash, 0.0);
    ASSERT_GT(before.cash + before.newSecurities, before.targetCash);
    EXPECT_EQ(model.balance(BalanceRow::cash, 2), before.targetCash);
    EXPECT_EQ(model.balance(BalanceRow::newSecurities, 2),
              (before.cash + before.newSecurities) - before.targetCash);
}

TEST(CashPlacement, CashStillNegativeAfterAllNewSecuritiesCostsInterestNextYear) {
    const ProjectionModel model = projected(business(
        {.cash = 1'000, .receivables = 80'000, .securities = 20'000, .debt = 50'000}, heavilyLossMaking()));
    const BeforePlacement before = beforePlacement(model, 2);
    ASSERT_GT(before.newSecurities, 0.0);
    ASSERT_LT(before.cash + before.newSecurities, 0.0);

    const double cash = model.balance(BalanceRow::cash, 2);
    EXPECT_EQ(cash, before.cash + before.newSecurities);
    EXPECT_EQ(model.balance(BalanceRow::newSecurities, 2), 0.0);

    // single(single(debt x rate) - cash x rate), then to tenths: 5,000 on the
    // debt and 1,237.45 on the negative cash of -12,374.5.
    EXPECT_EQ(cash, -12374.5);
    // Subtracting the product with negative cash adds it. The resulting 6,237.45 sits on a half
    // and rounds up: 62,374.5 + 0.5 is 62,375, hence 6,237.5. Year 3 is charged on the cash left
    // at the end of year 2.
    EXPECT_EQ(model.income(IncomeRow::interestExpense, 3), 6237.5f);
    EXPECT_EQ(model.cashStatement(CashStatementRow::interestPayments, 3), 6237.5f);
    // Earned on the 20,000 of securities alone.
    EXPECT_EQ(model.income(IncomeRow::investmentIncome, 3), 2000.0f);
}

TEST(InterestCoverage, WithoutDebtOrNegativeCashThereIsNoInterestAndNoMultiple) {
    ProjectionModel model = workedExample();
    model.opening.debt = 0;
    confirmInputs(model);
    projectThreeYears(model);
    for (int year = 1; year <= 3; ++year) {
        // Negative cash at the end of the year before would cost interest even without debt, so it
        // is ruled out first.
        ASSERT_GE(model.balance(BalanceRow::cash, year - 1), 0.0);
        // With a positive flow, the coverage of 0 must come from the absent interest, which leaves
        // nothing to divide by, and not from the rule for flows of 0 or less.
        ASSERT_GT(model.cashStatement(CashStatementRow::flowBeforeInterest, year), 0.0f);
        EXPECT_EQ(model.income(IncomeRow::interestExpense, year), 0.0f) << "year " << year;
        EXPECT_EQ(model.cashStatement(CashStatementRow::interestPayments, year), 0.0f);
        EXPECT_EQ(model.cashStatement(CashStatementRow::interestCoverage, year), 0.0f);
        EXPECT_EQ(model.cashStatement(CashStatementRow::netFlow, year),
                  model.cashStatement(CashStatementRow::flowBeforeInterest, year));
    }
}

TEST(InterestCoverage, IsCappedAtTheSingleNearestNinePointNine) {
    const ProjectionModel model = projected(workedExample());
    const CashStatementTable& flow = model.cashStatement;
    // Year 2 covers its interest about 11 times.
    const float uncapped = roundToTenth((flow(CashStatementRow::flowBeforeInterest, 2) +
                                         flow(CashStatementRow::incomeTax, 2)) /
                                        flow(CashStatementRow::interestPayments, 2));
    // Tax is added back: (73,126.1875 + 25,755.5) / 9,000 is about 10.99 and rounds to 11.0. Year
    // 1, at 80,500 / 9,000, stays under the cap with 8.9.
    ASSERT_EQ(uncapped, 11.0f);
    EXPECT_EQ(flow(CashStatementRow::interestCoverage, 2), 9.9f);
}

TEST(InterestCoverage, IsZeroWhenTheFlowBeforeInterestIsNotPositive) {
    const ProjectionModel model = projected(business(
        {.cash = 1'000, .receivables = 20'000, .securities = 20'000, .debt = 50'000}, heavilyLossMaking()));
    // Interest is due, so the zero below comes from the sign of the flow. Receivables release only
    // about 9,899 against an operating loss of 40,000.
    ASSERT_GT(model.cashStatement(CashStatementRow::interestPayments, 1), 0.0f);
    ASSERT_LT(model.cashStatement(CashStatementRow::flowBeforeInterest, 1), 0.0f);
    EXPECT_EQ(model.cashStatement(CashStatementRow::interestCoverage, 1), 0.0f);
}

// No sales, no securities: the year's only cash is the tax credit on the
// interest, and paying off the opening payables takes exactly that. A flow
// before interest of 0 covers nothing, whatever the credit.
TEST(InterestCoverage, IsZeroWhenTheFlowBeforeInterestIsExactlyZero) {
    const Assumptions assumptions{
        .incomeTaxPct = 30,
        .debtInterestPct = 10,
        .payablesTurnover = 5.0f,
        .receivablesTurnover = 5.0f,
        .inventoryTurnover = 5.0f,
    };
    const ProjectionModel model =
        projected(business({.cash = 200'000, .payables = 3'000, .debt = 100'000}, assumptions));
    const CashStatementTable& flow = model.cashStatement;
    ASSERT_EQ(flow(CashStatementRow::interestPayments, 1), 10'000.0f);
    ASSERT_EQ(flow(CashStatementRow::incomeTax, 1), -3'000.0f);
    // This is the boundary of the rule: the plain quotient would be (0 - 3,000) / 10,000, or -0.3,
    // and not 0.
    ASSERT_EQ(flow(CashStatementRow::flowBeforeInterest, 1), 0.0f);
    EXPECT_EQ(flow(CashStatementRow::interestCoverage, 1), 0.0f);
}

TEST(InterestCoverage, IsNegativeWhenATaxCreditExceedsTheFlowBeforeInterest) {
    // Half the fixed assets are written off in year 1: a large pre-tax loss
    // whose tax credit turns a cash outflow into a positive flow before
    // interest.
    Assumptions assumptions = lossMaking();
    assumptions.incomeTaxPct = 50;
    assumptions.depreciationPct = 50;
    assumptions.debtInterestPct = 10;
    const ProjectionModel model = projected(
        business({.cash = 50'000, .receivables = 10'000, .netFixedAssets = 999'999, .debt = 100'000}, assumptions));
    const CashStatementTable& flow = model.cashStatement;
    ASSERT_GT(flow(CashStatementRow::flowBeforeInterest, 1), 0.0f);
    // Flow plus tax, the numerator, is therefore negative although the flow alone is positive and
    // passes the zero rule.
    ASSERT_LT(flow(CashStatementRow::incomeTax, 1), -flow(CashStatementRow::flowBeforeInterest, 1));
    // Depreciation of about 500,000 makes a pre-tax loss of 520,000 and a credit of 260,000. The
    // flow before interest is about 249,900, and (249,900 - 260,000) / 10,000 is about -1.01,
    // which rounds to -1.0.
    EXPECT_EQ(flow(CashStatementRow::interestCoverage, 1), -1.0f);
}

// The opening rows must lie above what year 1 needs for its increases to be negative: receivables
// go from 200,000 to 400,000 / 4 = 100,000, and inventory and payables from 100,000 and 80,000 to
// 240,000 / 5 = 48,000.
TEST(Growth, NegativeGrowthMakesEveryIncreaseNegative) {
    const ProjectionModel model = projected(business({.cash = 50'000, .receivables = 200'000,
                                                      .inventory = 100'000, .payables = 80'000},
                                                     {.priorYearSales = 500'000,
                                                      .salesGrowthPct = -20,
                                                      .cogsPct = 60,
                                                      .payablesTurnover = 5.0f,
                                                      .receivablesTurnover = 4.0f,
                                                      .inventoryTurnover = 5.0f}));
    for (int year = 1; year <= 3; ++year) {
        EXPECT_LT(model.income(IncomeRow::sales, year), model.income(IncomeRow::sales, year - 1));
        EXPECT_LT(model.cashStatement(CashStatementRow::increaseInReceivables, year), 0.0f) << "year " << year;
        EXPECT_LT(model.cashStatement(CashStatementRow::increaseInInventory, year), 0.0f) << "year " << year;
        EXPECT_LT(model.cashStatement(CashStatementRow::increaseInPayables, year), 0.0f) << "year " << year;
    }
    // Sales lose a fifth each year: 400,000, 320,000, 256,000.
    EXPECT_EQ(model.income(IncomeRow::sales, 3), 256000.0f);
}

// Compares the three tables, unused cells included, but not the inputs or rates the models carry.
void expectSameProjection(const ProjectionModel& actual, const ProjectionModel& expected) {
    EXPECT_EQ(actual.income.cells, expected.income.cells);
    EXPECT_EQ(actual.cashStatement.cells, expected.cashStatement.cells);
    EXPECT_EQ(actual.balance.cells, expected.balance.cells);
}

TEST(ProjectingAgain, OverwritesEveryUsedCellOfTheProjectedYears) {
    ProjectionModel model = workedExample();
    // Below 2^24, so exact in single precision. A cell that is skipped keeps this value, and one
    // read before it is rewritten carries it into later figures; either shows in the comparison.
    // Column 0 is left alone because the projection starts from it.
    constexpr float poison = 7'777'777.0f;
    for (int year = 1; year <= 3; ++year) {
        for (int row = 1; row <= 11; ++row) model.income.cells[row][year] = poison;
        for (int row = 1; row <= 14; ++row) model.cashStatement.cells[row][year] = poison;
        for (int row = 1; row <= 12; ++row) model.balance.cells[row][year] = poison;
    }
    projectThreeYears(model);
    expectSameProjection(model, projected(workedExample()));
}

TEST(ProjectingAgain, OnChangedInputsLeavesNothingOfTheEarlierProjection) {
    // The earlier projection draws on its new securities and ends with
    // negative cash; the later one has neither.
    ProjectionModel model = business(
        {.cash = 1'000, .receivables = 100'000, .securities = 20'000, .debt = 50'000}, heavilyLossMaking());
    projectThreeYears(model);
    const ProjectionModel later = workedExample();
    // Only the inputs are replaced here, so the projected years still hold the first run's figures
    // when the second projection starts.
    model.opening = later.opening;
    model.assumptions = later.assumptions;
    confirmInputs(model);
    projectThreeYears(model);
    expectSameProjection(model, projected(later));
}

}  // namespace
}  // namespace trellis
