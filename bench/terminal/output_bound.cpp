#include "output_bound.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace trellis::bench {

namespace {

using pty::Pen;
using pty::ShownCell;

constexpr std::size_t never = std::numeric_limits<std::size_t>::max() / 4;
constexpr std::size_t eraseToRowEndBytes = 3;    // ESC [ K
constexpr std::size_t eraseToRowStartBytes = 4;  // ESC [ 1 K
constexpr std::size_t eraseBelowBytes = 3;       // ESC [ J
constexpr std::size_t eraseScreenBytes = 4;      // ESC [ 2 J
constexpr std::size_t cursorVisibilityBytes = 6;
constexpr std::size_t cursorShapeBytes = 5;

// ESC ] 12 ; colour BEL, or ESC ] 112 BEL for the terminal's own.
std::size_t cursorColourBytes(const std::string& colour) { return colour.empty() ? 7 : 6 + colour.size(); }

// ESC [ n final, or ESC [ final for a count of one.
std::size_t counted(int count) { return countedSequenceBytes(count); }

// The least bytes from any column to any other along a row, and from any
// row to any other up or down a column, by every move the entry offers and
// any chain of them; and to any cell from nowhere in particular, by an
// absolute move and what may follow it along the row.
class Moves {
public:
    Moves(const TerminalKind& kind, int rows, int columns)
        : rows_(rows), columns_(columns), along_(square(columns)), upDown_(square(rows)),
          addressed_(static_cast<std::size_t>((rows + 1) * (columns + 1)), never) {
        for (int from = 1; from <= columns; ++from) {
            link(along_, columns, from, 1, 1);  // CR
            if (from > 1) link(along_, columns, from, from - 1, 1);  // BS
            if (from < columns) link(along_, columns, from, from + 1, 1);  // the cell written again
            for (int to = 1; to <= columns; ++to) {
                if (to != from) link(along_, columns, from, to, counted(std::abs(to - from)));  // CUF, CUB
                if (kind.columnAddress) link(along_, columns, from, to, to == 1 ? 3 : 3 + digits(to));
            }
            if (kind.tabs) link(along_, columns, from, std::min(columns, ((from - 1) / 8 + 1) * 8 + 1), 1);
            if (kind.backTab && from > 1) link(along_, columns, from, ((from - 2) / 8) * 8 + 1, 3);
        }
        for (int from = 1; from <= rows; ++from) {
            if (from < rows) link(upDown_, rows, from, from + 1, 1);  // LF
            if (from > 1 && kind.reverseIndex) link(upDown_, rows, from, from - 1, 2);
            for (int to = 1; to <= rows; ++to) {
                if (to != from) link(upDown_, rows, from, to, counted(std::abs(to - from)));  // CUD, CUU
                if (kind.rowAddress) link(upDown_, rows, from, to, to == 1 ? 3 : 3 + digits(to));
            }
        }
        shortestPaths(along_, columns);
        shortestPaths(upDown_, rows);
        for (int row = 1; row <= rows; ++row) {
            for (int landing = 1; landing <= columns; ++landing) {
                const std::size_t position = 3 + (row > 1 ? digits(row) : 0) + (landing > 1 ? 1 + digits(landing) : 0);
                for (int column = 1; column <= columns; ++column) {
                    std::size_t& best = addressed_[index(row, column)];
                    best = std::min(best, position + along(landing, column));
                }
            }
        }
    }

    std::size_t along(int from, int to) const { return along_[pair(from, to, columns_)]; }
    std::size_t upDown(int from, int to) const { return upDown_[pair(from, to, rows_)]; }
    std::size_t addressed(int row, int column) const { return addressed_[index(row, column)]; }

    // From past a row's end the cursor is taken to be on its last column.
    std::size_t move(int fromRow, int fromColumn, int toRow, int toColumn) const {
        return std::min(upDown(fromRow, toRow) + along(std::min(fromColumn, columns_), toColumn),
                        addressed(toRow, toColumn));
    }

private:
    static std::vector<std::size_t> square(int size) {
        std::vector<std::size_t> table(static_cast<std::size_t>((size + 1) * (size + 1)), never);
        for (int at = 1; at <= size; ++at) table[pair(at, at, size)] = 0;
        return table;
    }
    static std::size_t pair(int from, int to, int size) { return static_cast<std::size_t>(from * (size + 1) + to); }
    std::size_t index(int row, int column) const { return static_cast<std::size_t>(row * (columns_ + 1) + column); }
    static void link(std::vector<std::size_t>& table, int size, int from, int to, std::size_t bytes) {
        std::size_t& known = table[pair(from, to, size)];
        known = std::min(known, bytes);
    }
    static void shortestPaths(std::vector<std::size_t>& table, int size) {
        for (int via = 1; via <= size; ++via) {
            for (int from = 1; from <= size; ++from) {
                const std::size_t first = table[pair(from, via, size)];
                for (int to = 1; to <= size; ++to) {
                    std::size_t& known = table[pair(from, to, size)];
                    known = std::min(known, first + table[pair(via, to, size)]);
                }
            }
        }
    }

    int rows_;
    int columns_;
    std::vector<std::size_t> along_;
    std::vector<std::size_t> upDown_;
    std::vector<std::size_t> addressed_;
};

const Moves& movesOf(const TerminalKind& kind, int rows, int columns) {
    static std::map<std::string, Moves> known;
    const std::string key = kind.name + ':' + std::to_string(rows) + 'x' + std::to_string(columns);
    auto found = known.find(key);
    if (found == known.end()) found = known.emplace(key, Moves(kind, rows, columns)).first;
    return found->second;
}

std::size_t colourBytes(int colour) {
    if (colour < 16) return 2;
    if (colour < 256) return 5 + digits(colour);
    return 5 + digits(colour >> 16 & 255) + 1 + digits(colour >> 8 & 255) + 1 + digits(colour & 255);
}

// One graphic rendition from one pen to another: the components that
// differ, a reset where the colours become the terminal's own, or reverse
// video where one is the other swapped.
std::size_t penChangeBytes(const Pen& from, const Pen& to, bool backgroundOnly, const TerminalKind& kind) {
    const bool foregroundDiffers = !backgroundOnly && from.foreground != to.foreground;
    const bool backgroundDiffers = from.background != to.background;
    // Each attribute set or taken off in one character at the least.
    const int attributeMask = backgroundOnly ? Pen::Reverse : Pen::Bold | Pen::Reverse;
    const int attributesDiffering = (from.attributes ^ to.attributes) & attributeMask;
    const std::size_t attributes = static_cast<std::size_t>((attributesDiffering & Pen::Bold ? 1 : 0) +
                                                            (attributesDiffering & Pen::Reverse ? 1 : 0));
    if (!foregroundDiffers && !backgroundDiffers && attributes == 0) return 0;
    const std::size_t parts = (foregroundDiffers ? 1 : 0) + (backgroundDiffers ? 1 : 0) + attributes;
    std::size_t bytes = 3 + (foregroundDiffers ? colourBytes(to.foreground) : 0) +
                        (backgroundDiffers ? colourBytes(to.background) : 0) + attributes + (parts - 1);
    if (to.background == -1 && (backgroundOnly || to.foreground == -1) && (to.attributes & attributeMask) == 0) {
        bytes = std::min<std::size_t>(bytes, 3);
    }
    if (kind.reverseVideo && from.foreground == to.background && from.background == to.foreground) {
        bytes = std::min<std::size_t>(bytes, 4);
    }
    return bytes;
}

struct PenNeed {
    Pen pen;
    // A blank needs only its background.
    bool backgroundOnly = false;
};

std::size_t penBytes(const Pen& startPen, const std::vector<PenNeed>& needs, const TerminalKind& kind) {
    std::size_t bytes = 0;
    for (const PenNeed& need : needs) {
        std::size_t cheapest = penChangeBytes(startPen, need.pen, need.backgroundOnly, kind);
        for (const PenNeed& other : needs) {
            if (&other == &need || other.backgroundOnly) continue;
            cheapest = std::min(cheapest, penChangeBytes(other.pen, need.pen, need.backgroundOnly, kind));
        }
        bytes += cheapest;
    }
    return bytes;
}

void addNeed(std::vector<PenNeed>& needs, const PenNeed& need) {
    for (const PenNeed& known : needs) {
        if (known.backgroundOnly == need.backgroundOnly && known.pen.background == need.pen.background &&
            (known.pen.attributes & Pen::Reverse) == (need.pen.attributes & Pen::Reverse) &&
            (need.backgroundOnly || (known.pen.foreground == need.pen.foreground && known.pen.attributes == need.pen.attributes))) {
            return;
        }
    }
    needs.push_back(need);
}

struct Place {
    int row = 1;
    int column = 1;
    // Past the row's end: writing on goes to the next row's first column.
    bool pastRowEnd = false;
};

struct Run {
    int first = 1;
    int last = 1;
};

// One frame's changes, reckoned row by row.
class Changes {
public:
    Changes(const TerminalPicture& before, const TerminalPicture& after, const TerminalKind& kind,
            std::vector<Place> startingPlaces)
        : before_(before), after_(after), kind_(kind), moves_(movesOf(kind, after.rows(), after.columns)),
          rows_(after.rows()), columns_(after.columns), runs_(static_cast<std::size_t>(rows_ + 1)),
          fixed_(std::move(startingPlaces)) {
        for (int row = 1; row <= rows_; ++row) {
            std::vector<Run>& runs = runs_[static_cast<std::size_t>(row)];
            for (int column = 1; column <= columns_; ++column) {
                if (!changed(row, column)) continue;
                if (!runs.empty() && runs.back().last == column - 1) {
                    runs.back().last = column;
                } else {
                    runs.push_back({column, column});
                }
            }
        }
        for (int row = 1; row <= rows_; ++row) {
            int previousLast = 0;
            for (const Run& run : runsOf(row)) {
                ends_.push_back({row, std::min(run.last + 1, columns_), run.last == columns_});
                // An erase leaves the cursor where it starts: on the first
                // of blanks in the run, or on blanks before it.
                for (int column = run.first; column <= run.last; ++column) {
                    if (after_.at(row, column).character != ' ') continue;
                    if (column == run.first || after_.at(row, column - 1).character != ' ') ends_.push_back({row, column, false});
                }
                for (int column = run.first - 1; column > previousLast && erasableReach(row, column) >= run.first; --column) {
                    if (column == previousLast + 1 || column == 1 || (kind_.tabs && column % 8 == 1)) {
                        ends_.push_back({row, column, false});
                    }
                }
                previousLast = run.last;
            }
        }
    }

    // The cursor may also begin here, as an erase of the frame left it.
    void startAlsoFrom(const Place& place) { fixed_.push_back(place); }

    // Every changed cell written, erased or repeated, each stretch reached.
    std::size_t cellBytes() const {
        std::size_t bytes = 0;
        for (int row = 1; row <= rows_; ++row) {
            if (!runsOf(row).empty()) bytes += rowBytes(row);
        }
        return bytes;
    }

    // From wherever a stretch may have ended, or where the cursor began
    // when nothing changes.
    std::size_t reachBytes(const Place& to) const {
        std::size_t best = never;
        const auto consider = [&](const Place& from) {
            if (from.pastRowEnd && from.row + 1 == to.row && to.column == 1) best = 0;
            best = std::min(best, moves_.move(from.row, from.column, to.row, to.column));
        };
        if (ends_.empty()) {
            for (const Place& from : fixed_) consider(from);
        }
        for (const Place& from : ends_) consider(from);
        return best;
    }

    // From anywhere but the ends of runs the stretch takes in.
    std::size_t entryBytes(int row, int column, int spanFirst, int spanLast) const {
        std::size_t best = moves_.addressed(row, column);
        const auto consider = [&](const Place& from) {
            if (from.pastRowEnd && from.row + 1 == row && column == 1) best = 0;
            best = std::min(best, moves_.move(from.row, from.column, row, column));
        };
        for (const Place& from : fixed_) consider(from);
        for (const Place& from : ends_) {
            if (from.row != row || from.column < spanFirst || from.column > spanLast + 1) consider(from);
        }
        return best;
    }

    std::vector<PenNeed> needs() const {
        std::vector<PenNeed> result;
        for (int row = 1; row <= rows_; ++row) {
            for (const Run& run : runsOf(row)) {
                for (int column = run.first; column <= run.last; ++column) {
                    const ShownCell& cell = after_.at(row, column);
                    const bool blank = cell.character == ' ';
                    // Without back colour erase an erase leaves the default
                    // colours with no pen at all.
                    if (blank && !kind_.backColourErase && cell.pen.background == -1 && !(cell.pen.attributes & Pen::Reverse)) {
                        continue;
                    }
                    addNeed(result, {cell.pen, blank});
                }
            }
        }
        return result;
    }

private:
    const std::vector<Run>& runsOf(int row) const { return runs_[static_cast<std::size_t>(row)]; }

    bool changed(int row, int column) const { return !looksAlike(before_.at(row, column), after_.at(row, column)); }

    // A blank an erase in the background `background` leaves as it is.
    bool erasable(int row, int column, int background) const {
        const ShownCell& cell = after_.at(row, column);
        if (cell.character != ' ' || (cell.pen.attributes & Pen::Reverse)) return false;
        return kind_.backColourErase ? cell.pen.background == background : cell.pen.background == -1;
    }

    // How far from `column` the blanks an erase there may leave reach, the
    // last such column; column - 1 where none.
    int erasableReach(int row, int column) const {
        if (after_.at(row, column).character != ' ') return column - 1;
        const int background = after_.at(row, column).pen.background;
        int reach = column - 1;
        while (reach < columns_ && erasable(row, reach + 1, background)) ++reach;
        return reach;
    }

    // From the cursor at `start` with `startBytes` spent and the cells up
    // to `coveredTo` done, moving only along the row: for each column, the
    // least bytes that leave every changed cell from `start` up to it done.
    std::vector<std::size_t> stretchBytes(int row, int start, int coveredTo, std::size_t startBytes) const {
        const auto slot = [](int column) { return static_cast<std::size_t>(column); };
        std::vector<std::size_t> at(slot(columns_ + 2), never);
        std::vector<std::size_t> doneTo(slot(columns_ + 2), never);
        const auto finish = [&](int through, std::size_t bytes) {
            std::size_t& known = doneTo[slot(std::min(through, columns_))];
            known = std::min(known, bytes);
        };
        const auto pending = [&](int column) { return column > coveredTo && changed(row, column); };
        at[slot(start)] = startBytes;
        for (int column = start; column <= columns_; ++column) {
            const std::size_t here = at[slot(column)];
            if (here >= never) continue;
            const auto reach = [&](int to, std::size_t bytes) {
                std::size_t& known = at[slot(to)];
                known = std::min(known, here + bytes);
            };
            if (!pending(column)) {
                int next = column + 1;
                while (next <= columns_ && !pending(next)) ++next;
                finish(next - 1, here);
                if (next > columns_) continue;
                reach(next, moves_.along(column, next));
            }
            finish(column - 1, here);
            reach(column + 1, 1);
            if (kind_.repeatsCharacter) {
                int alikeEnd = column;
                while (alikeEnd < columns_ && looksAlike(after_.at(row, alikeEnd + 1), after_.at(row, column))) ++alikeEnd;
                for (int end = column + 1; end <= alikeEnd; ++end) {
                    if (end == alikeEnd || !pending(end + 1) || erasableReach(row, end + 1) == columns_) {
                        reach(end + 1, 1 + counted(end - column));
                    }
                }
            }
            const int blankReach = erasableReach(row, column);
            if (blankReach == columns_) finish(columns_, here + eraseToRowEndBytes);
            if (kind_.erasesCharacters) {
                for (int end = column; end <= blankReach; ++end) {
                    if (end != blankReach && pending(end + 1)) continue;
                    const std::size_t erase = here + counted(end - column + 1);
                    finish(end, erase);
                    if (end < columns_) reach(end + 1, erase + moves_.along(column, end + 1));
                }
            }
        }
        finish(columns_, at[slot(columns_ + 1)]);
        // What leaves more done serves for less.
        for (int column = columns_; column > start; --column) {
            doneTo[slot(column - 1)] = std::min(doneTo[slot(column - 1)], doneTo[slot(column)]);
        }
        return doneTo;
    }

    // The changed runs of a row, grouped into stretches each reached once.
    std::size_t rowBytes(int row) const {
        const std::vector<Run>& runs = runsOf(row);
        const std::size_t count = runs.size();
        std::vector<std::size_t> best(count + 1, never);
        best[0] = 0;
        const auto slot = [](int column) { return static_cast<std::size_t>(column); };
        for (std::size_t first = 0; first < count; ++first) {
            if (best[first] >= never) continue;
            const int firstColumn = runs[first].first;
            const int previousLast = first > 0 ? runs[first - 1].last : 0;
            // The stretch starts on the run, or, to erase, on the blanks
            // before it where they are cheaper to reach: just after the
            // run before, on a tab stop, at the row's start.
            struct Start {
                int column;
                int coveredTo;
                std::size_t bytes;
            };
            std::vector<Start> starts{{firstColumn, firstColumn - 1, 0}};
            for (int column = firstColumn - 1; column > previousLast && column >= 1; --column) {
                if (erasableReach(row, column) < firstColumn) break;
                if (column == previousLast + 1 || column == 1 || (kind_.tabs && column % 8 == 1)) {
                    starts.push_back({column, column - 1, 0});
                }
            }
            // Erasing to the row's start covers everything up to the column
            // it is sent from.
            if (first == 0 && kind_.erasesToRowStart) {
                const int reach = erasableReach(row, 1);
                for (int column = firstColumn; column <= reach; ++column) {
                    if (column == firstColumn || column == reach || (kind_.tabs && column % 8 == 1)) {
                        starts.push_back({column, column, eraseToRowStartBytes});
                    }
                }
            }
            std::vector<std::vector<std::size_t>> done;
            for (const Start& start : starts) done.push_back(stretchBytes(row, start.column, start.coveredTo, start.bytes));
            for (std::size_t last = first; last < count; ++last) {
                const int lastColumn = runs[last].last;
                std::size_t cheapest = never;
                for (std::size_t i = 0; i < starts.size(); ++i) {
                    const std::size_t cells = done[i][slot(lastColumn)];
                    if (cells >= never || cells >= cheapest) continue;
                    const int spanFirst = starts[i].coveredTo >= starts[i].column ? 1 : std::min(starts[i].column, firstColumn);
                    cheapest = std::min(cheapest, cells + entryBytes(row, starts[i].column, spanFirst, lastColumn));
                }
                best[last + 1] = std::min(best[last + 1], best[first] + cheapest);
            }
        }
        return best[count];
    }

    const TerminalPicture& before_;
    const TerminalPicture& after_;
    const TerminalKind& kind_;
    const Moves& moves_;
    int rows_;
    int columns_;
    std::vector<std::vector<Run>> runs_;
    // Where the cursor may be before any stretch: where it began, or where
    // an erase of the frame left it.
    std::vector<Place> fixed_;
    // Where a stretch may leave it: the end of each run, or where an erase
    // of it may start.
    std::vector<Place> ends_;
};

// The whole frame as `changes` reckons it, the pen first as in `before`.
std::size_t frameBytes(const Changes& changes, const TerminalPicture& before, const TerminalPicture& after,
                       const TerminalKind& kind, std::vector<PenNeed> needs) {
    for (const PenNeed& need : changes.needs()) addNeed(needs, need);
    std::size_t bytes = penBytes(before.pen, needs, kind) + changes.cellBytes();
    if (after.cursorShown) bytes += changes.reachBytes({after.cursorRow, after.cursorColumn, false});
    return bytes;
}

// The background most blanks from a row on have: the best to erase in.
int commonestBlankBackground(const TerminalPicture& after, int fromRow) {
    std::vector<std::pair<int, int>> counts;
    for (int row = fromRow; row <= after.rows(); ++row) {
        for (int column = 1; column <= after.columns; ++column) {
            const ShownCell& cell = after.at(row, column);
            if (cell.character != ' ') continue;
            auto known = std::find_if(counts.begin(), counts.end(),
                                      [&](const auto& count) { return count.first == cell.pen.background; });
            if (known == counts.end()) {
                counts.emplace_back(cell.pen.background, 1);
            } else {
                ++known->second;
            }
        }
    }
    if (counts.empty()) return -1;
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The least that writing every cell from a row on that an erase in
// `background` does not leave can cost, moves not counted.
std::size_t writingBelow(const TerminalPicture& after, const TerminalKind& kind, int fromRow, int background) {
    std::size_t bytes = 0;
    for (int row = fromRow; row <= after.rows(); ++row) {
        for (int column = 1; column <= after.columns;) {
            const ShownCell& cell = after.at(row, column);
            const bool erased = cell.character == ' ' && cell.pen.background == background && !(cell.pen.attributes & Pen::Reverse);
            int end = column;
            while (end < after.columns && looksAlike(after.at(row, end + 1), cell)) ++end;
            if (!erased) {
                const std::size_t length = static_cast<std::size_t>(end - column + 1);
                bytes += kind.repeatsCharacter && length > 1 ? std::min(length, 1 + counted(end - column)) : length;
            }
            column = end + 1;
        }
    }
    return bytes;
}

// Erasing everything from the first column of `fromRow` on, then the rest;
// nothing where that cannot be less than `atMost`.
std::size_t bytesAfterErasing(const TerminalPicture& before, const TerminalPicture& after, const TerminalKind& kind,
                              int fromRow, std::size_t atMost) {
    const int background = kind.backColourErase ? commonestBlankBackground(after, fromRow) : -1;
    if (eraseBelowBytes + writingBelow(after, kind, fromRow, background) >= atMost) return never;
    if (fromRow > 1 && !kind.erasesBelow) return never;
    TerminalPicture erased = before;
    for (int row = fromRow; row <= erased.rows(); ++row) {
        for (int column = 1; column <= erased.columns; ++column) erased.at(row, column) = ShownCell{' ', Pen{-1, background}};
    }
    const Place start{before.cursorRow, before.cursorColumn, before.cursorPastRowEnd};
    Changes changes(erased, after, kind, {start});
    std::size_t eraseBytes = fromRow == 1 ? eraseScreenBytes : never;
    if (kind.erasesBelow) {
        const int nowhere = after.columns + 2;
        eraseBytes = std::min(eraseBytes, eraseBelowBytes + changes.entryBytes(fromRow, 1, nowhere, nowhere));
    }
    changes.startAlsoFrom({fromRow, 1, false});
    std::vector<PenNeed> needs;
    if (kind.backColourErase) needs.push_back({Pen{-1, background}, true});
    return eraseBytes + frameBytes(changes, erased, after, kind, needs);
}

}  // namespace

std::size_t digits(int number) { return std::to_string(number).size(); }

bool looksAlike(const ShownCell& a, const ShownCell& b) {
    if (a.character != b.character || a.pen.background != b.pen.background) return false;
    if ((a.pen.attributes & Pen::Reverse) != (b.pen.attributes & Pen::Reverse)) return false;
    return a.character == ' ' || (a.pen.foreground == b.pen.foreground && a.pen.attributes == b.pen.attributes);
}

TerminalPicture TerminalPicture::of(const pty::XtermModel& model) {
    TerminalPicture picture;
    picture.cells = model.cells();
    picture.columns = model.columns();
    picture.cursorRow = model.cursorRow();
    picture.cursorColumn = model.cursorColumn();
    picture.cursorPastRowEnd = model.pendingWrap();
    picture.cursorShown = model.cursorShown();
    picture.cursorStyle = model.cursorStyle();
    picture.cursorColour = model.cursorColour();
    picture.bells = model.bells();
    picture.pen = model.pen();
    return picture;
}

std::size_t leastBytes(const TerminalPicture& before, const TerminalPicture& after, const TerminalKind& kind) {
    const Place start{before.cursorRow, before.cursorColumn, before.cursorPastRowEnd};
    std::size_t bytes = frameBytes(Changes(before, after, kind, {start}), before, after, kind, {});
    for (int row = 1; row <= after.rows(); ++row) {
        bytes = std::min(bytes, bytesAfterErasing(before, after, kind, row, bytes));
    }

    if (before.cursorShown != after.cursorShown) bytes += cursorVisibilityBytes;
    if (after.cursorShown && before.cursorStyle != after.cursorStyle) bytes += cursorShapeBytes;
    if (after.cursorShown && before.cursorColour != after.cursorColour) bytes += cursorColourBytes(after.cursorColour);
    bytes += static_cast<std::size_t>(after.bells - before.bells);
    return bytes;
}

}  // namespace trellis::bench
