#pragma once

#include <array>
#include <cstdint>

namespace trellis {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// Colour numbers of the 16-colour text palette: foreground 0 to 15,
// background 0 to 7.
namespace colour {
inline constexpr std::uint8_t Black = 0;
inline constexpr std::uint8_t Blue = 1;
inline constexpr std::uint8_t Brown = 6;
inline constexpr std::uint8_t LightGrey = 7;
inline constexpr std::uint8_t BrightWhite = 15;
}  // namespace colour

struct Cell {
    char character = ' ';
    std::uint8_t foreground = colour::LightGrey;
    std::uint8_t background = colour::Black;

    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

// The cursor's shape is the part of the character cell it covers, from a
// start to a stop scan line: 10 to 12 is a low bar, 1 to 12 a near-full block.
struct CursorShape {
    int startScanLine = 10;
    int stopScanLine = 12;

    friend constexpr bool operator==(const CursorShape&, const CursorShape&) = default;
};

inline constexpr CursorShape lowBar{10, 12};
inline constexpr CursorShape nearFullBlock{1, 12};

struct Cursor {
    int row = 1;
    int column = 1;
    bool shown = true;
    CursorShape shape = lowBar;
    // After a character lands in column 80 the cursor waits past the end of
    // its row; only the next character moves it to the next row.
    bool pendingWrap = false;

    friend constexpr bool operator==(const Cursor&, const Cursor&) = default;
};

// What the screen shows: every cell and the cursor. Rows and columns count
// from 1 in the program's own words; the arrays count from 0.
struct ScreenGrid {
    std::array<std::array<Cell, screenColumns>, screenRows> cells{};
    Cursor cursor{};

    Cell& at(int row, int column) { return cells[row - 1][column - 1]; }
    const Cell& at(int row, int column) const { return cells[row - 1][column - 1]; }

    friend bool operator==(const ScreenGrid&, const ScreenGrid&) = default;
};

}  // namespace trellis
