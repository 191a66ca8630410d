#include "viewed_terminal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace trellis::fuzzing {

namespace {

using pty::EmulatedCell;

// The sixteen colours of the text palette, as red, green and blue.
constexpr std::array<std::uint32_t, 16> textPalette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Each palette colour's ANSI number: red and blue trade places, bright
// stays bright.
constexpr std::array<int, 16> ansiNumbers{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Each palette colour's nearest entry of the 256-colour cube (levels 0, 95,
// 135, 175, 215, 255) and grey ramp (8 to 238 by 10).
constexpr std::array<int, 16> indexed256Numbers{16, 19, 34, 37, 124, 127, 130, 248,
                                                240, 63, 83, 87, 203, 207, 227, 231};

// A cell's colours as the terminal holds them: its colour numbers, and
// bold, with which an eight-colour terminal brightens a foreground.
struct TerminalColours {
    int foreground;
    int background;
    bool bold;
};

// With direct colour the cell holds the palette's red, green and blue; the
// emulator's own sixteen are made the palette's, in the palette's order, so
// each reads back as its palette number, and an ANSI number sent instead
// reads back as another wherever red and blue trade places.
TerminalColours expectedColours(const Cell& cell, ColourDepth depth) {
    const auto foreground = static_cast<std::size_t>(cell.foreground & 15);
    const auto background = static_cast<std::size_t>(cell.background & 15);
    switch (depth) {
    case ColourDepth::Eight: return {ansiNumbers[foreground & 7], ansiNumbers[background & 7], foreground >= 8};
    case ColourDepth::Sixteen: return {ansiNumbers[foreground], ansiNumbers[background], false};
    case ColourDepth::Indexed256: return {indexed256Numbers[foreground], indexed256Numbers[background], false};
    case ColourDepth::Direct: return {static_cast<int>(foreground), static_cast<int>(background), false};
    }
    return {};
}

// The terminal's default colours count as light grey on black, reverse
// video is undone.
TerminalColours shownColours(const EmulatedCell& shown, ColourDepth depth) {
    const TerminalColours defaults = expectedColours(Cell{' ', colour::LightGrey, colour::Black}, depth);
    TerminalColours colours{shown.foreground == EmulatedCell::defaultColour ? defaults.foreground : shown.foreground,
                            shown.background == EmulatedCell::defaultColour ? defaults.background : shown.background,
                            shown.bold};
    if (shown.reverse) std::swap(colours.foreground, colours.background);
    return colours;
}

char displayable(char character) {
    const auto code = static_cast<unsigned char>(character);
    return code >= 32 && code < 127 ? character : '?';
}

// A blank shows only its background, so only there do blanks have to agree.
bool sameLook(const TerminalColours& shown, const TerminalColours& expected, bool blank) {
    if (shown.background != expected.background) return false;
    return blank || (shown.foreground == expected.foreground && shown.bold == expected.bold);
}

// The erases of a control sequence: erase in display, in line, characters.
bool isErase(char final) { return final == 'J' || final == 'K' || final == 'X'; }

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

ViewedTerminal::ViewedTerminal(TerminalSize size, TerminalCapabilities capabilities)
    : size_(size), capabilities_(std::move(capabilities)), screen_({size.rows, size.columns}) {
    if (capabilities_.colours != ColourDepth::Direct) return;
    for (int palette = 0; palette < 16; ++palette) {
        const std::uint32_t rgb = textPalette[static_cast<std::size_t>(palette)];
        screen_.setPaletteColour(palette, static_cast<std::uint8_t>(rgb >> 16),
                                 static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
    }
}

// Without bce each erase is played between a save and a restore of the
// cursor, which keep the pen, in the default background.
void ViewedTerminal::play(std::string_view bytes) {
    if (capabilities_.backColourErase) return screen_.take(bytes);
    std::size_t from = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] != '\x1b' || at + 1 >= bytes.size() || bytes[at + 1] != '[') {
            ++at;
            continue;
        }
        std::size_t end = at + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end >= bytes.size()) break;
        if (isErase(bytes[end])) {
            screen_.take(bytes.substr(from, at - from));
            screen_.take("\x1b" "7\x1b[49m");
            screen_.take(bytes.substr(at, end + 1 - at));
            screen_.take("\x1b" "8");
            from = end + 1;
        }
        at = end + 1;
    }
    screen_.take(bytes.substr(from));
}

void ViewedTerminal::resize(TerminalSize size) {
    size_ = size;
    screen_.resize({size.rows, size.columns});
}

void ViewedTerminal::requireShows(const ScreenGrid& frame) const {
    if (size_.rows < neededRows || size_.columns < neededColumns) return requireShowsNotice();
    const int rows = std::min(size_.rows, screenRows);
    std::string faults;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = frame.at(row, column);
            const EmulatedCell shown = screen_.cell(row, column);
            const char character = displayable(cell.character);
            const TerminalColours expected = expectedColours(cell, capabilities_.colours);
            const TerminalColours got = shownColours(shown, capabilities_.colours);
            if (shown.character == static_cast<unsigned char>(character) &&
                sameLook(got, expected, character == ' ')) {
                continue;
            }
            char line[160];
            std::snprintf(line, sizeof line,
                          "row %d column %d: expected '%c' %d on %d%s, shown U+%04X %d on %d%s%s\n", row, column,
                          character, expected.foreground, expected.background, expected.bold ? " bold" : "",
                          static_cast<unsigned>(shown.character), got.foreground, got.background,
                          got.bold ? " bold" : "", shown.reverse ? " reversed" : "");
            faults += line;
            if (faults.size() > 2000) fail(faults);
        }
    }
    if (!faults.empty()) fail(faults);

    const pty::CursorState cursor = screen_.cursor();
    if (cursor.visible != frame.cursor.shown) fail(frame.cursor.shown ? "the cursor is hidden" : "the cursor is shown");
    const int row = std::min(frame.cursor.row, rows);
    if (frame.cursor.shown && (cursor.row != row || cursor.column != frame.cursor.column)) {
        fail("the cursor is at row " + std::to_string(cursor.row) + " column " + std::to_string(cursor.column) +
             ", not row " + std::to_string(row) + " column " + std::to_string(frame.cursor.column));
    }
}

// Each line of the notice from the first column of its row, every other
// cell blank.
void ViewedTerminal::requireShowsNotice() const {
    const std::vector<std::string> lines = enlargeNotice(size_);
    for (int row = 1; row <= size_.rows; ++row) {
        const std::size_t index = static_cast<std::size_t>(row - 1);
        std::string expected = index < lines.size() ? lines[index] : std::string();
        expected.resize(static_cast<std::size_t>(size_.columns), ' ');
        const std::string shown = screen_.rowText(row);
        if (shown != expected) fail("row " + std::to_string(row) + " of the notice is '" + shown + "', not '" + expected + "'");
    }
    if (screen_.cursor().visible) fail("the cursor is shown over the notice");
}

}  // namespace trellis::fuzzing
