#include "terminal/frame_renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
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

// A count of one is the sequence's own default and goes without saying.
std::string countedSequence(int count, char final) {
    return controlSequence(count == 1 ? std::string() : decimal(count), final);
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

// A frame as the terminal is sent its colours.
ScreenGrid inTerminalColours(const ScreenGrid& frame, ColourDepth depth) {
    if (depth == ColourDepth::Indexed256 || depth == ColourDepth::Direct) return frame;
    ScreenGrid sent = frame;
    for (auto& row : sent.cells) {
        for (Cell& cell : row) {
            const Colours colours = terminalColours(depth, {cell.foreground, cell.background});
            cell.foreground = colours.foreground;
            cell.background = colours.background;
        }
    }
    return sent;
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

    ScreenGrid& shown() { return *terminal.shown; }
    const TerminalCapabilities& can() const { return terminal.capabilities; }
};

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
    paint.terminal.pen = change.pen;
    ++paint.penChanges;
}

bool penShows(const Paint& paint, const Cell& cell) {
    return paint.terminal.pen && paint.terminal.pen->colours == coloursOf(cell);
}

std::string cursorPosition(CellPosition to) {
    if (to.row == 1 && to.column == 1) return "\x1b[H";
    if (to.column == 1) return controlSequence(decimal(to.row), 'H');
    return controlSequence(decimal(to.row) + ';' + decimal(to.column), 'H');
}

// Moving right over cells can be done by writing them again as they stand,
// where they are in the pen's colours.
std::optional<std::string> rewritten(Paint& paint, int row, int fromColumn, int toColumn) {
    std::string text;
    for (int column = fromColumn; column < toColumn; ++column) {
        const Cell& cell = paint.shown().at(row, column);
        if (!penShows(paint, cell)) return std::nullopt;
        text += displayable(cell.character);
    }
    return text;
}

std::string afterCarriageReturn(std::string_view move) {
    std::string bytes(1, '\r');
    bytes += move;
    return bytes;
}

// Along a row, the row kept.
std::string horizontalMove(Paint& paint, int row, int fromColumn, int toColumn) {
    if (fromColumn == toColumn) return {};
    std::string best = paint.can().movesToColumn
                           ? controlSequence(toColumn == 1 ? std::string() : decimal(toColumn), 'G')
                           : cursorPosition({row, toColumn});
    if (toColumn > fromColumn) {
        keepShorter(best, countedSequence(toColumn - fromColumn, 'C'));
        if (auto text = rewritten(paint, row, fromColumn, toColumn)) keepShorter(best, std::move(*text));
    } else {
        keepShorter(best, std::string(static_cast<std::size_t>(fromColumn - toColumn), '\b'));
        keepShorter(best, countedSequence(fromColumn - toColumn, 'D'));
        keepShorter(best, afterCarriageReturn(horizontalMove(paint, row, 1, toColumn)));
    }
    return best;
}

// Up or down a column. Raw mode leaves a line feed a line feed, without
// the carriage return the terminal driver would otherwise add. Without a
// move to a row, the steps it takes are the only way.
std::string verticalMove(const Paint& paint, int fromRow, int toRow) {
    if (fromRow == toRow) return {};
    std::string best = paint.can().movesToRow ? controlSequence(toRow == 1 ? std::string() : decimal(toRow), 'd')
                                              : countedSequence(std::abs(toRow - fromRow), toRow > fromRow ? 'B' : 'A');
    if (toRow > fromRow) {
        keepShorter(best, std::string(static_cast<std::size_t>(toRow - fromRow), '\n'));
        keepShorter(best, countedSequence(toRow - fromRow, 'B'));
    } else {
        keepShorter(best, countedSequence(fromRow - toRow, 'A'));
    }
    return best;
}

// The shortest of an absolute move, a carriage return and what follows it,
// and a move along the row and one along the column in either order.
void moveCursor(Paint& paint, CellPosition to) {
    const std::optional<CellPosition> at = paint.terminal.cursorAt;
    if (at == to) return;
    std::string best = cursorPosition(to);
    if (at) {
        const std::string vertical = verticalMove(paint, at->row, to.row);
        keepShorter(best, afterCarriageReturn(vertical + horizontalMove(paint, to.row, 1, to.column)));
        if (at->column <= screenColumns) {
            keepShorter(best, vertical + horizontalMove(paint, to.row, at->column, to.column));
            keepShorter(best, horizontalMove(paint, at->row, at->column, to.column) + vertical);
        }
    }
    paint.bytes += best;
    paint.terminal.cursorAt = to;
}

// After the last column the cursor waits past the row's end.
void stepPast(Paint& paint, CellPosition at) { paint.terminal.cursorAt = CellPosition{at.row, at.column + 1}; }

void putCell(Paint& paint, CellPosition at, const Cell& cell) {
    moveCursor(paint, at);
    usePen(paint, coloursOf(cell));
    paint.bytes += displayable(cell.character);
    paint.shown().at(at.row, at.column) = cell;
    stepPast(paint, at);
}

// Writing `count` cells of one character: one by one, or the first and a
// repeat of it where the terminal repeats and that is shorter.
std::size_t runBytes(const Paint& paint, int count) {
    const auto oneByOne = static_cast<std::size_t>(count);
    if (!paint.can().repeatsCharacter || count < 2) return oneByOne;
    return std::min(oneByOne, 1 + countedSequence(count - 1, 'b').size());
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
    const Cell cell = paint.frame.at(row, column);
    const int reach = repeatReach(paint, row, column);
    putCell(paint, {row, column}, cell);
    if (reach > column) {
        paint.bytes += controlSequence(decimal(reach - column), 'b');
        for (int next = column + 1; next <= reach; ++next) paint.shown().at(row, next) = cell;
        stepPast(paint, {row, reach});
    }
    return reach + 1;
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

// Erasing to the line end beats writing the blanks when the rest of the row
// becomes what an erase leaves and the erase, with the pen it needs, is
// shorter than writing up to the last cell that changes, in a repeat where
// the terminal has one.
bool erasingIsShorter(Paint& paint, int row, int fromColumn) {
    const Cell& wanted = paint.frame.at(row, fromColumn);
    const std::optional<Cell> blank = erasedAs(paint.can(), wanted);
    if (!blank) return false;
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

// The changed cells of a row, or only those in `only` colours.
void paintRow(Paint& paint, int row, std::optional<Colours> only = std::nullopt) {
    for (int column = 1; column <= screenColumns;) {
        const Cell& wanted = paint.frame.at(row, column);
        if (wanted == paint.shown().at(row, column) || (only && coloursOf(wanted) != *only)) {
            ++column;
        } else if (erasingIsShorter(paint, row, column)) {
            eraseRestOfRow(paint, row, column);
            return;
        } else {
            column = putRun(paint, row, column);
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

void paintRowByRow(Paint& paint) {
    const int rows = shownRows(paint.terminal.size);
    for (int row = 1; row <= rows; ++row) paintRow(paint, row);
}

// The colours of the cells to change, the pen's own first, then as they
// come row by row.
std::vector<Colours> coloursToPaint(Paint& paint) {
    std::vector<Colours> colours;
    if (paint.terminal.pen) colours.push_back(paint.terminal.pen->colours);
    const int rows = shownRows(paint.terminal.size);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& wanted = paint.frame.at(row, column);
            if (wanted == paint.shown().at(row, column)) continue;
            if (std::find(colours.begin(), colours.end(), coloursOf(wanted)) == colours.end()) {
                colours.push_back(coloursOf(wanted));
            }
        }
    }
    return colours;
}

// All the cells of one pair of colours, then those of the next: more
// moves, fewer colour changes.
void paintColourByColour(Paint& paint, const std::vector<Colours>& coloursInOrder) {
    const int rows = shownRows(paint.terminal.size);
    for (const Colours& colours : coloursInOrder) {
        for (int row = 1; row <= rows; ++row) paintRow(paint, row, colours);
    }
}

// What painting changes of the terminal's state, kept to paint the same
// frame another way.
struct Painted {
    ScreenGrid shown;
    std::optional<Pen> pen;
    std::optional<CellPosition> cursorAt;
};

Painted paintedOf(const TerminalState& terminal) { return {*terminal.shown, terminal.pen, terminal.cursorAt}; }

void restore(TerminalState& terminal, const Painted& painted) {
    terminal.shown = painted.shown;
    terminal.pen = painted.pen;
    terminal.cursorAt = painted.cursorAt;
}

// Row by row, unless the colours change so often on the way that painting
// them one pair at a time is shorter. A frame of a few changes, as typing
// into a field draws, and one that changes the pen no more often than it
// has pairs of colours are done after the first.
void paintFrame(Paint& paint) {
    const Painted start = paintedOf(paint.terminal);
    const std::size_t startBytes = paint.bytes.size();
    const int startPenChanges = paint.penChanges;
    paintRowByRow(paint);
    const int rowByRowPenChanges = paint.penChanges - startPenChanges;
    constexpr int fewPenChanges = 2;
    if (rowByRowPenChanges > fewPenChanges) {
        const Painted rowByRow = paintedOf(paint.terminal);
        std::string rowByRowBytes = std::exchange(paint.bytes, paint.bytes.substr(0, startBytes));
        restore(paint.terminal, start);
        // Every pair but the pen's own, which comes first, needs a change.
        const std::vector<Colours> colours = coloursToPaint(paint);
        const int pairsToChangeTo = static_cast<int>(colours.size()) - (paint.terminal.pen ? 1 : 0);
        const bool tried = rowByRowPenChanges > pairsToChangeTo;
        if (tried) paintColourByColour(paint, colours);
        if (!tried || paint.bytes.size() >= rowByRowBytes.size()) {
            restore(paint.terminal, rowByRow);
            paint.bytes = std::move(rowByRowBytes);
        }
    }
    placeCursor(paint);
}

std::string paintChanges(const ScreenGrid& frame, TerminalState& terminal) {
    Paint paint{frame, terminal, {}};
    hideCursorIfAsked(paint);
    paintFrame(paint);
    return std::move(paint.bytes);
}

// The colours that most of the frame's blank cells have: clearing the
// terminal in them leaves the least to paint.
Colours commonestBlankColours(const ScreenGrid& frame, int rows) {
    std::array<std::array<int, 16>, 16> counts{};
    Colours commonest = coloursOf(frame.at(1, 1));
    int most = 0;
    for (int row = 1; row <= rows; ++row) {
        for (const Cell& cell : frame.cells[row - 1]) {
            if (cell.character != ' ') continue;
            int& count = counts[cell.foreground & 15][cell.background & 15];
            if (++count > most) {
                most = count;
                commonest = coloursOf(cell);
            }
        }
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

    Paint paint{frame, terminal, {}};
    hideCursorIfAsked(paint);
    usePen(paint, clearColours, Swapping::Not);
    paint.bytes += eraseScreen;
    paintFrame(paint);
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
        bytes += cursorPosition({row, 1});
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
// where the terminal clears in its own colours and the blank has others.
// A repeat writes a run of one character in no fewer than five bytes.
std::size_t leastRepaintBytes(const ScreenGrid& frame, const TerminalState& terminal) {
    std::size_t bytes = eraseScreen.size();
    for (int row = 1; row <= shownRows(terminal.size); ++row) {
        std::size_t run = 0;
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = frame.at(row, column);
            const bool written = !erasedAs(terminal.capabilities, cell);
            const bool sameAsBefore = column > 1 && frame.at(row, column - 1) == cell;
            run = written ? (sameAsBefore ? run + 1 : 1) : 0;
            if (written && (run <= 5 || !terminal.capabilities.repeatsCharacter)) ++bytes;
        }
    }
    return bytes;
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
    const ScreenGrid frame = inTerminalColours(screensFrame, terminal.capabilities.colours);
    if (!terminal.shown) return repaint(frame, terminal);

    // The changes are painted on the terminal's state itself; a repaint,
    // which may prove shorter, starts from the state before them.
    TerminalState before = copyBesidesCapabilities(terminal);
    std::string changeBytes = paintChanges(frame, terminal);
    // Typing into a field changes a few cells: painting a whole repaint
    // only to find it longer would take most of the key's time.
    if (changeBytes.size() > leastRepaintBytes(frame, terminal)) {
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
