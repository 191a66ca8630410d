#pragma once

#include <string>
#include <vector>

#include "pty/xterm_model.h"

namespace trellis::bench {

// What a terminal type can do, as its terminfo entry says: the benchmark
// reckons the least bytes for each with what that terminal offers.
struct TerminalKind {
    std::string name;
    bool backColourErase = true;   // bce
    bool repeatsCharacter = false;  // rep
    bool reverseVideo = false;      // rev
    int colours = 16;               // colors; 0 where the entry has none
    bool erasesCharacters = false;  // ech
    bool erasesToRowStart = false;  // el1
    bool erasesBelow = false;       // ed
    bool tabs = false;              // ht, with a stop every 8 columns (it#8)
    bool backTab = false;           // cbt
    bool columnAddress = false;     // hpa
    bool rowAddress = false;        // vpa
    bool reverseIndex = false;      // ri
    bool alternateScreen = true;    // smcup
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
    // As OSC 12 set it; empty for the terminal's own.
    std::string cursorColour;
    int bells = 0;
    pty::Pen pen;

    static TerminalPicture of(const pty::XtermModel& model);
    int rows() const { return static_cast<int>(cells.size()) / columns; }
    const pty::ShownCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    }
    pty::ShownCell& at(int row, int column) { return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)]; }
};

// A cell looks changed when its character, or the colour a user sees, did:
// a blank shows only its background.
bool looksAlike(const pty::ShownCell& a, const pty::ShownCell& b);

// No encoder that sends only what the terminal's entry offers can bring the
// terminal from `before` to `after` in fewer bytes. It reckons:
// - the changed cells of each row in stretches, each reached once and then
//   written, repeated (rep), erased to the row's end, to its start (el1)
//   or by a count (ech), in whatever mix is least, a stretch taking in
//   the unchanged cells between changed ones where that is less;
// - each stretch reached by the cheapest move from where the cursor began
//   or from the start or end of a changed run outside it: CUP and its short
//   forms, VPA and HPA where offered, CR, LF, BS, a tab where stops are
//   every 8 columns, back tab, reverse index, the counted moves, writing
//   cells over again as though always in the pen's colours, and writing
//   on past a row's end into the next;
// - the cursor's last place from the end of any changed run;
// - one pen change per colour pair the changed cells need, the cheapest
//   from any other pair they need or the pen the frame began with;
// - the cursor's visibility, shape and colour where they change, and the
//   bells;
// - the same after erasing the screen (ED 2) or all below a row (ED),
//   where that is less.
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
