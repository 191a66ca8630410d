#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "program_screens.h"
#include "support/worked_example.h"

namespace trellis::e2e {

using support::AssumptionValues;
using support::OpeningAmounts;
using support::workedAssumptions;
using support::workedOpening;
using support::workedTotalAssets;

// The key help line of both input screens.
inline const std::string inputStatusLine =
    "     <Enter> = Next Field       <Del> = Clear Field       <F10> = Continue      ";

// A turnover as its field shows it, units, point and tenths.
inline std::string turnover(float value) {
    const long tenths = std::lround(value * 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// A value as its field shows it: right-aligned in the pattern's width and
// grouped where the pattern groups.
template <typename Name, typename Record>
std::string shownValue(const InputField<Name, Record>& field, float value) {
    if (field.kind == FieldKind::Tenths) return turnover(value);
    return amount(static_cast<long long>(value), static_cast<int>(field.pattern.size()),
                  field.pattern.find(',') != std::string_view::npos);
}

// Every field's label, value and unit in its place on the rows.
template <typename Name, typename Record, std::size_t Count>
void placeFields(ScreenRows& rows, const std::array<InputField<Name, Record>, Count>& fields, const Record& values) {
    for (const InputField<Name, Record>& field : fields) {
        const std::string text =
            std::string(field.label) + shownValue(field, values.*field.value) + std::string(field.unit);
        rows[field.row].replace(static_cast<std::size_t>(field.column - 1) - field.label.size(), text.size(), text);
    }
}

// Where the cursor waits, shown, on entering a whole-number field: on the
// last place of its value. Each input screen starts at its first field.
template <typename Name, typename Record>
CursorState typingCursor(const InputField<Name, Record>& field) {
    return {field.row, field.column + static_cast<int>(field.pattern.size()) - 1, true};
}

inline const CursorState onFirstOpeningAmount = typingCursor(openingFields.front());
inline const CursorState onFirstAssumption = typingCursor(assumptionFields.front());

// The opening balance sheet screen as drawn afresh from the amounts.
inline ScreenRows openingBalanceRows(const OpeningAmounts& a) {
    ScreenRows rows = blankScreen();
    rows[2] = padded(" Beginning Balance Sheet");
    rows[3] = padded(" -----------------------");
    placeFields(rows, openingFields, a);
    rows[24] = inputStatusLine;
    return rows;
}

// The operating assumptions screen as drawn afresh from the values.
inline ScreenRows assumptionsRows(int totalAssets, const AssumptionValues& v) {
    ScreenRows rows = blankScreen();
    rows[2] = padded(padded("", 55) + "Total Assets: $" + amount(totalAssets, 9));
    placeFields(rows, assumptionFields, v);
    rows[24] = inputStatusLine;
    return rows;
}

}  // namespace trellis::e2e
