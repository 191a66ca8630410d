#include "model/projection.h"

#include <gtest/gtest.h>

#include "screen/number_pattern.h"
#include "support/projection_inputs.h"

namespace trellis {
namespace {

// Businesses where one step of the projection prints differently when it is
// worked in single instead of double precision. The expected figures were
// worked out apart from the program, in binary32 and binary64 step by step,
// from the year-1 balance that each test first pins down.
ProjectionModel projected(const OpeningBalance& opening, const Assumptions& assumptions) {
    ProjectionModel model;
    model.opening = opening;
    model.assumptions = assumptions;
    support::confirmInputs(model);
    projectThreeYears(model);
    return model;
}

// Year 2 earns 8 % on 140,487 of securities, rounded on its own to
// 11,238.96, plus 8 % of 245,184.8671875 of new securities, added in double:
// 30,853.7. The new securities' yield rounded to a single first gives 30,853.8.
TEST(OperationWidths, NewSecuritiesEarnTheirYieldInDoublePrecision) {
    const ProjectionModel model = projected(
        {.cash = 114'153, .receivables = 108'053, .inventory = 181'807, .netFixedAssets = 200'169,
         .securities = 140'487, .otherAssets = 8'068, .payables = 9'725, .debt = 273'521,
         .otherLiabilities = 33'324},
        {.priorYearSales = 361'016, .salesGrowthPct = 4, .cogsPct = 29, .gaExpensePct = 8,
         .sellingExpensePct = 28, .incomeTaxPct = 0, .depreciationPct = 35, .securitiesYieldPct = 8,
         .debtInterestPct = 11, .payablesTurnover = 8.2f, .receivablesTurnover = 3.0f,
         .inventoryTurnover = 3.8f});
    ASSERT_EQ(model.balance(BalanceRow::newSecurities, 1), 245'184.8671875);
    EXPECT_EQ(model.income(IncomeRow::investmentIncome, 2), 30'853.7f);
}

// Year 2 earns 20 % on 189,927 of securities, rounded on its own to
// 37,985.40234375, plus 20 % of 439,421.2109375 of new securities, added in
// double: 125,869.7. Both yields summed in double before one rounding give
// 125,869.6.
TEST(OperationWidths, SecuritiesHeldEarnTheirYieldRoundedOnItsOwn) {
    const ProjectionModel model = projected(
        {.cash = 48'753, .receivables = 27'484, .inventory = 113'139, .netFixedAssets = 223'481,
         .securities = 189'927, .otherAssets = 31'924, .payables = 21'789, .debt = 264'833,
         .otherLiabilities = 21'925},
        {.priorYearSales = 582'558, .salesGrowthPct = 19, .cogsPct = 1, .gaExpensePct = 4,
         .sellingExpensePct = 1, .incomeTaxPct = 46, .depreciationPct = 44, .securitiesYieldPct = 20,
         .debtInterestPct = 3, .payablesTurnover = 3.9f, .receivablesTurnover = 9.8f,
         .inventoryTurnover = 6.1f});
    ASSERT_EQ(model.balance(BalanceRow::newSecurities, 1), 439'421.2109375);
    EXPECT_EQ(model.income(IncomeRow::investmentIncome, 2), 125'869.7f);
}

// Year 1 ends 182,893.25 overdrawn. Year 2 pays 19 % on 87,187 of debt,
// rounded on its own to 16,565.529296875, and 19 % of the overdraft, taken
// in double: 51,315.2. The overdraft's interest rounded to a single first
// gives 51,315.3.
TEST(OperationWidths, InterestOnNegativeCashIsTakenInDoublePrecision) {
    const ProjectionModel model = projected(
        {.cash = 4'294, .receivables = 104'140, .inventory = 12'171, .netFixedAssets = 69'412,
         .securities = 185'386, .otherAssets = 30'639, .payables = 95'627, .debt = 87'187,
         .otherLiabilities = 23'839},
        {.priorYearSales = 577'409, .salesGrowthPct = -8, .cogsPct = 76, .gaExpensePct = 2,
         .sellingExpensePct = 26, .incomeTaxPct = 16, .depreciationPct = 28, .securitiesYieldPct = 47,
         .debtInterestPct = 19, .payablesTurnover = 6.4f, .receivablesTurnover = 2.7f,
         .inventoryTurnover = 3.4f});
    ASSERT_EQ(model.balance(BalanceRow::cash, 1), -182'893.25);
    EXPECT_EQ(model.income(IncomeRow::interestExpense, 2), 51'315.2f);
}

// Year 1 ends 14,735.84375 overdrawn. Year 2 pays 22 % on 245,968 of debt,
// rounded on its own to 54,112.9609375, and 22 % of the overdraft, taken in
// double: 57,354.9. Both interests summed in double before one rounding
// give 57,354.8.
TEST(OperationWidths, InterestOnTheDebtIsRoundedOnItsOwn) {
    const ProjectionModel model = projected(
        {.cash = 60'205, .receivables = 167'116, .inventory = 37'142, .netFixedAssets = 225'617,
         .securities = 138'559, .otherAssets = 26'600, .payables = 30'862, .debt = 245'968,
         .otherLiabilities = 12'316},
        {.priorYearSales = 525'914, .salesGrowthPct = -1, .cogsPct = 16, .gaExpensePct = 9,
         .sellingExpensePct = 28, .incomeTaxPct = 39, .depreciationPct = 6, .securitiesYieldPct = 39,
         .debtInterestPct = 22, .payablesTurnover = 9.5f, .receivablesTurnover = 1.3f,
         .inventoryTurnover = 7.5f});
    ASSERT_EQ(model.balance(BalanceRow::cash, 1), -14'735.84375);
    EXPECT_EQ(model.income(IncomeRow::interestExpense, 2), 57'354.9f);
}

// Year-2 sales grow from 394,757.7 to the single 489,499.53125, which
// rounds to 489,499.6. Cost of goods sold at 79 % is taken from the sales
// before that rounding: 386,704.625 in single, 386,704.6 to tenths. From the
// rounded sales it would be 386,704.7; worked in double, 386,704.6 as well
// but by another value, so the printed tenth and the cell both count.
TEST(OperationWidths, CostsComeFromTheSalesBeforeTheirRounding) {
    const ProjectionModel model = projected(
        {.cash = 50'000, .receivables = 100'000, .inventory = 80'000, .netFixedAssets = 200'000,
         .payables = 60'000},
        {.priorYearSales = 318'353, .salesGrowthPct = 24, .cogsPct = 79, .gaExpensePct = 7,
         .sellingExpensePct = 3, .payablesTurnover = 8.0f, .receivablesTurnover = 6.0f,
         .inventoryTurnover = 5.0f});
    ASSERT_EQ(model.income(IncomeRow::sales, 1), 394'757.6875f);
    EXPECT_EQ(model.income(IncomeRow::sales, 2), 489'499.59375f);
    EXPECT_EQ(model.income(IncomeRow::costOfGoodsSold, 2), 386'704.59375f);
    EXPECT_EQ(formatPattern("-###,###.#", {model.income(IncomeRow::costOfGoodsSold, 2)}), "-386,704.6");
}

}  // namespace
}  // namespace trellis
