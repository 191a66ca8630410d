#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "model/input_fields.h"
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

// Every input of the record its field fills set to a value of its own,
// none of them 0.
template <typename Name, typename Record, std::size_t Count>
void setEachInput(Record& record, const std::array<InputField<Name, Record>, Count>& fields) {
    float value = 1;
    for (const InputField<Name, Record>& field : fields) record.*field.value = value++;
}

template <typename Name, typename Record, std::size_t Count>
void expectEachInputCleared(const Record& record, const std::array<InputField<Name, Record>, Count>& fields) {
    for (const InputField<Name, Record>& field : fields) EXPECT_EQ(record.*field.value, 0) << field.name;
}

TEST(ClearModel, ZeroesTheTablesAndInputsAndKeepsTheConfirmedTotalsAndRates) {
    ProjectionModel model;
    fill(model.income, 1.5f);
    fill(model.cashStatement, 2.5f);
    fill(model.balance, 3.5f);
    setEachInput(model.opening, openingFields);
    model.opening.totalAssets = 21;
    model.opening.capital = 6;
    setEachInput(model.assumptions, assumptionFields);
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
    expectEachInputCleared(model.opening, openingFields);
    EXPECT_EQ(model.opening.totalAssets, 21);
    EXPECT_EQ(model.opening.capital, 6);
    expectEachInputCleared(model.assumptions, assumptionFields);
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
