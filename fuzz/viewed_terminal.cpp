#include "viewed_terminal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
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

// A cell's colours as the terminal holds them: its colour numbers, bold,
// with which an eight-colour terminal brightens a foreground, and, without
// colours, reverse video.
struct TerminalColours {
    int foreground;
    int background;
    bool bold;
    bool reverse = false;
};

// Eight and sixteen colours show the status colours, bright white on
// brown, as black on cyan, and colour mode's bright white on blue as light
// grey on black; the rest as they are.
Cell withFewColours(Cell cell) {
    if (cell.foreground == 15 && cell.background == 6) return {cell.character, 0, 3};
    if (cell.foreground == 15 && cell.background == 1) return {cell.character, 7, 0};
    return cell;
}

// The colours a cell in the frame must show: the palette as the
// terminal's colour depth gives it; without colours, a light background as
// reverse video and a bright foreground as bold.
TerminalColours expectedColours(const Cell& screensCell, ColourDepth depth) {
    const Cell cell = depth == ColourDepth::Eight || depth == ColourDepth::Sixteen || depth == ColourDepth::None
                          ? withFewColours(screensCell)
                          : screensCell;
    const auto foreground = static_cast<std::size_t>(cell.foreground & 15);
    const auto background = static_cast<std::size_t>(cell.background & 15);
    const auto direct = [](std::size_t number) {
        const std::uint32_t rgb = textPalette[number];
        return pty::directColour(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8 & 0xFF),
                                 static_cast<int>(rgb & 0xFF));
    };
    switch (depth) {
    case ColourDepth::None:
        return {EmulatedCell::defaultColour, EmulatedCell::defaultColour, foreground >= 8, background != 0};
    case ColourDepth::Eight: return {ansiNumbers[foreground & 7], ansiNumbers[background & 7], foreground >= 8};
    case ColourDepth::Sixteen: return {ansiNumbers[foreground], ansiNumbers[background], false};
    case ColourDepth::Indexed256: return {indexed256Numbers[foreground], indexed256Numbers[background], false};
    case ColourDepth::Direct: return {direct(foreground), direct(background), false};
    }
    return {};
}

// Reverse video undone where there are colours. The terminal's default
// colours are its user's, light or dark, and no colour of the palette: a
// cell left in them shows the wrong colour.
TerminalColours shownColours(const EmulatedCell& shown, ColourDepth depth) {
    TerminalColours colours{shown.foreground, shown.background, shown.bold};
    if (depth == ColourDepth::None) {
        colours.reverse = shown.reverse;
    } else if (shown.reverse) {
        std::swap(colours.foreground, colours.background);
    }
    return colours;
}

char displayable(char character) {
    const auto code = static_cast<unsigned char>(character);
    return code >= 32 && code < 127 ? character : '?';
}

// A blank shows only its background, so only there do blanks have to agree.
bool sameLook(const TerminalColours& shown, const TerminalColours& expected, bool blank) {
    if (shown.background != expected.background || shown.reverse != expected.reverse) return false;
    return blank || (shown.foreground == expected.foreground && shown.bold == expected.bold);
}

// The erases of a control sequence: erase in display, in line, characters.
bool isErase(char final) { return final == 'J' || final == 'K' || final == 'X'; }

// What a repeat writes: the character printed just before it, its count
// of times; nothing for any other sequence, or a repeat that follows no
// character, which the emulator is left to take as it does.
std::optional<std::string> repeatedText(char lastPrinted, std::string_view parameters, char final) {
    if (final != 'b' || lastPrinted == 0) return std::nullopt;
    const bool number = parameters.size() <= 4 && std::all_of(parameters.begin(), parameters.end(),
                                                              [](char c) { return c >= '0' && c <= '9'; });
    if (!number) return std::nullopt;
    int count = 0;
    for (char digit : parameters) count = count * 10 + (digit - '0');
    return std::string(static_cast<std::size_t>(std::max(count, 1)), lastPrinted);
}

bool printable(char byte) { return byte >= 0x20 && byte <= 0x7E; }

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

ViewedTerminal::ViewedTerminal(TerminalSize size, TerminalCapabilities capabilities)
    : size_(size), capabilities_(std::move(capabilities)), screen_({size.rows, size.columns}) {}

// Without bce each erase is played between a save and a restore of the
// cursor, which keep the pen, in the terminal's default rendition. A
// repeat is played as the characters it repeats, as xterm shows it:
// libvterm takes a repeat that ends in the last column but one as if it
// had reached the last.
void ViewedTerminal::play(std::string_view bytes) {
    std::string played;
    char lastPrinted = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] != '\x1b' || at + 1 >= bytes.size() || bytes[at + 1] != '[') {
            lastPrinted = printable(bytes[at]) ? bytes[at] : 0;
            played += bytes[at++];
            continue;
        }
        std::size_t end = at + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end >= bytes.size()) break;
        const std::string_view sequence = bytes.substr(at, end + 1 - at);
        const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
        if (isErase(bytes[end]) && !capabilities_.backColourErase) {
            played += "\x1b" "7\x1b[0m";
            played += sequence;
            played += "\x1b" "8";
        } else if (const std::optional<std::string> repeated = repeatedText(lastPrinted, parameters, bytes[end])) {
            played += *repeated;
        } else {
            played += sequence;
        }
        lastPrinted = 0;
        at = end + 1;
    }
    played += bytes.substr(at);
    screen_.take(played);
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
    requireBlankPastTheScreens();

    const pty::CursorState cursor = screen_.cursor();
    if (cursor.visible != frame.cursor.shown) fail(frame.cursor.shown ? "the cursor is hidden" : "the cursor is shown");
    const int row = std::min(frame.cursor.row, rows);
    if (frame.cursor.shown && (cursor.row != row || cursor.column != frame.cursor.column)) {
        fail("the cursor is at row " + std::to_string(cursor.row) + " column " + std::to_string(cursor.column) +
             ", not row " + std::to_string(row) + " column " + std::to_string(frame.cursor.column));
    }
}

// Whatever ends the frame's rows, a status bar or a field, stops at the
// screens' last column.
void ViewedTerminal::requireBlankPastTheScreens() const {
    if (size_.rows <= screenRows && size_.columns <= screenColumns) return;
    const EmulatedCell corner = screen_.cell(size_.rows, size_.columns);
    const TerminalColours cornerLook = shownColours(corner, capabilities_.colours);
    for (int row = 1; row <= size_.rows; ++row) {
        for (int column = row <= screenRows ? screenColumns + 1 : 1; column <= size_.columns; ++column) {
            const EmulatedCell shown = screen_.cell(row, column);
            if (shown.character == U' ' && sameLook(shownColours(shown, capabilities_.colours), cornerLook, true)) {
                continue;
            }
            fail("row " + std::to_string(row) + " column " + std::to_string(column) +
                 " past the screens is not blank in the colours of the terminal's last column and row");
        }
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
