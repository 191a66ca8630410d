#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/input_fields.h"
#include "screen/text_screen.h"

namespace trellis {

// How the user left a field.
enum class FieldExit {
    NextField,      // Enter, Right, Down
    PreviousField,  // Up, Left
    Back,           // PgDn
    Continue,       // F10
};

// One editable place on an input screen. The screen owns its fields as a
// table in their cyclic order; everything else the editor needs follows
// from the pattern and where the value starts.
struct NumericField {
    int row = 1;
    int valueColumn = 1;
    std::string_view pattern;
    float* target = nullptr;
    FieldKind kind = FieldKind::Whole;
};

// The value is right-aligned, so a whole number's digits are typed at the
// last column of its pattern and the full field waits just right of it. A
// Tenths field takes its units digit where the value starts and its tenths
// digit at the last column.
constexpr int lastValueColumn(const NumericField& field) {
    return field.valueColumn + static_cast<int>(field.pattern.size()) - 1;
}

constexpr int typingCursorColumn(const NumericField& field) {
    return field.kind == FieldKind::Tenths ? field.valueColumn : lastValueColumn(field);
}

// Tenths fields only: where the cursor waits for the tenths digit.
constexpr int tenthsCursorColumn(const NumericField& field) { return lastValueColumn(field); }

constexpr int fullCursorColumn(const NumericField& field) { return lastValueColumn(field) + 1; }

// One character for each digit place of the pattern; not used by Tenths
// fields, which count their digits by state.
constexpr int maxChars(const NumericField& field) {
    return static_cast<int>(std::ranges::count(field.pattern, '#'));
}

// What a cleared field shows: the pattern without its digits, so that the
// separators stay.
constexpr std::string clearText(const NumericField& field) {
    std::string text(field.pattern);
    std::ranges::replace(text, '#', ' ');
    return text;
}

// The table's fields, each editing its member of the given record.
template <typename Name, typename Record, std::size_t count>
std::vector<NumericField> fieldsOf(const std::array<InputField<Name, Record>, count>& inputs, Record& record) {
    std::vector<NumericField> fields;
    for (const auto& input : inputs) {
        fields.push_back({input.row, input.column, input.pattern, &(record.*input.value), input.kind});
    }
    return fields;
}

// Writes the field's value through its pattern in the current colours.
void showValue(TextScreen& screen, const NumericField& field);

// Edits one field in the field colours, which the screen selects first, and
// tells how the user left it. On return the target holds what it held at
// entry if no digit was taken and Del was not pressed, 0 if Del was the last
// change, else the number typed since entry or the last Del.
FieldExit editField(TextScreen& screen, const NumericField& field);

// Edits the fields in their cyclic table order from the one at the given
// place in the table until the user leaves with Back or Continue, which it
// returns.
FieldExit editFields(TextScreen& screen, std::span<const NumericField> fields, std::size_t first);

}  // namespace trellis
