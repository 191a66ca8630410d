#pragma once

#include <array>
#include <cstddef>

#include "pty/xterm_model.h"

namespace trellis::pty {

// The text palette's colours as a terminal is sent them, written out here
// rather than taken from the renderer, so that a renderer sending the wrong
// number reads back as the wrong colour: each by the xterm colour of the
// sixteen that shows it, the 256-colour cube or ramp entry nearest it, and
// its exact value.
struct SentPaletteColour {
    int ofSixteen;
    int ofTwoHundredFiftySix;
    int direct;
};
inline constexpr std::array<SentPaletteColour, 16> sentPalette{{
    {0, 16, directColour(0x00, 0x00, 0x00)},   // black
    {4, 19, directColour(0x00, 0x00, 0xAA)},   // blue
    {2, 34, directColour(0x00, 0xAA, 0x00)},   // green
    {6, 37, directColour(0x00, 0xAA, 0xAA)},   // cyan
    {1, 124, directColour(0xAA, 0x00, 0x00)},  // red
    {5, 127, directColour(0xAA, 0x00, 0xAA)},  // magenta
    {3, 130, directColour(0xAA, 0x55, 0x00)},  // brown
    {7, 248, directColour(0xAA, 0xAA, 0xAA)},  // light grey
    {8, 240, directColour(0x55, 0x55, 0x55)},  // dark grey
    {12, 63, directColour(0x55, 0x55, 0xFF)},  // light blue
    {10, 83, directColour(0x55, 0xFF, 0x55)},  // light green
    {14, 87, directColour(0x55, 0xFF, 0xFF)},  // light cyan
    {9, 203, directColour(0xFF, 0x55, 0x55)},  // light red
    {13, 207, directColour(0xFF, 0x55, 0xFF)}, // light magenta
    {11, 227, directColour(0xFF, 0xFF, 0x55)}, // yellow
    {15, 231, directColour(0xFF, 0xFF, 0xFF)}, // bright white
}};

// The text palette's number for a terminal colour, whichever way the
// program sends it. Other colours have none.
inline int textPaletteNumber(int terminalNumber) {
    if (terminalNumber < 0) return -1;
    for (std::size_t number = 0; number < sentPalette.size(); ++number) {
        const SentPaletteColour& sent = sentPalette[number];
        if (terminalNumber == sent.ofSixteen || terminalNumber == sent.ofTwoHundredFiftySix ||
            terminalNumber == sent.direct) {
            return static_cast<int>(number);
        }
    }
    return -1;
}

}  // namespace trellis::pty
