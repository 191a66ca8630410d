#include "terminal/frame_renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "terminal/text_palette.h"

namespace trellis {

namespace {

constexpr std::string_view eraseScreen = "\x1b[2J";
constexpr std::string_view eraseToLineEnd = "\x1b[K";
constexpr std::string_view hideCursorCode = "\x1b[?25l";
constexpr std::string_view showCursorCode = "\x1b[?25h";

std::string decimal(int number) { return std::to_string(number); }

std::string controlSequence(std::string_view parameterText, char final) {
    std::string sequence = "\x1b[";
    sequence += parameterText;
    sequence += final;
    return sequence;
}

void keepShorter(std::string& best, std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
}

Colours coloursOf(const Cell& cell) { return {cell.foreground, cell.background}; }

// Control characters would move the terminal's cursor behind the program's
// back, and bytes above 126 are no characters of their own in the
// terminal's encoding; neither is ever part of a screen's text.
char displayable(char character) {
    const auto code = static_cast<unsigned char>(character);
    return code >= 32 && code < 127 ? character : '?';
}

int shownRows(TerminalSize size) { return std::min(size.rows, screenRows); }

CursorLook lookOf(CursorShape shape) {
    return shape.startScanLine > shape.stopScanLine / 2 ? CursorLook::Underline : CursorLook::Block;
}

// The text palette's cyan, which no screen uses itself.
constexpr std::uint8_t cyan = 3;

// The pairs that eight and sixteen colours send otherwise.
struct ColourSubstitute {
    Colours of;
    Colours sent;
};
constexpr std::array<ColourSubstitute, 2> fewColourSubstitutes{{
    {{colour::BrightWhite, colour::Brown}, {colour::Black, cyan}},
    {{colour::BrightWhite, colour::Blue}, {colour::LightGrey, colour::Black}},
}};

Colours withFewColours(Colours colours) {
    for (const ColourSubstitute& substitute : fewColourSubstitutes) {
        if (substitute.of == colours) return substitute.sent;
    }
    return colours;
}

// Without colours, the look the pair has with few colours: a background
// other than black as reverse video, a bright foreground as bold.
Colours lookWithoutColours(Colours colours) {
    const Colours sent = withFewColours(colours);
    return {sent.foreground >= 8 ? colour::BrightWhite : terminalsOwnColour,
            sent.background != colour::Black ? colour::LightGrey : terminalsOwnColour};
}

// Whether a foreground is that of a pair eight and sixteen colours send
// otherwise: the cells of any other go out as they are.
constexpr bool substitutedForeground(std::uint8_t foreground) {
    for (const ColourSubstitute& substitute : fewColourSubstitutes) {
        if (substitute.of.foreground == foreground) return true;
    }
    return false;
}

// Whether any byte of the row is the foreground of a substituted pair:
// looked for all at once, as most rows have none.
bool mayHaveSubstitutedForeground(const std::array<Cell, screenColumns>& row) {
    const void* bytes = row.data();
    for (const ColourSubstitute& substitute : fewColourSubstitutes) {
        if (std::memchr(bytes, substitute.of.foreground, sizeof row) != nullptr) return true;
    }
    return false;
}

// A frame as the terminal is sent its colours: the screens' own where the
// terminal shows them all or where no cell needs another pair, else a copy
// in `sent` with the pairs it cannot show replaced.
const ScreenGrid& inTerminalColours(const ScreenGrid& frame, ColourDepth depth, std::optional<ScreenGrid>& sent) {
    if (depth == ColourDepth::Indexed256 || depth == ColourDepth::Direct) return frame;
    for (std::size_t row = 0; row < frame.cells.size(); ++row) {
        if (depth != ColourDepth::None && !mayHaveSubstitutedForeground(frame.cells[row])) continue;
        for (std::size_t column = 0; column < frame.cells[row].size(); ++column) {
            const Cell& cell = frame.cells[row][column];
            if (depth != ColourDepth::None && !substitutedForeground(cell.foreground)) continue;
            const Colours colours = terminalColours(depth, coloursOf(cell));
            if (colours == coloursOf(cell)) continue;
            if (!sent) sent = frame;
            Cell& changed = sent->cells[row][column];
            changed.foreground = colours.foreground;
            changed.background = colours.background;
        }
    }
    return sent ? *sent : frame;
}

// The graphic rendition parameters that choose a palette colour, `base` 30
// for the foreground and 40 for the background. With eight colours a
// bright foreground is its dark colour made bold; without colours there
// are none.
std::string colourParameters(ColourDepth depth, int base, std::uint8_t number) {
    if (depth == ColourDepth::None) return {};
    if (number == terminalsOwnColour) return decimal(base + 9);
    const std::size_t palette = number & 15u;
    switch (depth) {
    case ColourDepth::Direct: {
        const Rgb rgb = textPalette[palette];
        return decimal(base + 8) + ";2;" + decimal(rgb.red) + ';' + decimal(rgb.green) + ';' + decimal(rgb.blue);
    }
    case ColourDepth::Indexed256:
        return decimal(base + 8) + ";5;" + decimal(indexedTextPalette[palette]);
    case ColourDepth::Sixteen:
        return decimal(base + (palette >= 8 ? 60 : 0) + terminalColourOrder[palette & 7]);
    case ColourDepth::Eight:
    case ColourDepth::None:
        break;
    }
    return decimal(base + terminalColourOrder[palette & 7]);
}

// What the terminal is sent for a pen: reverse video swaps the two.
std::uint8_t sentForeground(const Pen& pen) { return pen.reverse ? pen.colours.background : pen.colours.foreground; }
std::uint8_t sentBackground(const Pen& pen) { return pen.reverse ? pen.colours.foreground : pen.colours.background; }

bool bold(ColourDepth depth, const Pen& pen) {
    const std::uint8_t foreground = sentForeground(pen);
    const bool boldBrightens = depth == ColourDepth::Eight || depth == ColourDepth::None;
    return boldBrightens && foreground >= 8 && foreground != terminalsOwnColour;
}

// Without colours a pair's background says whether it is reverse video.
bool reversed(ColourDepth depth, const Pen& pen) {
    if (depth == ColourDepth::None) return pen.colours.background != terminalsOwnColour;
    return pen.reverse;
}

// Eight colours have no bright background, and bold would brighten the
// wrong one of a swapped pair; without colours there is nothing to swap.
bool canReverse(ColourDepth depth, Colours colours) {
    if (depth == ColourDepth::None) return false;
    return depth != ColourDepth::Eight || (colours.foreground < 8 && colours.background < 8);
}

std::string joined(const std::vector<std::string>& parameters) {
    std::string text;
    for (const std::string& parameter : parameters) {
        if (!text.empty()) text += ';';
        text += parameter;
    }
    return text;
}

// From a reset: whatever ran before may have left bold, reverse or
// underline on, so an unknown pen is always reset.
std::string renditionFromReset(ColourDepth depth, const Pen& to) {
    std::vector<std::string> parameters{"0"};
    if (bold(depth, to)) parameters.emplace_back("1");
    if (reversed(depth, to)) parameters.emplace_back("7");
    if (depth == ColourDepth::None) return joined(parameters);
    if (sentForeground(to) != terminalsOwnColour) parameters.push_back(colourParameters(depth, 30, sentForeground(to)));
    if (sentBackground(to) != terminalsOwnColour) parameters.push_back(colourParameters(depth, 40, sentBackground(to)));
    return joined(parameters);
}

// Only what differs, attributes taken off one by one.
std::string renditionSteps(ColourDepth depth, const Pen& from, const Pen& to) {
    std::vector<std::string> parameters;
    if (bold(depth, from) != bold(depth, to)) parameters.emplace_back(bold(depth, to) ? "1" : "22");
    if (reversed(depth, from) != reversed(depth, to)) parameters.emplace_back(reversed(depth, to) ? "7" : "27");
    if (depth == ColourDepth::None) return joined(parameters);
    const std::string foreground = colourParameters(depth, 30, sentForeground(to));
    if (colourParameters(depth, 30, sentForeground(from)) != foreground) parameters.push_back(foreground);
    const std::string background = colourParameters(depth, 40, sentBackground(to));
    if (colourParameters(depth, 40, sentBackground(from)) != background) parameters.push_back(background);
    return joined(parameters);
}

std::string renditionChange(ColourDepth depth, const std::optional<Pen>& from, const Pen& to) {
    std::string best = renditionFromReset(depth, to);
    if (from) keepShorter(best, renditionSteps(depth, *from, to));
    return controlSequence(best, 'm');
}

// One frame being brought onto the terminal; `terminal.shown` is engaged
// while it paints.
struct Paint {
    const ScreenGrid& frame;
    TerminalState& terminal;
    std::string bytes;
    int penChanges = 0;
    std::size_t penBytes = 0;
    // Pen changes between one cell and the next with no move between.
    int penChangesInPlace = 0;
    // Per row, the first column from which the frame is one blank to the
    // row's end (81 where it is not), worked out when first asked (0).
    std::array<int, screenRows + 1> blankTailFrom{};

    ScreenGrid& shown() { return *terminal.shown; }
    const TerminalCapabilities& can() const { return terminal.capabilities; }
};

int blankTail(Paint& paint, int row) {
    int& from = paint.blankTailFrom[static_cast<std::size_t>(row)];
    if (from != 0) return from;
    const Cell& last = paint.frame.at(row, screenColumns);
    from = last.character == ' ' ? screenColumns : screenColumns + 1;
    while (from > 1 && from <= screenColumns && paint.frame.at(row, from - 1) == last) --from;
    return from;
}

// Where a row differs from what the terminal shows, first and last column;
// painting only ever narrows it.
struct Extent {
    int first = screenColumns + 1;
    int last = 0;
};

std::array<Extent, screenRows + 1> changedExtents(Paint& paint, int rows) {
    std::array<Extent, screenRows + 1> extents{};
    const ScreenGrid& shown = paint.shown();
    for (int row = 1; row <= rows; ++row) {
        Extent& extent = extents[static_cast<std::size_t>(row)];
        const auto& wanted = paint.frame.cells[static_cast<std::size_t>(row - 1)];
        const auto& now = shown.cells[static_cast<std::size_t>(row - 1)];
        if (wanted == now) continue;
        for (int column = 1; column <= screenColumns; ++column) {
            if (wanted[static_cast<std::size_t>(column - 1)] == now[static_cast<std::size_t>(column - 1)]) continue;
            extent.first = std::min(extent.first, column);
            extent.last = column;
        }
    }
    return extents;
}

enum class Swapping { Allowed, Not };

struct PenChange {
    std::string bytes;
    Pen pen;
};

// Swapping the pen's colours is taken where it is the shorter change;
// erasing wants the colours as they are, for terminals differ in what
// they erase with under reverse video.
PenChange penChange(const Paint& paint, Colours wanted, Swapping swapping) {
    const std::optional<Pen>& pen = paint.terminal.pen;
    if (pen && pen->colours == wanted && !(pen->reverse && swapping == Swapping::Not)) return {{}, *pen};
    const ColourDepth depth = paint.can().colours;
    PenChange best{renditionChange(depth, pen, Pen{wanted, false}), Pen{wanted, false}};
    if (swapping == Swapping::Allowed && paint.can().reverseVideo && canReverse(depth, wanted)) {
        const Pen swapped{wanted, true};
        std::string swappedBytes = renditionChange(depth, pen, swapped);
        if (swappedBytes.size() < best.bytes.size()) best = {std::move(swappedBytes), swapped};
    }
    return best;
}

void usePen(Paint& paint, Colours wanted, Swapping swapping = Swapping::Allowed) {
    PenChange change = penChange(paint, wanted, swapping);
    if (change.bytes.empty()) return;
    paint.bytes += change.bytes;
    paint.penBytes += change.bytes.size();
    paint.terminal.pen = change.pen;
    ++paint.penChanges;
}

// A count of one goes without saying.
std::size_t digitCount(int number) { return number >= 100 ? 3 : number >= 10 ? 2 : 1; }
std::size_t countedBytes(int count) { return count == 1 ? 3 : 3 + digitCount(count); }

// ESC [, the numbers given, the final character: written straight onto
// the bytes, as moves are many and small.
void appendNumber(std::string& bytes, int number) {
    char digits[8];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && length < 8);
    while (length > 0) bytes += digits[--length];
}

// A count or a place of one goes without saying.
void appendSequence(std::string& bytes, int count, char final) {
    bytes += "\x1b[";
    if (count != 1) appendNumber(bytes, count);
    bytes += final;
}

void appendCursorPosition(std::string& bytes, CellPosition to) {
    bytes += "\x1b[";
    if (to.row != 1 || to.column != 1) appendNumber(bytes, to.row);
    if (to.column != 1) {
        bytes += ';';
        appendNumber(bytes, to.column);
    }
    bytes += 'H';
}

std::size_t cursorPositionBytes(CellPosition to) {
    if (to.row == 1 && to.column == 1) return 3;
    return 3 + digitCount(to.row) + (to.column == 1 ? 0 : 1 + digitCount(to.column));
}

// One way of moving the cursor, as its steps and their cost: weighed in
// numbers, and written out only once chosen.
enum class Step : std::uint8_t {
    CarriageReturn,  // CR
    Tab,             // HT, `count` times
    Rewrite,         // the `count` cells from the cursor written again
    Right,           // CUF
    Left,            // CUB
    Backspace,       // BS, `count` times
    ToColumn,        // CHA, to column `count`
    LineFeed,        // LF, `count` times
    Down,            // CUD
    Up,              // CUU
    ToRow,           // VPA, to row `count`
    ToPlace,         // CUP
};

// Small enough to copy freely: every count is a column, a row or less.
struct Move {
    struct Part {
        Step step;
        std::uint8_t count;
    };
    std::array<Part, 4> parts{};
    std::uint8_t length = 0;
    std::uint32_t bytes = 0;

    static Move none() { return {}; }
    static Move impossible() {
        Move move;
        move.bytes = 1u << 30;
        return move;
    }

    Move then(Step step, int count, std::size_t stepBytes) const {
        Move next = *this;
        next.parts[next.length++] = {step, static_cast<std::uint8_t>(count)};
        next.bytes += static_cast<std::uint32_t>(stepBytes);
        return next;
    }
    Move then(const Move& more) const {
        Move next = *this;
        for (std::uint8_t part = 0; part < more.length; ++part) next.parts[next.length++] = more.parts[part];
        next.bytes += more.bytes;
        return next;
    }
};

void keepCheaper(Move& best, const Move& candidate) {
    if (candidate.bytes < best.bytes) best = candidate;
}

// The tab stops a terminal starts with: every 8 columns, and its last
// column, which is the screens' last only where it is as wide.
constexpr int tabWidth = 8;
int nextTabStop(const Paint& paint, int column) {
    return std::min((column - 1) / tabWidth * tabWidth + tabWidth + 1, paint.terminal.size.columns);
}

// Moving right over cells can be done by writing them again as they stand,
// where they are in the pen's colours.
bool rewritable(const Paint& paint, int row, int fromColumn, int toColumn) {
    if (!paint.terminal.pen) return false;
    const Colours pen = paint.terminal.pen->colours;
    const ScreenGrid& shown = *paint.terminal.shown;
    for (int column = fromColumn; column < toColumn; ++column) {
        if (coloursOf(shown.at(row, column)) != pen) return false;
    }
    return true;
}

// Right along a row without tabs: a count, or the cells written again.
Move rightward(const Paint& paint, int row, int fromColumn, int toColumn, Move base) {
    const int distance = toColumn - fromColumn;
    if (distance == 0) return base;
    Move best = base.then(Step::Right, distance, countedBytes(distance));
    if (static_cast<std::size_t>(distance) < best.bytes - base.bytes && rewritable(paint, row, fromColumn, toColumn)) {
        best = base.then(Step::Rewrite, distance, static_cast<std::size_t>(distance));
    }
    return best;
}

Move leftward(int distance, Move base) {
    if (distance == 0) return base;
    if (static_cast<std::size_t>(distance) <= countedBytes(distance)) {
        return base.then(Step::Backspace, distance, static_cast<std::size_t>(distance));
    }
    return base.then(Step::Left, distance, countedBytes(distance));
}

// Along a row, the row kept: the column given where the terminal moves to
// one, counted moves, backspaces, cells written again, tabs, a carriage
// return and what follows it. Without a move to a column, a move to the
// place itself is weighed with the rest by the caller.
Move horizontalMove(const Paint& paint, int row, int fromColumn, int toColumn, bool withoutCarriageReturn = false) {
    if (fromColumn == toColumn) return Move::none();
    Move best = paint.can().movesToColumn
                    ? Move::none().then(Step::ToColumn, toColumn, countedBytes(toColumn))
                    : Move::impossible();
    if (toColumn > fromColumn) {
        keepCheaper(best, rightward(paint, row, fromColumn, toColumn, Move::none()));
        if (paint.can().tabs) {
            int tabs = 0;
            int stop = fromColumn;
            while (stop < toColumn && nextTabStop(paint, stop) <= toColumn) {
                stop = nextTabStop(paint, stop);
                ++tabs;
            }
            if (tabs > 0) {
                keepCheaper(best, rightward(paint, row, stop, toColumn,
                                            Move::none().then(Step::Tab, tabs, static_cast<std::size_t>(tabs))));
            }
            const int beyond = nextTabStop(paint, stop);
            if (stop < toColumn && beyond <= screenColumns) {
                keepCheaper(best, leftward(beyond - toColumn, Move::none().then(Step::Tab, tabs + 1,
                                                                                 static_cast<std::size_t>(tabs + 1))));
            }
        }
    } else {
        keepCheaper(best, leftward(fromColumn - toColumn, Move::none()));
        if (fromColumn - toColumn > 1 && !withoutCarriageReturn) {
            const Move carriageReturn = Move::none().then(Step::CarriageReturn, 1, 1);
            keepCheaper(best, carriageReturn.then(horizontalMove(paint, row, 1, toColumn, true)));
        }
    }
    return best;
}

// Up or down a column. Raw mode leaves a line feed a line feed, without
// the carriage return the terminal driver would otherwise add. Without a
// move to a row, the steps it takes are the only way.
Move verticalMove(const Paint& paint, int fromRow, int toRow) {
    if (fromRow == toRow) return Move::none();
    Move best = paint.can().movesToRow ? Move::none().then(Step::ToRow, toRow, countedBytes(toRow))
                                       : Move::impossible();
    if (toRow > fromRow) {
        const int distance = toRow - fromRow;
        keepCheaper(best, Move::none().then(Step::LineFeed, distance, static_cast<std::size_t>(distance)));
        keepCheaper(best, Move::none().then(Step::Down, distance, countedBytes(distance)));
    } else {
        keepCheaper(best, Move::none().then(Step::Up, fromRow - toRow, countedBytes(fromRow - toRow)));
    }
    return best;
}

// The shortest of an absolute move, a carriage return and what follows it,
// and a move along the row and one along the column in either order.
Move cheapestMove(const Paint& paint, CellPosition to) {
    const std::optional<CellPosition> at = paint.terminal.cursorAt;
    if (at == to) return Move::none();
    Move best = Move::none().then(Step::ToPlace, 0, cursorPositionBytes(to));
    if (!at) return best;
    const Move vertical = verticalMove(paint, at->row, to.row);
    // Each way is weighed only where its least could still beat the best.
    if (vertical.bytes + 1 + (to.column > 1 ? 1 : 0) < best.bytes) {
        keepCheaper(best, Move::none().then(Step::CarriageReturn, 1, 1).then(vertical).then(
                              horizontalMove(paint, to.row, 1, to.column, true)));
    }
    // A carriage return on the way is weighed above already; along the row
    // first differs only where the cells passed over are written again.
    if (at->column <= screenColumns && vertical.bytes + (to.column != at->column ? 1 : 0) < best.bytes) {
        keepCheaper(best, vertical.then(horizontalMove(paint, to.row, at->column, to.column, true)));
        const int distance = to.column - at->column;
        if (at->row != to.row && distance > 0 && static_cast<std::size_t>(distance) < countedBytes(distance)) {
            keepCheaper(best, horizontalMove(paint, at->row, at->column, to.column, true).then(vertical));
        }
    }
    return best;
}

void repeated(std::string& bytes, char character, int count) { bytes.append(static_cast<std::size_t>(count), character); }

// Writes the move out, the cells written again as the terminal shows them.
void sendMove(Paint& paint, const Move& move, CellPosition to) {
    CellPosition at = paint.terminal.cursorAt.value_or(to);
    std::string& bytes = paint.bytes;
    for (int index = 0; index < move.length; ++index) {
        const Move::Part part = move.parts[static_cast<std::size_t>(index)];
        switch (part.step) {
        case Step::CarriageReturn:
            bytes += '\r';
            at.column = 1;
            break;
        case Step::Tab:
            repeated(bytes, '\t', part.count);
            for (int tab = 0; tab < part.count; ++tab) at.column = nextTabStop(paint, at.column);
            break;
        case Step::Rewrite:
            for (int column = at.column; column < at.column + part.count; ++column) {
                bytes += displayable(paint.shown().at(at.row, column).character);
            }
            at.column += part.count;
            break;
        case Step::Right:
            appendSequence(bytes, part.count, 'C');
            at.column += part.count;
            break;
        case Step::Left:
            appendSequence(bytes, part.count, 'D');
            at.column -= part.count;
            break;
        case Step::Backspace:
            repeated(bytes, '\b', part.count);
            at.column -= part.count;
            break;
        case Step::ToColumn:
            appendSequence(bytes, part.count, 'G');
            at.column = part.count;
            break;
        case Step::LineFeed:
            repeated(bytes, '\n', part.count);
            at.row += part.count;
            break;
        case Step::Down:
            appendSequence(bytes, part.count, 'B');
            at.row += part.count;
            break;
        case Step::Up:
            appendSequence(bytes, part.count, 'A');
            at.row -= part.count;
            break;
        case Step::ToRow:
            appendSequence(bytes, part.count, 'd');
            at.row = part.count;
            break;
        case Step::ToPlace:
            appendCursorPosition(bytes, to);
            at = to;
            break;
        }
    }
}

void moveCursor(Paint& paint, CellPosition to) {
    if (paint.terminal.cursorAt == to) return;
    sendMove(paint, cheapestMove(paint, to), to);
    paint.terminal.cursorAt = to;
}

// After the last column the cursor waits past the row's end.
void stepPast(Paint& paint, CellPosition at) { paint.terminal.cursorAt = CellPosition{at.row, at.column + 1}; }

void putCell(Paint& paint, CellPosition at, Cell cell) {
    const bool inPlace = paint.terminal.cursorAt == at;
    if (!inPlace) moveCursor(paint, at);
    const std::optional<Pen>& pen = paint.terminal.pen;
    if (!pen || pen->colours != coloursOf(cell)) {
        usePen(paint, coloursOf(cell));
        if (inPlace) ++paint.penChangesInPlace;
    }
    paint.bytes += displayable(cell.character);
    paint.shown().at(at.row, at.column) = cell;
    stepPast(paint, at);
}

// Writing `count` cells of one character: one by one, or the first and a
// repeat of it where the terminal repeats and that is shorter.
std::size_t runBytes(const Paint& paint, int count) {
    const auto oneByOne = static_cast<std::size_t>(count);
    if (!paint.can().repeatsCharacter || count < 2) return oneByOne;
    return std::min(oneByOne, 1 + countedBytes(count - 1));
}

// The last column a repeat of the cell at `column` should reach: the last
// changed one of the cells just like it that follow, where repeating is
// shorter than writing them all.
int repeatReach(Paint& paint, int row, int column) {
    if (!paint.can().repeatsCharacter) return column;
    const Cell& cell = paint.frame.at(row, column);
    int reach = column;
    for (int next = column + 1; next <= screenColumns && paint.frame.at(row, next) == cell; ++next) {
        if (paint.shown().at(row, next) != cell) reach = next;
    }
    const int cells = reach - column + 1;
    return runBytes(paint, cells) < static_cast<std::size_t>(cells) ? reach : column;
}

// Writes the changed cell at `column`, and the cells like it that a repeat
// covers; the column after what was written.
int putRun(Paint& paint, int row, int column) {
    const Cell& cell = paint.frame.at(row, column);
    const int reach = repeatReach(paint, row, column);
    putCell(paint, {row, column}, cell);
    if (reach > column) {
        appendSequence(paint.bytes, reach - column, 'b');
        for (int next = column + 1; next <= reach; ++next) paint.shown().at(row, next) = cell;
        stepPast(paint, {row, reach});
    }
    return reach + 1;
}

// The changed cells that follow the cursor in the pen's colours, short of
// where a repeat or an erase could serve, written as they are; the column
// after them.
int putPlainCells(Paint& paint, int row, int column, int last) {
    if (!paint.terminal.pen || paint.terminal.cursorAt != CellPosition{row, column}) return column;
    const Colours pen = paint.terminal.pen->colours;
    const int plainTo = std::min(last, blankTail(paint, row) - 1);
    const int first = column;
    const bool repeats = paint.can().repeatsCharacter;
    const auto& wanted = paint.frame.cells[static_cast<std::size_t>(row - 1)];
    auto& now = paint.shown().cells[static_cast<std::size_t>(row - 1)];
    const auto at = [](int column) { return static_cast<std::size_t>(column - 1); };
    for (; column <= plainTo; ++column) {
        const Cell& cell = wanted[at(column)];
        if (cell == now[at(column)] || coloursOf(cell) != pen) break;
        if (repeats && column < screenColumns && wanted[at(column + 1)] == cell) break;
    }
    if (column == first) return column;
    // Written all at once.
    std::string& bytes = paint.bytes;
    const std::size_t start = bytes.size();
    bytes.resize(start + static_cast<std::size_t>(column - first));
    for (int written = first; written < column; ++written) {
        bytes[start + static_cast<std::size_t>(written - first)] = displayable(wanted[at(written)].character);
        now[at(written)] = wanted[at(written)];
    }
    stepPast(paint, {row, column - 1});
    return column;
}

// Whether an erase leaves blanks in the pen's colours. Without colours an
// erase leaves plain blanks, as elsewhere without back colour erase: the
// attributes of a pen are no colours to erase in.
bool erasesInPen(const TerminalCapabilities& can) {
    return can.backColourErase && can.colours != ColourDepth::None;
}

// Whether an erase is sent in the colours of the blanks it leaves: where
// it erases in the pen's, and without colours, where only the plain pen
// is sure to leave plain blanks.
bool erasesInBlanksPen(const TerminalCapabilities& can) {
    return can.backColourErase || can.colours == ColourDepth::None;
}

// What an erase leaves: blanks in the pen's background where the terminal
// erases in it, in its own colours elsewhere.
std::optional<Cell> erasedAs(const TerminalCapabilities& can, const Cell& wanted) {
    if (wanted.character != ' ') return std::nullopt;
    if (erasesInPen(can)) return wanted;
    const Cell own{' ', terminalsOwnColour, terminalsOwnColour};
    return wanted == own ? std::optional<Cell>(own) : std::nullopt;
}

// An erase to the line end reaches the terminal's last column: on a
// terminal wider than the screens it also erases the cells past their last
// one, which are to keep the colours of the last clear. There it is used
// only for blanks in those colours, lest a status bar or a field run on to
// the terminal's edge.
bool erasingKeepsWhatLiesPastTheScreens(const Paint& paint, const Cell& blank) {
    return paint.terminal.size.columns <= screenColumns || coloursOf(blank) == paint.terminal.clearedIn;
}

// Erasing to the line end beats writing the blanks when the rest of the row
// becomes what an erase leaves and the erase, with the pen it needs, is
// shorter than writing up to the last cell that changes, in a repeat where
// the terminal has one.
bool erasingIsShorter(Paint& paint, int row, int fromColumn) {
    if (fromColumn < blankTail(paint, row)) return false;
    const Cell& wanted = paint.frame.at(row, fromColumn);
    const std::optional<Cell> blank = erasedAs(paint.can(), wanted);
    if (!blank || !erasingKeepsWhatLiesPastTheScreens(paint, *blank)) return false;
    int lastChange = fromColumn;
    for (int column = fromColumn; column <= screenColumns; ++column) {
        if (paint.frame.at(row, column) != *blank) return false;
        if (paint.shown().at(row, column) != *blank) lastChange = column;
    }
    std::size_t writing = runBytes(paint, lastChange - fromColumn + 1);
    writing += penChange(paint, coloursOf(wanted), Swapping::Allowed).bytes.size();
    std::size_t erasing = eraseToLineEnd.size();
    if (erasesInBlanksPen(paint.can())) erasing += penChange(paint, coloursOf(*blank), Swapping::Not).bytes.size();
    return erasing < writing;
}

void eraseRestOfRow(Paint& paint, int row, int fromColumn) {
    const Cell blank = paint.frame.at(row, fromColumn);
    moveCursor(paint, {row, fromColumn});
    if (erasesInBlanksPen(paint.can())) usePen(paint, coloursOf(blank), Swapping::Not);
    paint.bytes += eraseToLineEnd;
    for (int column = fromColumn; column <= screenColumns; ++column) paint.shown().at(row, column) = blank;
}

// The changed cells of a row within its extent, or only those in `only`
// colours.
void paintRow(Paint& paint, int row, Extent extent, std::optional<Colours> only = std::nullopt) {
    for (int column = extent.first; column <= extent.last;) {
        const Cell& wanted = paint.frame.at(row, column);
        if (wanted == paint.shown().at(row, column) || (only && coloursOf(wanted) != *only)) {
            ++column;
        } else if (erasingIsShorter(paint, row, column)) {
            eraseRestOfRow(paint, row, column);
            return;
        } else {
            column = putPlainCells(paint, row, putRun(paint, row, column), extent.last);
        }
    }
}

void hideCursorIfAsked(Paint& paint) {
    if (paint.frame.cursor.shown || paint.terminal.cursorShown == false) return;
    if (paint.terminal.capabilities.hidesCursor) paint.bytes += hideCursorCode;
    paint.terminal.cursorShown = false;
}

// The shape as the terminal's entry sets it; a terminal that cannot keeps
// its own.
void shapeCursor(Paint& paint, CursorShape shape) {
    const TerminalCapabilities& can = paint.can();
    const CursorLook look = lookOf(shape);
    if (can.underlineCursor.empty() || paint.terminal.cursorLook == look) return;
    paint.bytes += look == CursorLook::Underline ? can.underlineCursor : can.blockCursor;
    paint.terminal.cursorLook = look;
}

// Whether black stands out more than white from a cell's background.
bool lightBackground(std::uint8_t background) {
    if (background == terminalsOwnColour) return false;
    const double luminance = relativeLuminance(textPalette[background & 15u]);
    return (luminance + 0.05) / 0.05 > 1.05 / (luminance + 0.05);
}

// A cursor drawn in the terminal's own colour, light grey on a dark theme,
// would vanish on a light grey field: where the terminal can, the cursor
// takes a colour that stands out from the cell it is on. The cells without
// colours are in the terminal's own, which could be either.
void colourCursor(Paint& paint, CellPosition at) {
    const TerminalCapabilities& can = paint.can();
    if (can.darkCursor.empty() || can.colours == ColourDepth::None) return;
    const bool light = lightBackground(paint.shown().at(at.row, at.column).background);
    const CursorColour wanted = light ? CursorColour::Dark : CursorColour::Light;
    if (paint.terminal.cursorColour == wanted) return;
    paint.bytes += wanted == CursorColour::Dark ? can.darkCursor : can.lightCursor;
    paint.terminal.cursorColour = wanted;
}

// A hidden cursor is left wherever the painting ended; only a shown one is
// placed, shaped and coloured.
void placeCursor(Paint& paint) {
    const Cursor& cursor = paint.frame.cursor;
    if (!cursor.shown) return;
    const CellPosition at{std::min(cursor.row, shownRows(paint.terminal.size)), cursor.column};
    shapeCursor(paint, cursor.shape);
    colourCursor(paint, at);
    moveCursor(paint, at);
    if (paint.terminal.cursorShown != true) {
        if (paint.terminal.capabilities.hidesCursor) paint.bytes += showCursorCode;
        paint.terminal.cursorShown = true;
    }
}

using Extents = std::array<Extent, screenRows + 1>;

const Extent& extentOf(const Extents& extents, int row) { return extents[static_cast<std::size_t>(row)]; }

// The colours a key typed next is echoed in: those under a shown cursor.
std::optional<Colours> cursorColours(const Paint& paint) {
    const Cursor& cursor = paint.frame.cursor;
    if (!cursor.shown || cursor.row > shownRows(paint.terminal.size)) return std::nullopt;
    return coloursOf(paint.frame.at(cursor.row, cursor.column));
}

bool changesIn(Paint& paint, int row, const Extent& extent, Colours colours) {
    for (int column = extent.first; column <= extent.last; ++column) {
        const Cell& wanted = paint.frame.at(row, column);
        if (coloursOf(wanted) == colours && wanted != paint.shown().at(row, column)) return true;
    }
    return false;
}

// Row by row from the top, but so that the pen ends in the colours under
// the cursor: the rows after the last that changes cells in them go first.
void paintRowByRow(Paint& paint, const Extents& extents) {
    const int rows = shownRows(paint.terminal.size);
    int lastInCursorColours = rows;
    if (const std::optional<Colours> colours = cursorColours(paint)) {
        while (lastInCursorColours > 0 && !changesIn(paint, lastInCursorColours, extentOf(extents, lastInCursorColours), *colours)) {
            --lastInCursorColours;
        }
        if (lastInCursorColours == 0) lastInCursorColours = rows;
    }
    for (int row = lastInCursorColours + 1; row <= rows; ++row) paintRow(paint, row, extentOf(extents, row));
    for (int row = 1; row <= lastInCursorColours; ++row) paintRow(paint, row, extentOf(extents, row));
}

// What painting changes of the terminal's state, kept to paint the same
// frame another way.
struct Painted {
    ScreenGrid shown;
    std::optional<Pen> pen;
    std::optional<CellPosition> cursorAt;
};

Painted paintedOf(const TerminalState& terminal) { return {*terminal.shown, terminal.pen, terminal.cursorAt}; }

// The terminal as it was before a painting: what it showed, the pen and
// the cursor.
struct PaintStart {
    const ScreenGrid& shown;
    std::optional<Pen> pen;
    std::optional<CellPosition> cursorAt;
};

void restore(TerminalState& terminal, const PaintStart& start) {
    terminal.shown = start.shown;
    terminal.pen = start.pen;
    terminal.cursorAt = start.cursorAt;
}

void restore(TerminalState& terminal, Painted&& painted) {
    terminal.shown = painted.shown;
    terminal.pen = painted.pen;
    terminal.cursorAt = painted.cursorAt;
}

// The colours of the cells to change from the start, the pen's own first,
// then as they come row by row, those under the cursor last.
std::vector<Colours> coloursToPaint(const Paint& paint, const PaintStart& start, const Extents& extents) {
    std::vector<Colours> colours;
    if (start.pen) colours.push_back(start.pen->colours);
    const int rows = shownRows(paint.terminal.size);
    for (int row = 1; row <= rows; ++row) {
        const Extent& extent = extentOf(extents, row);
        for (int column = extent.first; column <= extent.last; ++column) {
            const Cell& wanted = paint.frame.at(row, column);
            if (wanted == start.shown.at(row, column)) continue;
            if (std::find(colours.begin(), colours.end(), coloursOf(wanted)) == colours.end()) {
                colours.push_back(coloursOf(wanted));
            }
        }
    }
    if (const std::optional<Colours> last = cursorColours(paint)) {
        const auto found = std::find(colours.begin(), colours.end(), *last);
        if (found != colours.end() && !(found == colours.begin() && colours.size() == 1)) {
            colours.erase(found);
            colours.push_back(*last);
        }
    }
    return colours;
}

// All the cells of one pair of colours, then those of the next: more
// moves, fewer colour changes.
void paintColourByColour(Paint& paint, const Extents& extents, const std::vector<Colours>& coloursInOrder) {
    const int rows = shownRows(paint.terminal.size);
    for (const Colours& colours : coloursInOrder) {
        for (int row = 1; row <= rows; ++row) {
            if (extentOf(extents, row).first <= extentOf(extents, row).last) paintRow(paint, row, extentOf(extents, row), colours);
        }
    }
}

// Painting one pair of colours at a time changes the pen once a pair, but
// each change row by row made between neighbouring cells becomes a move
// of at least this many bytes.
constexpr std::size_t leastMoveBetweenPairs = 2;

// Row by row, unless the colours change so often on the way that painting
// them one pair at a time is shorter. That is tried only where row by row
// changed the pen more often than the frame has pairs of colours to change
// to, and where the pen changes it would save, at their cost row by row,
// outweigh the moves it would add.
void paintFrame(Paint& paint, const PaintStart& start) {
    const Extents extents = changedExtents(paint, shownRows(paint.terminal.size));
    const std::size_t startBytes = paint.bytes.size();
    const int startPenChanges = paint.penChanges;
    const std::size_t startPenBytes = paint.penBytes;
    const int startInPlace = paint.penChangesInPlace;
    paintRowByRow(paint, extents);
    const int rowByRowPenChanges = paint.penChanges - startPenChanges;
    constexpr int fewPenChanges = 2;
    if (rowByRowPenChanges > fewPenChanges) {
        const std::size_t averagePenBytes = (paint.penBytes - startPenBytes) / static_cast<std::size_t>(rowByRowPenChanges);
        const auto movesAdded = static_cast<std::size_t>(paint.penChangesInPlace - startInPlace) * leastMoveBetweenPairs;
        // Every pair but the pen's own, which comes first, needs a change.
        const std::vector<Colours> colours = coloursToPaint(paint, start, extents);
        const int pairsToChangeTo = static_cast<int>(colours.size()) - (start.pen ? 1 : 0);
        const int changesSaved = rowByRowPenChanges - pairsToChangeTo;
        if (changesSaved > 0 && static_cast<std::size_t>(changesSaved) * averagePenBytes > movesAdded) {
            Painted rowByRow = paintedOf(paint.terminal);
            std::string rowByRowBytes = std::exchange(paint.bytes, paint.bytes.substr(0, startBytes));
            restore(paint.terminal, start);
            paintColourByColour(paint, extents, colours);
            if (paint.bytes.size() >= rowByRowBytes.size()) {
                restore(paint.terminal, std::move(rowByRow));
                paint.bytes = std::move(rowByRowBytes);
            }
        }
    }
    placeCursor(paint);
}

// Onto `terminal`, which shows what `before` does until painting changes it.
std::string paintChanges(const ScreenGrid& frame, TerminalState& terminal, const TerminalState& before) {
    Paint paint{frame, terminal, {}};
    hideCursorIfAsked(paint);
    paintFrame(paint, {*before.shown, before.pen, before.cursorAt});
    return std::move(paint.bytes);
}

// The colours that most of the frame's blank cells have: clearing the
// terminal in them leaves the least to paint.
Colours commonestBlankColours(const ScreenGrid& frame, int rows) {
    std::array<std::array<int, 16>, 16> counts{};
    Colours commonest = coloursOf(frame.at(1, 1));
    int most = 0;
    // Counted a run of blanks in one pair at a time, which leaves the same
    // pair first to reach the most as counting them one by one.
    const auto count = [&](Colours colours, int run) {
        if (run == 0) return;
        int& known = counts[colours.foreground & 15][colours.background & 15];
        known += run;
        if (known > most) {
            most = known;
            commonest = colours;
        }
    };
    for (int row = 1; row <= rows; ++row) {
        Colours colours{};
        int run = 0;
        for (const Cell& cell : frame.cells[row - 1]) {
            if (cell.character != ' ') continue;
            if (run > 0 && coloursOf(cell) == colours) {
                ++run;
                continue;
            }
            count(colours, run);
            colours = coloursOf(cell);
            run = 1;
        }
        count(colours, run);
    }
    return commonest;
}

// A terminal without back colour erase clears in its own colours, which no
// cell of a frame in colours has: every cell is written after it. Without
// colours the plain blanks are the terminal's own.
Colours clearingColours(const ScreenGrid& frame, const TerminalState& terminal) {
    if (!erasesInPen(terminal.capabilities)) return {terminalsOwnColour, terminalsOwnColour};
    return commonestBlankColours(frame, shownRows(terminal.size));
}

std::string repaint(const ScreenGrid& frame, TerminalState& terminal) {
    const Colours clearColours = clearingColours(frame, terminal);
    ScreenGrid cleared;
    for (auto& row : cleared.cells) row.fill(Cell{' ', clearColours.foreground, clearColours.background});
    terminal.shown = cleared;
    terminal.showsNotice = false;
    terminal.clearedIn = clearColours;

    Paint paint{frame, terminal, {}};
    hideCursorIfAsked(paint);
    usePen(paint, clearColours, Swapping::Not);
    paint.bytes += eraseScreen;
    paintFrame(paint, {cleared, terminal.pen, terminal.cursorAt});
    return std::move(paint.bytes);
}

std::string showNotice(TerminalState& terminal) {
    if (terminal.showsNotice) return {};
    std::string bytes;
    if (terminal.cursorShown != false && terminal.capabilities.hidesCursor) bytes += hideCursorCode;
    bytes += "\x1b[0m";
    bytes += eraseScreen;
    const std::vector<std::string> lines = enlargeNotice(terminal.size);
    for (int row = 1; row <= std::min(terminal.size.rows, static_cast<int>(lines.size())); ++row) {
        appendCursorPosition(bytes, {row, 1});
        bytes += lines[static_cast<std::size_t>(row - 1)];
    }

    // Nothing of a frame is known behind the notice, and the cursor keeps
    // the shape and colour it had, for the notice sends neither.
    const std::optional<CursorLook> look = terminal.cursorLook;
    const std::optional<CursorColour> cursorColour = terminal.cursorColour;
    forgetTerminal(terminal, terminal.size);
    terminal.showsNotice = true;
    terminal.cursorShown = false;
    terminal.cursorLook = look;
    terminal.cursorColour = cursorColour;
    return bytes;
}

// What the terminal shows and where its pen and cursor stand, without the
// capabilities, which no painting changes and which would make every frame
// pay for copies of the terminal's strings and keys: they are moved aside
// for the copy and back.
TerminalState copyBesidesCapabilities(TerminalState& terminal) {
    TerminalCapabilities capabilities = std::move(terminal.capabilities);
    terminal.capabilities = {};
    TerminalState copy = terminal;
    terminal.capabilities = std::move(capabilities);
    return copy;
}

// However it clears, a repaint erases the screen and writes every cell the
// clear cannot leave: every character that is no blank, and every blank
// where the terminal clears in its own colours and the blank has others; a
// repeat writes a run of one character in no fewer than five bytes. Every
// stretch of such cells but the first is reached by a move, most often of
// three bytes or more
// (a counted move, a column, a carriage return and a line feed with a
// tab). Whether that estimate is below `bytes`, counted only as far as
// needed: a change of part of the screen is not weighed against a whole
// repaint it would beat anyway.
constexpr std::size_t typicalMoveBytes = 3;

bool repaintWorthTrying(const ScreenGrid& frame, const TerminalState& terminal, std::size_t bytes) {
    // Where the terminal erases in the pen's colours a clear leaves every
    // blank; elsewhere only those in its own.
    const bool blanksLeft = erasesInPen(terminal.capabilities);
    const std::size_t longestWritten = terminal.capabilities.repeatsCharacter ? 5 : screenColumns;
    // The first stretch needs no move.
    std::size_t estimate = eraseScreen.size();
    std::size_t stretches = 0;
    for (int row = 1; row <= shownRows(terminal.size); ++row) {
        const auto& cells = frame.cells[static_cast<std::size_t>(row - 1)];
        std::size_t run = 0;
        const Cell* previous = nullptr;
        for (const Cell& cell : cells) {
            const bool written = cell.character != ' ' ||
                                 (!blanksLeft && (cell.foreground != terminalsOwnColour || cell.background != terminalsOwnColour));
            if (!written) {
                previous = nullptr;
                continue;
            }
            if (previous == nullptr) ++stretches;
            run = previous != nullptr && *previous == cell ? run + 1 : 1;
            if (run <= longestWritten) ++estimate;
            previous = &cell;
        }
        if (estimate + (stretches - std::min<std::size_t>(stretches, 1)) * typicalMoveBytes >= bytes) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> enlargeNotice(TerminalSize size) {
    const auto dimensions = [](int columns, int rows) {
        return std::to_string(columns) + " x " + std::to_string(rows);
    };
    const std::vector<std::vector<std::string>> sentences{
        {"Please", "enlarge", "the", "terminal", "to", "at", "least", dimensions(neededColumns, neededRows)},
        {"It", "is", dimensions(size.columns, size.rows), "now."},
        {"Ctrl+C", "ends", "the", "program."},
    };
    // Each sentence on lines of its own, broken between words where the
    // terminal is narrower; a size is one word.
    const auto width = static_cast<std::size_t>(std::max(size.columns, 1));
    std::vector<std::string> lines;
    for (const auto& words : sentences) {
        std::string line;
        for (const std::string& word : words) {
            if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(std::exchange(line, {}));
            if (!line.empty()) line += ' ';
            line.append(word, 0, width);
        }
        lines.push_back(line);
    }
    return lines;
}

Colours terminalColours(ColourDepth depth, Colours colours) {
    switch (depth) {
    case ColourDepth::None:
        return lookWithoutColours(colours);
    case ColourDepth::Eight:
    case ColourDepth::Sixteen:
        return withFewColours(colours);
    case ColourDepth::Indexed256:
    case ColourDepth::Direct:
        break;
    }
    return colours;
}

std::string releaseSequence(const TerminalCapabilities& capabilities) {
    std::string bytes = "\x1b[0m";
    if (capabilities.hidesCursor) bytes += showCursorCode;
    bytes += capabilities.ownCursorShape;
    bytes += capabilities.ownCursorColour;
    return bytes;
}

std::string renderFrame(const ScreenGrid& screensFrame, TerminalState& terminal) {
    if (!fitsTheScreens(terminal.size)) return showNotice(terminal);
    std::optional<ScreenGrid> sent;
    const ScreenGrid& frame = inTerminalColours(screensFrame, terminal.capabilities.colours, sent);
    if (!terminal.shown) return repaint(frame, terminal);

    // The changes are painted on the terminal's state itself; a repaint,
    // which may prove shorter, starts from the state before them.
    TerminalState before = copyBesidesCapabilities(terminal);
    std::string changeBytes = paintChanges(frame, terminal, before);
    // Typing into a field changes a few cells: painting a whole repaint
    // only to find it longer would take most of the key's time.
    if (repaintWorthTrying(frame, terminal, changeBytes.size())) {
        std::swap(before.capabilities, terminal.capabilities);
        std::string repaintBytes = repaint(frame, before);
        if (repaintBytes.size() < changeBytes.size()) {
            terminal = std::move(before);
            return repaintBytes;
        }
        std::swap(before.capabilities, terminal.capabilities);
    }
    return changeBytes;
}

void forgetTerminal(TerminalState& terminal, TerminalSize size) {
    TerminalCapabilities capabilities = std::move(terminal.capabilities);
    terminal = TerminalState{};
    terminal.capabilities = std::move(capabilities);
    terminal.size = size;
}

}  // namespace trellis
