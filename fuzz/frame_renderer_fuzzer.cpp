// Any two frames on any terminal the program may meet: the first frame is
// rendered, then, perhaps after a resize or after the terminal was used by
// someone else, the second. Played on libvterm, the bytes must show each
// frame exactly, in the colours the terminal's depth gives the palette, the
// cursor where the frame has it; below 80 x 24 the notice instead. A frame
// sent again costs nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "screen/screen_grid.h"
#include "terminal/frame_renderer.h"
#include "input_bytes.h"
#include "viewed_terminal.h"

namespace {

using trellis::Cell;
using trellis::ColourDepth;
using trellis::ScreenGrid;
using trellis::TerminalCapabilities;
using trellis::TerminalSize;
using trellis::TerminalState;
using trellis::fuzzing::InputBytes;
using trellis::fuzzing::ViewedTerminal;

// The terminals the renderer is fuzzed on: every colour depth, with and
// without bce, with and without repeat, reverse video, tabs and moves to a
// column or a row (hpa, vpa: vt220 has neither).
constexpr ColourDepth depths[] = {ColourDepth::None, ColourDepth::Eight, ColourDepth::Sixteen,
                                  ColourDepth::Indexed256, ColourDepth::Direct};
constexpr bool backColourErases[] = {true, false};

TerminalCapabilities capabilities(InputBytes& bytes) {
    const std::uint8_t choice = bytes.next();
    TerminalCapabilities made;
    made.colours = depths[choice % std::size(depths)];
    made.backColourErase = backColourErases[(choice >> 2) % std::size(backColourErases)];
    made.repeatsCharacter = choice & 0x10;
    made.reverseVideo = choice & 0x20;
    made.tabs = choice & 0x40;
    made.movesToColumn = !(choice & 0x80);
    made.movesToRow = made.movesToColumn;
    return made;
}

// Mostly the sizes at and around the program's own, now and then one too
// small for it.
TerminalSize size(InputBytes& bytes) {
    constexpr int rows[] = {24, 25, 24, 30, 25, 60, 23, 24};
    constexpr int columns[] = {80, 80, 81, 80, 132, 80, 79, 80};
    const std::uint8_t choice = bytes.next();
    return {rows[choice & 7], columns[(choice >> 3) & 7]};
}

// Blanks and text most of the time, now and then a byte no screen writes,
// which must show as "?".
char character(std::uint8_t byte) {
    constexpr char common[] = "    ABCxyz0123456789.,-|#$%:";
    if (byte < 0xC0) return common[byte % (sizeof common - 1)];
    return static_cast<char>(byte * 7);
}

// Runs of cells in one character and colours, from any cell for up to a
// few rows; the cursor anywhere, shown or not, in either shape.
void paint(ScreenGrid& frame, InputBytes& bytes) {
    const int runs = bytes.next() % 12;
    for (int run = 0; run < runs; ++run) {
        const int start = bytes.word<std::uint16_t>() % (trellis::screenRows * trellis::screenColumns);
        const std::uint8_t lengthByte = bytes.next();
        const int length = lengthByte & 0x80 ? (lengthByte & 0x7F) * 16 : lengthByte;
        const Cell cell{character(bytes.next()), static_cast<std::uint8_t>(bytes.next() % 16),
                        static_cast<std::uint8_t>(bytes.next() % 8)};
        for (int index = start; index < start + length && index < trellis::screenRows * trellis::screenColumns; ++index) {
            frame.cells[static_cast<std::size_t>(index / trellis::screenColumns)]
                       [static_cast<std::size_t>(index % trellis::screenColumns)] = cell;
        }
    }
    const std::uint8_t cursor = bytes.next();
    frame.cursor.row = bytes.next() % trellis::screenRows + 1;
    frame.cursor.column = bytes.next() % trellis::screenColumns + 1;
    frame.cursor.shown = cursor & 1;
    frame.cursor.shape = cursor & 2 ? trellis::nearFullBlock : trellis::lowBar;
}

// A frame in the colours of a clear screen, painted over.
ScreenGrid frame(InputBytes& bytes) {
    ScreenGrid made;
    const Cell blank{' ', static_cast<std::uint8_t>(bytes.next() % 16), static_cast<std::uint8_t>(bytes.next() % 8)};
    for (auto& row : made.cells) row.fill(blank);
    paint(made, bytes);
    return made;
}

}  // namespace

// The input: the terminal's capabilities, its size, the first frame, then
// whether the terminal is resized (to a size that follows) or forgotten
// before the second frame, which is the first painted over or one of its
// own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputBytes bytes(data, size);
    TerminalState terminal;
    terminal.capabilities = capabilities(bytes);
    terminal.size = ::size(bytes);
    ViewedTerminal viewed(terminal.size, terminal.capabilities);

    const ScreenGrid first = frame(bytes);
    viewed.play(renderFrame(first, terminal));
    viewed.requireShows(first);

    const std::uint8_t between = bytes.next();
    if (between & 1) {
        const TerminalSize resized = ::size(bytes);
        viewed.resize(resized);
        forgetTerminal(terminal, resized);
    } else if (between & 2) {
        forgetTerminal(terminal, terminal.size);
    }
    ScreenGrid second = first;
    if (between & 4) {
        second = frame(bytes);
    } else {
        paint(second, bytes);
    }
    viewed.play(renderFrame(second, terminal));
    viewed.requireShows(second);
    if (!renderFrame(second, terminal).empty()) {
        std::fprintf(stderr, "a frame sent again sends bytes\n");
        std::abort();
    }
    return 0;
}
