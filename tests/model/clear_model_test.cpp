#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "model/projection.h"

namespace trellis {
namespace {

template <typename Grid>
void fill(Grid& grid, float value) {
    for (auto& row : grid.cells) row.fill(value);
}

template <typename Grid>
bool allZero(const Grid& grid) {
    for (const auto& row : grid.cells) {
        for (auto cell : row) {
            if (cell != 0) return false;
        }
    }
    return true;
}

TEST(ClearModel, ZeroesTheTablesAndInputsAndKeepsTheConfirmedTotalsAndRates) {
    ProjectionModel model;
    fill(model.income, 1.5f);
    fill(model.cashStatement, 2.5f);
    fill(model.balance, 3.5f);
    model.opening = {
        .cash = 1,
        .receivables = 2,
        .inventory = 3,
        .netFixedAssets = 4,
        .securities = 5,
        .otherAssets = 6,
        .payables = 7,
        .debt = 8,
        .otherLiabilities = 9,
        .totalAssets = 21,
        .capital = 6,
    };
    model.assumptions = {
        .priorYearSales = 1,
        .salesGrowthPct = 2,
        .cogsPct = 3,
        .gaExpensePct = 4,
        .sellingExpensePct = 5,
        .incomeTaxPct = 6,
        .depreciationPct = 7,
        .securitiesYieldPct = 8,
        .debtInterestPct = 9,
        .payablesTurnover = 1.5f,
        .receivablesTurnover = 2.5f,
        .inventoryTurnover = 3.5f,
    };
    model.rates = {
        .growthFactor = 1.1f,
        .cashRatio = 0.1f,
        .securitiesYield = 0.06f,
        .cogsRate = 0.6f,
        .debtInterestRate = 0.09f,
        .depreciationRate = 0.1f,
        .gaExpenseRate = 0.15f,
        .sellingExpenseRate = 0.1f,
        .incomeTaxRate = 0.3f,
    };

    clearModel(model);

    EXPECT_TRUE(allZero(model.income));
    EXPECT_TRUE(allZero(model.cashStatement));
    EXPECT_TRUE(allZero(model.balance));
    const OpeningBalance& opening = model.opening;
    for (float amount : {opening.cash, opening.receivables, opening.inventory, opening.netFixedAssets,
                         opening.securities, opening.otherAssets, opening.payables, opening.debt,
                         opening.otherLiabilities}) {
        EXPECT_EQ(amount, 0);
    }
    EXPECT_EQ(opening.totalAssets, 21);
    EXPECT_EQ(opening.capital, 6);
    const Assumptions& a = model.assumptions;
    for (float value : {a.priorYearSales, a.salesGrowthPct, a.cogsPct, a.gaExpensePct, a.sellingExpensePct,
                        a.incomeTaxPct, a.depreciationPct, a.securitiesYieldPct, a.debtInterestPct,
                        a.payablesTurnover, a.receivablesTurnover, a.inventoryTurnover}) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_EQ(model.rates.growthFactor, 1.1f);
    EXPECT_EQ(model.rates.incomeTaxRate, 0.3f);
}

// Every byte of the model set, so that whatever it holds, a table or an
// input added later included, must come back as at the start unless it is
// one of the kept values.
TEST(ClearModel, LeavesOnlyTheKeptValuesOfAModelSetToTheLastByte) {
    static_assert(std::is_trivially_copyable_v<ProjectionModel>);
    ProjectionModel model;
    std::memset(static_cast<void*>(&model), 0x41, sizeof model);  // about 12.1 in every single, 2.3e6 in every double
    const ProjectionModel set = model;

    clearModel(model);

    ProjectionModel expected;
    expected.opening.totalAssets = set.opening.totalAssets;
    expected.opening.capital = set.opening.capital;
    expected.rates = set.rates;
    EXPECT_TRUE(model == expected);
}

}  // namespace
}  // namespace trellis
