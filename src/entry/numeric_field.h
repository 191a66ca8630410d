#pragma once

#include <span>
#include <string_view>

#include "screen/text_screen.h"

namespace trellis {

// How typed characters are read into a field.
enum class FieldKind {
    Whole,   // an unsigned whole number of at most maxChars digits
    Signed,  // a whole number that may begin with "-", which takes one of the maxChars places
    Tenths,  // a units digit and a tenths digit; the editor supplies the point
};

// How the user left a field.
enum class FieldExit {
    NextField,      // Enter, Right, Down
    PreviousField,  // Up, Left
    Back,           // PgDn
    Continue,       // F10
};

// One editable place on an input screen. The screen owns its fields as a
// table; next and previous are field numbers (1-based) into that table.
struct NumericField {
    int row = 1;
    int valueColumn = 1;
    int typingCursorColumn = 1;
    int tenthsCursorColumn = 1;  // Tenths fields only: while the tenths digit is awaited
    int fullCursorColumn = 1;
    std::string_view pattern;
    std::string_view clearText;
    int maxChars = 0;  // not used by Tenths fields
    float* target = nullptr;
    int next = 1;
    int previous = 1;
    FieldKind kind = FieldKind::Whole;
};

// Writes the field's value through its pattern in the current colours.
void showValue(TextScreen& screen, const NumericField& field);

// Edits one field in the field colours, which the screen selects first, and
// tells how the user left it. On return the target holds what it held at
// entry if no digit was taken and Del was not pressed, 0 if Del was the last
// change, else the number typed since entry or the last Del.
FieldExit editField(TextScreen& screen, const NumericField& field);

// Edits the fields in their cyclic order from the given field number until
// the user leaves with Back or Continue, which it returns.
FieldExit editFields(TextScreen& screen, std::span<const NumericField> fields, int firstField);

}  // namespace trellis
