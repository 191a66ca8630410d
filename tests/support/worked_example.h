#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/input_fields.h"
#include "pty/terminal_keys.h"

namespace trellis::support {

// The inputs as the screens leave them in the model.
using OpeningAmounts = OpeningBalance;
using AssumptionValues = Assumptions;

// The business of the worked example: an opening balance sheet of 460,000
// in assets and 280,000 capital, sales of 600,000 growing by 10 % a year.
inline constexpr OpeningAmounts workedOpening{
    .cash = 50'000,
    .receivables = 100'000,
    .inventory = 80'000,
    .netFixedAssets = 200'000,
    .securities = 20'000,
    .otherAssets = 10'000,
    .payables = 60'000,
    .debt = 100'000,
    .otherLiabilities = 20'000,
};
inline constexpr AssumptionValues workedAssumptions{
    .priorYearSales = 600'000,
    .salesGrowthPct = 10,
    .cogsPct = 60,
    .gaExpensePct = 15,
    .sellingExpensePct = 10,
    .incomeTaxPct = 30,
    .depreciationPct = 10,
    .securitiesYieldPct = 6,
    .debtInterestPct = 9,
    .payablesTurnover = 8.0f,
    .receivablesTurnover = 6.0f,
    .inventoryTurnover = 5.0f,
};
inline constexpr int workedTotalAssets = 460'000;

// The keys that type a value into a field of its kind: the digits, with a
// sign where there is one; a turnover as its units and tenths digits, or the
// point and the tenths digit below 1.
inline std::string typedValue(FieldKind kind, float value) {
    if (kind != FieldKind::Tenths) return std::to_string(static_cast<long long>(value));
    const long tenths = std::lround(value * 10);
    return (tenths < 10 ? std::string(".") : std::to_string(tenths / 10)) + std::to_string(tenths % 10);
}

// What is typed into each field of a screen, in the order Enter walks
// through them.
template <typename Name, typename Record, std::size_t Count>
std::vector<std::string> typedFields(const std::array<InputField<Name, Record>, Count>& fields, const Record& values) {
    std::vector<std::string> typed;
    for (const InputField<Name, Record>& field : fields) typed.push_back(typedValue(field.kind, values.*field.value));
    return typed;
}

inline std::vector<std::string> typedFields(const OpeningAmounts& a) { return typedFields(openingFields, a); }
inline std::vector<std::string> typedFields(const AssumptionValues& v) { return typedFields(assumptionFields, v); }

// The bytes an xterm sends for every key from the main menu to the first
// report with the worked example, typed ahead in one go: the menu key, each
// field and Enter, F10 and "y" on the opening balance sheet, each field and
// Enter, F10 on the assumptions.
inline std::string workedExampleBytes(std::string_view menuKey) {
    std::string typed(menuKey);
    for (const std::string& field : typedFields(workedOpening)) typed += field + std::string(pty::keys::Enter);
    typed += std::string(pty::keys::F10) + "y";
    for (const std::string& field : typedFields(workedAssumptions)) typed += field + std::string(pty::keys::Enter);
    return typed + std::string(pty::keys::F10);
}

}  // namespace trellis::support
