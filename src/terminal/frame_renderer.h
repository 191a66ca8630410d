#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_grid.h"
#include "terminal/terminal_capabilities.h"

namespace trellis {

// The palette counts blue as 1 and red as 4; the terminal's colour codes
// count the other way round. Swapping is all the table does, so it reads
// both ways: palette to terminal and terminal to palette.
inline constexpr std::array<int, 8> terminalColourOrder{0, 4, 2, 6, 1, 5, 3, 7};

// The smallest terminal that shows every row the program writes.
inline constexpr int neededRows = 24;
inline constexpr int neededColumns = screenColumns;

struct TerminalSize {
    int rows = neededRows;
    int columns = neededColumns;

    friend constexpr bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Smaller, the terminal shows the notice to enlarge it instead of a screen.
constexpr bool fitsTheScreens(TerminalSize size) { return size.rows >= neededRows && size.columns >= neededColumns; }

// The colour a terminal gives after a reset, its own and no colour of the
// palette: what a terminal without back colour erase leaves where it erases.
inline constexpr std::uint8_t terminalsOwnColour = 0xFF;

struct Colours {
    std::uint8_t foreground = colour::LightGrey;
    std::uint8_t background = colour::Black;

    friend constexpr bool operator==(const Colours&, const Colours&) = default;
};

// The terminal's graphic rendition: the colours characters written now
// show, and whether they come from swapping the foreground and background
// sent before.
struct Pen {
    Colours colours;
    bool reverse = false;

    friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

struct CellPosition {
    int row = 1;
    int column = 1;

    friend constexpr bool operator==(const CellPosition&, const CellPosition&) = default;
};

// How a terminal draws the cursor: a cursor covering only the bottom of the
// cell becomes an underline, any taller one a block.
enum class CursorLook { Underline, Block };

// The cursor's own colour set where the terminal can: dark over a light
// cell, light over a dark one, so it stands out from whatever it is on.
enum class CursorColour { Dark, Light };

// The colours the terminal is sent for a cell's, by the text palette's
// numbers. With 256 and direct colour every pair is itself. With eight and
// sixteen, the terminals' own yellow and blue, which stand for brown and
// blue, range from dark to light between palettes, and no text reads on
// them in all: the status colours become black on cyan, and colour mode's
// bright white on blue the light grey on black of monochrome. Without
// colours a pair becomes its look, bright white (15) standing for bold, a
// light grey background (7) for reverse video, the terminal's own colour
// for neither.
Colours terminalColours(ColourDepth depth, Colours colours);

// What the terminal shows, as far as the bytes sent to it tell. Whatever is
// unknown (nothing sent yet, a resize, a stop and continue) is sent afresh.
struct TerminalState {
    // What the terminal can do; kept when what it shows is forgotten.
    TerminalCapabilities capabilities;
    TerminalSize size;
    // The frame on the terminal; nothing while its content is unknown or the
    // notice to enlarge it stands.
    std::optional<ScreenGrid> shown;
    bool showsNotice = false;
    std::optional<Pen> pen;
    // Column 81 is past the end of a row: after a character in column 80
    // the cursor waits there or in column 81, depending on the terminal's
    // width, and only a carriage return or an absolute move is sure.
    std::optional<CellPosition> cursorAt;
    std::optional<bool> cursorShown;
    std::optional<CursorLook> cursorLook;
    std::optional<CursorColour> cursorColour;
    // The colours the last clear left: on a larger terminal the cells past
    // the screens' last column and row keep them, for no frame covers them.
    Colours clearedIn{terminalsOwnColour, terminalsOwnColour};
};

// Brings the terminal from `terminal` to `frame`: the bytes to send, with
// `terminal` updated to what they leave on it. Only what differs is sent, so
// a frame like the last one costs nothing.
std::string renderFrame(const ScreenGrid& frame, TerminalState& terminal);

// After a resize, or when someone else used the terminal: nothing on it is
// known any more, and the next frame paints it all.
void forgetTerminal(TerminalState& terminal, TerminalSize size);

// Plain colours, a visible cursor of the terminal's own shape and colour:
// what the terminal gets back whenever the program lets go of it.
std::string releaseSequence(const TerminalCapabilities& capabilities);

// What stands on a terminal too small for the screens, line by line: the
// size it needs, the size it has, and the way out while nothing else works.
std::vector<std::string> enlargeNotice(TerminalSize size);

}  // namespace trellis
