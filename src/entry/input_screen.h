#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "entry/numeric_field.h"
#include "screen/screen_toolkit.h"
#include "screen/text_screen.h"

namespace trellis {

// The key help, filling the status row of both input screens. Their field
// editor places the cursor, so drawing the line leaves it as it is.
inline constexpr StatusLine keyHelpLine =
    "     <Enter> = Next Field       <Del> = Clear Field       <F10> = Continue      ";

// Every field's label just left of its value and its unit just right of
// it, in the colours selected.
template <typename Name, typename Record, std::size_t count>
void writeLabels(TextScreen& screen, const std::array<InputField<Name, Record>, count>& fields) {
    for (const InputField<Name, Record>& field : fields) {
        screen.moveTo(field.row, field.column - static_cast<int>(field.label.size()));
        screen.write(field.label);
        if (field.unit.empty()) continue;
        screen.moveTo(field.row, field.column + static_cast<int>(field.pattern.size()));
        screen.write(field.unit);
    }
}

// Every field's value through its pattern, in the field colours, which stay
// selected for the editor.
void showValues(TextScreen& screen, std::span<const NumericField> fields);

}  // namespace trellis
