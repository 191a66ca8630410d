#include "output_bound.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace trellis::bench {

namespace {

using pty::Pen;
using pty::ShownCell;

constexpr std::size_t eraseToRowEndBytes = 3;
constexpr std::size_t eraseScreenBytes = 4;
constexpr std::size_t cursorVisibilityBytes = 6;
constexpr std::size_t cursorShapeBytes = 5;

struct Place {
    int row = 1;
    int column = 1;
    bool pastRowEnd = false;
};

struct Run {
    int row = 1;
    int first = 1;
    int last = 1;
};

std::size_t repeatBytes(int repeats) { return countedSequenceBytes(repeats); }

// Each stretch of one character in one colour: written, or its first
// character and a repeat.
std::size_t textBytes(const TerminalPicture& after, int row, int first, int last, const TerminalKind& kind) {
    std::size_t bytes = 0;
    for (int column = first; column <= last;) {
        int end = column;
        while (end < last && looksAlike(after.at(row, end + 1), after.at(row, column))) ++end;
        const auto length = static_cast<std::size_t>(end - column + 1);
        bytes += kind.repeatsCharacter && length > 1 ? std::min(length, 1 + repeatBytes(end - column)) : length;
        column = end + 1;
    }
    return bytes;
}

// The run written, or written up to a column from which the rest of the
// row is blank in one background and erased.
std::size_t runBytes(const TerminalPicture& after, const Run& run, const TerminalKind& kind) {
    std::size_t best = textBytes(after, run.row, run.first, run.last, kind);
    const int columns = after.columns;
    const int background = after.at(run.row, columns).pen.background;
    int blankFrom = columns + 1;
    while (blankFrom > run.first && after.at(run.row, blankFrom - 1).character == ' ' &&
           after.at(run.row, blankFrom - 1).pen.background == background) {
        --blankFrom;
    }
    // Without back colour erase an erase leaves the terminal's own colours.
    const bool erasable = kind.backColourErase || background == -1;
    if (blankFrom <= run.last && erasable) {
        const std::size_t before = blankFrom > run.first ? textBytes(after, run.row, run.first, blankFrom - 1, kind) : 0;
        best = std::min(best, before + eraseToRowEndBytes);
    }
    return best;
}

std::size_t colourBytes(int colour) {
    if (colour < 16) return 2;
    if (colour < 256) return 5 + digits(colour);
    return 5 + digits(colour >> 16 & 255) + 1 + digits(colour >> 8 & 255) + 1 + digits(colour & 255);
}

// One graphic rendition from one pen to another: the components that
// differ, or reverse video where one is the other swapped.
std::size_t penChangeBytes(const Pen& from, const Pen& to, bool backgroundOnly, const TerminalKind& kind) {
    const bool foregroundDiffers = !backgroundOnly && from.foreground != to.foreground;
    const bool backgroundDiffers = from.background != to.background;
    if (!foregroundDiffers && !backgroundDiffers) return 0;
    std::size_t bytes = 3 + (foregroundDiffers ? colourBytes(to.foreground) : 0) +
                        (backgroundDiffers ? colourBytes(to.background) : 0) +
                        (foregroundDiffers && backgroundDiffers ? 1 : 0);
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

void addNeed(std::vector<PenNeed>& needs, const ShownCell& cell) {
    const PenNeed need{cell.pen, cell.character == ' '};
    for (const PenNeed& known : needs) {
        if (known.backgroundOnly == need.backgroundOnly && known.pen.background == need.pen.background &&
            (need.backgroundOnly || known.pen.foreground == need.pen.foreground)) {
            return;
        }
    }
    needs.push_back(need);
}

std::size_t changeBytes(const TerminalPicture& before, const TerminalPicture& after, const TerminalKind& kind,
                        std::vector<PenNeed> needs) {
    const int rows = static_cast<int>(after.cells.size()) / after.columns;
    std::vector<Run> runs;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= after.columns; ++column) {
            if (looksAlike(before.at(row, column), after.at(row, column))) continue;
            addNeed(needs, after.at(row, column));
            if (!runs.empty() && runs.back().row == row && runs.back().last == column - 1) {
                runs.back().last = column;
            } else {
                runs.push_back({row, column, column});
            }
        }
    }
    std::vector<Place> sources{{before.cursorRow, before.cursorColumn, before.cursorPastRowEnd}};
    for (const Run& run : runs) sources.push_back({run.row, run.last + 1, run.last == after.columns});
    const auto always = [](int, int, int) { return true; };
    const auto cheapestReach = [&](int row, int column, std::size_t exceptSource) {
        std::size_t best = std::numeric_limits<std::size_t>::max();
        for (std::size_t source = 0; source < sources.size(); ++source) {
            if (source == exceptSource) continue;
            const Place& from = sources[source];
            best = std::min(best, cheapestMove(from.row, std::min(from.column, after.columns), from.pastRowEnd, row,
                                               column, always));
        }
        return best;
    };

    std::size_t bytes = penBytes(before.pen, needs, kind);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        bytes += runBytes(after, runs[i], kind) + cheapestReach(runs[i].row, runs[i].first, i + 1);
    }
    if (after.cursorShown && (!runs.empty() || before.cursorRow != after.cursorRow ||
                              before.cursorColumn != after.cursorColumn || before.cursorPastRowEnd)) {
        bytes += cheapestReach(after.cursorRow, after.cursorColumn, sources.size());
    }
    return bytes;
}

// The background most blanks of the frame have: the best to erase in.
int commonestBlankBackground(const TerminalPicture& after) {
    std::vector<std::pair<int, int>> counts;
    for (const ShownCell& cell : after.cells) {
        if (cell.character != ' ') continue;
        auto known = std::find_if(counts.begin(), counts.end(),
                                  [&](const auto& count) { return count.first == cell.pen.background; });
        if (known == counts.end()) {
            counts.emplace_back(cell.pen.background, 1);
        } else {
            ++known->second;
        }
    }
    if (counts.empty()) return -1;
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

}  // namespace

std::size_t digits(int number) { return std::to_string(number).size(); }

bool looksAlike(const ShownCell& a, const ShownCell& b) {
    if (a.character != b.character || a.pen.background != b.pen.background) return false;
    return a.character == ' ' || a.pen.foreground == b.pen.foreground;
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
    picture.bells = model.bells();
    picture.pen = model.pen();
    return picture;
}

std::size_t leastBytes(const TerminalPicture& before, const TerminalPicture& after, const TerminalKind& kind) {
    std::size_t bytes = changeBytes(before, after, kind, {});

    TerminalPicture erased = before;
    const int background = kind.backColourErase ? commonestBlankBackground(after) : -1;
    for (ShownCell& cell : erased.cells) cell = ShownCell{' ', Pen{-1, background}};
    const PenNeed erasing{Pen{-1, background}, true};
    const std::vector<PenNeed> erasingNeeds = background == -1 ? std::vector<PenNeed>{} : std::vector<PenNeed>{erasing};
    bytes = std::min(bytes, eraseScreenBytes + changeBytes(erased, after, kind, erasingNeeds));

    if (before.cursorShown != after.cursorShown) bytes += cursorVisibilityBytes;
    if (after.cursorShown && before.cursorStyle != after.cursorStyle) bytes += cursorShapeBytes;
    bytes += static_cast<std::size_t>(after.bells - before.bells);
    return bytes;
}

}  // namespace trellis::bench
