#pragma once

#include <string>
#include <vector>

#include "pty/xterm_model.h"

namespace trellis::bench {

// What a terminal type can do, as its terminfo entry says: the benchmark
// reckons the least bytes for each with what that terminal offers.
struct TerminalKind {
    std::string name;
    bool backColourErase = true;
    bool repeatsCharacter = false;
    bool reverseVideo = false;
    // 8, 16 or 256 colours; 0 for direct colour.
    int colours = 16;
};

// The terminal before or after a frame, as the model of it shows.
struct TerminalPicture {
    std::vector<pty::ShownCell> cells;
    int columns = 80;
    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorPastRowEnd = false;
    bool cursorShown = true;
    int cursorStyle = 0;
    int bells = 0;
    pty::Pen pen;

    static TerminalPicture of(const pty::XtermModel& model);
    const pty::ShownCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    }
};

// A cell looks changed when its character, or the colour a user sees, did:
// a blank shows only its background.
bool looksAlike(const pty::ShownCell& a, const pty::ShownCell& b);

// The least bytes any encoder of these sequences would send to bring the
// terminal from `before` to `after`:
// - one byte per changed cell, unless an erase to the row's end (where the
//   terminal erases in the background colour) or a repeat (where it has
//   one) covers a run of them more cheaply;
// - for each run of changed cells, the cheapest move to its start from the
//   best place it could come from: where the cursor stood, or the end of
//   any other run of the frame; and the same to the cursor's place;
// - one pen change per colour pair the changed cells need, the cheapest
//   from any other pair the frame uses or the pen it started with;
// - the cursor's visibility and shape where they change;
// - the same from an erased screen, with the erase, where that is less.
// Moves count every form of `cheapestMove`, writing a gap as if it were
// always in the pen's colours.
std::size_t leastBytes(const TerminalPicture& before, const TerminalPicture& after, const TerminalKind& kind);

// The shortest of CUP and its short forms, VPA, CHA, CR, LF, BS,
// CUF/CUB/CUU/CUD and their pairs, and writing the cells passed over again
// where `rewritable` says they are in the pen's colours (`rewritable(row,
// from, to)` for the cells from `from` up to before `to`). From past a
// row's end only a carriage return or an absolute move counts.
template <typename Rewritable>
std::size_t cheapestMove(int fromRow, int fromColumn, bool pastRowEnd, int toRow, int toColumn,
                         const Rewritable& rewritable);

std::size_t digits(int number);

}  // namespace trellis::bench

#include "output_bound_moves.h"
