#pragma once

#include <span>
#include <string_view>

#include "entry/numeric_field.h"
#include "screen/text_screen.h"

namespace trellis {

// A fixed text of an input screen, written in the normal colours.
struct ScreenText {
    int row;
    int column;
    std::string_view text;
};

// Row 24 carries the key help of both input screens and their questions
// and messages.
inline constexpr int statusRow = 24;

// The key help, filling the status row.
inline constexpr std::string_view keyHelpLine =
    "     <Enter> = Next Field       <Del> = Clear Field       <F10> = Continue      ";
static_assert(keyHelpLine.size() == screenColumns);

// Writes the key help over row 24 in the status colours; the cursor keeps
// whatever visibility it had.
void writeKeyHelp(TextScreen& screen);

// A cleared screen in the normal colours with the key help on row 24, and
// the normal colours selected again for the texts.
void startInputScreen(TextScreen& screen);

void writeTexts(TextScreen& screen, std::span<const ScreenText> texts);

// Every field's value through its pattern, in the field colours, which stay
// selected for the editor.
void showValues(TextScreen& screen, std::span<const NumericField> fields);

}  // namespace trellis
