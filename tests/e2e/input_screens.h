#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "program_screens.h"
#include "reports/reports.h"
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

// Waits until the cursor stands where it is said to, shown or not.
inline bool waitForCursorAt(ProgramInTerminal& program, const CursorState& at) {
    return program.waitForCursor(at.row, at.column);
}

// What a field shows on the screen: its value's places, as many as its
// pattern has.
template <typename Name, typename Record>
std::string shownIn(const ProgramInTerminal& program, const InputField<Name, Record>& field) {
    return program.rowText(field.row).substr(static_cast<std::size_t>(field.column - 1), field.pattern.size());
}

// Whether the first amount of the opening balance sheet, where each mode's
// input screens start, shows the value typed into it.
inline bool firstAmountShows(const ProgramInTerminal& program, float value) {
    return shownIn(program, openingFields.front()) == shownValue(openingFields.front(), value);
}

// From the main menu, by the mode's key, into the opening balance sheet,
// the cursor waiting on its first amount.
inline testing::AssertionResult entersTheInputScreens(ProgramInTerminal& program, std::string_view menuKey) {
    if (!program.waitUntil([&] { return showsMainMenu(program); })) {
        return testing::AssertionFailure() << "no main menu\n" << program.dump();
    }
    program.send(menuKey);
    if (!program.waitForRow(24, inputStatusLine) || !waitForCursorAt(program, onFirstOpeningAmount)) {
        return testing::AssertionFailure() << "no input screen\n" << program.dump();
    }
    return testing::AssertionSuccess();
}

// From an input screen back to the main menu by PgDn, and out by its E:
// the program ends with status 0.
inline testing::AssertionResult leavesByTheMainMenu(ProgramInTerminal& program) {
    program.send(keys::PgDn);
    if (!program.waitUntil([&] { return showsMainMenu(program); })) {
        return testing::AssertionFailure() << "no main menu\n" << program.dump();
    }
    program.send("e");
    const std::optional<Ending> ending = program.waitForExit();
    if (!ending) return testing::AssertionFailure() << "still running\n" << program.dump();
    if (ending->status != 0) {
        return testing::AssertionFailure() << "ended " << (ending->signal ? "by signal " : "with status ")
                                           << ending->signal.value_or(ending->status.value_or(-1));
    }
    return testing::AssertionSuccess();
}

// On the first report after a projection, as the worked example typed
// ahead reaches it: its title on the second row, the cursor hidden.
inline bool showsTheFirstReport(const ProgramInTerminal& program) {
    return program.rowText(2) == padded(reportScreens.front().title) && !program.cursor().visible;
}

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
