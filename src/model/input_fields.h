#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "model/projection_model.h"

namespace trellis {

// Every input of the model as one record: the member it fills, where its
// screen shows it, how it is typed and what the input limits refuse in it.
// The screens, the opening column of the balance sheet and the input limits
// are read from these tables; the tests read them too.

// How typed characters are read into a field.
enum class FieldKind {
    Whole,   // an unsigned whole number of at most one digit per "#"
    Signed,  // a whole number that may begin with "-", which takes one of the "#" places
    Tenths,  // a units digit and a tenths digit; the editor supplies the point
};

// What the input limits refuse before a projection.
enum class LimitKind {
    None,
    ProjectedSales,  // sales grown by the growth factor above six digits in any year
    AtMost,          // a value above the bound
    NotZero,         // a value of 0
};

struct InputLimit {
    LimitKind kind = LimitKind::None;
    float bound = 0;
};

// One input field. `Name` is how the program speaks of the field: the
// balance sheet row an opening amount fills, the assumption's own name.
template <typename Name, typename Record>
struct InputField {
    Name field;
    const char* name;  // in words, as a fault report calls it
    float Record::*value;
    int row;
    int column;  // where the value starts
    std::string_view pattern;
    std::string_view label;  // ends just left of the value
    std::string_view unit{};  // starts just right of it
    FieldKind kind = FieldKind::Whole;
    InputLimit limit{};
};

// The assumptions fields by name. The limits name the field at fault.
enum class AssumptionField {
    priorYearSales,
    salesGrowth,
    cogs,
    gaExpense,
    sellingExpense,
    incomeTax,
    depreciation,
    securitiesYield,
    debtInterest,
    payablesTurnover,
    receivablesTurnover,
    inventoryTurnover,
};

using OpeningField = InputField<BalanceRow, OpeningBalance>;
using AssumptionInput = InputField<AssumptionField, Assumptions>;

inline constexpr std::string_view amountPattern = "###,###";

// In their cyclic editing order: down the assets, then down the liabilities.
inline constexpr auto openingFields = std::to_array<OpeningField>({
    {BalanceRow::cash, "cash", &OpeningBalance::cash, 6, 23, amountPattern, "Cash:           $ "},
    {BalanceRow::receivables, "receivables", &OpeningBalance::receivables, 8, 23, amountPattern, "Receivables:      "},
    {BalanceRow::inventory, "inventory", &OpeningBalance::inventory, 10, 23, amountPattern, "Inventory:        "},
    {BalanceRow::netFixedAssets, "net fixed assets", &OpeningBalance::netFixedAssets, 12, 23, amountPattern,
     "Net Fixed Assets: "},
    {BalanceRow::securities, "securities", &OpeningBalance::securities, 14, 23, amountPattern, "Securities:       "},
    {BalanceRow::otherAssets, "other assets", &OpeningBalance::otherAssets, 16, 23, amountPattern,
     "Other Assets:     "},
    {BalanceRow::payables, "payables", &OpeningBalance::payables, 6, 62, amountPattern, "Payables:       $ "},
    {BalanceRow::debt, "debt", &OpeningBalance::debt, 8, 62, amountPattern, "Debt:             "},
    {BalanceRow::otherLiabilities, "other liabilities", &OpeningBalance::otherLiabilities, 10, 62, amountPattern,
     "Other Liab's:     "},
});

// In their cyclic editing order, down the left half of the screen and then
// down the right, which is also the order in which the limits are applied.
inline constexpr auto assumptionFields = std::to_array<AssumptionInput>({
    {.field = AssumptionField::priorYearSales, .name = "prior year's sales", .value = &Assumptions::priorYearSales,
     .row = 4, .column = 24, .pattern = amountPattern, .label = "Prior Year's Sales: $ ",
     .limit = {LimitKind::ProjectedSales}},
    {.field = AssumptionField::salesGrowth, .name = "sales growth", .value = &Assumptions::salesGrowthPct,
     .row = 7, .column = 22, .pattern = "###", .label = "Sales growth:      ", .unit = " % per year",
     .kind = FieldKind::Signed, .limit = {LimitKind::AtMost, 100}},
    {.field = AssumptionField::cogs, .name = "cost of goods sold", .value = &Assumptions::cogsPct,
     .row = 10, .column = 23, .pattern = "##", .label = "Cost of Goods Sold: ", .unit = " % of sales"},
    {.field = AssumptionField::gaExpense, .name = "G&A expense", .value = &Assumptions::gaExpensePct,
     .row = 12, .column = 23, .pattern = "##", .label = "G&A Expense:        ", .unit = " % of sales"},
    {.field = AssumptionField::sellingExpense, .name = "selling expense", .value = &Assumptions::sellingExpensePct,
     .row = 14, .column = 23, .pattern = "##", .label = "Selling Expense:    ", .unit = " % of sales"},
    {.field = AssumptionField::incomeTax, .name = "income tax", .value = &Assumptions::incomeTaxPct,
     .row = 17, .column = 23, .pattern = "##", .label = "Income Tax Rate:    ", .unit = " %"},
    {.field = AssumptionField::depreciation, .name = "depreciation", .value = &Assumptions::depreciationPct,
     .row = 19, .column = 23, .pattern = "##", .label = "Depreciation:       ", .unit = " % of fixed assets"},
    {.field = AssumptionField::securitiesYield, .name = "securities yield", .value = &Assumptions::securitiesYieldPct,
     .row = 7, .column = 64, .pattern = "##", .label = "Securities Yield:  ", .unit = " %",
     .limit = {LimitKind::AtMost, 50}},
    {.field = AssumptionField::debtInterest, .name = "debt interest", .value = &Assumptions::debtInterestPct,
     .row = 9, .column = 64, .pattern = "##", .label = "Interest on Debt:  ", .unit = " %",
     .limit = {LimitKind::AtMost, 50}},
    {.field = AssumptionField::payablesTurnover, .name = "payables turnover", .value = &Assumptions::payablesTurnover,
     .row = 12, .column = 63, .pattern = "#.#", .label = "Cost of Goods Sold = ", .unit = " X AP ",
     .kind = FieldKind::Tenths, .limit = {LimitKind::NotZero}},
    {.field = AssumptionField::receivablesTurnover, .name = "receivables turnover",
     .value = &Assumptions::receivablesTurnover, .row = 14, .column = 63, .pattern = "#.#", .label = "Sales = ",
     .unit = " X AR ", .kind = FieldKind::Tenths, .limit = {LimitKind::NotZero}},
    {.field = AssumptionField::inventoryTurnover, .name = "inventory turnover",
     .value = &Assumptions::inventoryTurnover, .row = 16, .column = 63, .pattern = "#.#",
     .label = "Cost of Goods Sold = ", .unit = " X Inventory", .kind = FieldKind::Tenths,
     .limit = {LimitKind::NotZero}},
});

// Where a field stands in its table's cyclic order.
template <typename Name, typename Record, std::size_t count>
constexpr std::size_t placeOf(const std::array<InputField<Name, Record>, count>& fields, Name field) {
    for (std::size_t place = 0; place < count; ++place) {
        if (fields[place].field == field) return place;
    }
    return count;
}

// Each member of the record is filled by exactly one field, but for those
// named as derived: an input added to the record and left out of its table
// does not build.
template <typename Name, typename Record, std::size_t count>
constexpr bool eachMemberOnce(const std::array<InputField<Name, Record>, count>& fields, std::size_t derived) {
    for (std::size_t place = 0; place < count; ++place) {
        for (std::size_t other = 0; other < place; ++other) {
            if (fields[other].value == fields[place].value || fields[other].field == fields[place].field) return false;
        }
    }
    return sizeof(Record) == (count + derived) * sizeof(float);
}

static_assert(eachMemberOnce(openingFields, 2), "every opening amount, besides the two totals, has one field");
static_assert(eachMemberOnce(assumptionFields, 0), "every assumption has one field");

}  // namespace trellis
