#pragma once

#include <span>

#include "entry/numeric_field.h"
#include "screen/screen_toolkit.h"
#include "screen/text_screen.h"

namespace trellis {

// The key help, filling the status row of both input screens. Their field
// editor places the cursor, so drawing the line leaves it as it is.
inline constexpr StatusLine keyHelpLine =
    "     <Enter> = Next Field       <Del> = Clear Field       <F10> = Continue      ";

// Every field's value through its pattern, in the field colours, which stay
// selected for the editor.
void showValues(TextScreen& screen, std::span<const NumericField> fields);

}  // namespace trellis
