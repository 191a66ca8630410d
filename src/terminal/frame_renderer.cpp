#include "terminal/frame_renderer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace trellis {

namespace {

constexpr std::string_view eraseScreen = "\x1b[2J";
constexpr std::string_view eraseToLineEnd = "\x1b[K";
constexpr std::string_view hideCursorCode = "\x1b[?25l";
constexpr std::string_view showCursorCode = "\x1b[?25h";
constexpr std::string_view underlineCursorCode = "\x1b[4 q";
constexpr std::string_view blockCursorCode = "\x1b[2 q";

int colourCode(int base, std::uint8_t number) {
    const int bright = number >= 8 ? 60 : 0;
    return base + bright + terminalColourOrder[number & 7];
}

std::string parameters(int first) { return std::to_string(first); }

std::string parameters(int first, int second) { return std::to_string(first) + ';' + std::to_string(second); }

std::string controlSequence(const std::string& parameterText, char final) {
    return "\x1b[" + parameterText + final;
}

Colours coloursOf(const Cell& cell) { return {cell.foreground, cell.background}; }

// Control characters would move the terminal's cursor behind the program's
// back, and bytes above 126 are no characters of their own in the
// terminal's encoding; neither is ever part of a screen's text.
char displayable(char character) {
    const auto code = static_cast<unsigned char>(character);
    return code >= 32 && code < 127 ? character : '?';
}

bool fitsProgram(TerminalSize size) { return size.rows >= neededRows && size.columns >= neededColumns; }

int shownRows(TerminalSize size) { return std::min(size.rows, screenRows); }

CursorLook lookOf(CursorShape shape) {
    return shape.startScanLine > shape.stopScanLine / 2 ? CursorLook::Underline : CursorLook::Block;
}

// One frame being brought onto the terminal; `terminal.shown` is engaged
// while it paints.
struct Paint {
    const ScreenGrid& frame;
    TerminalState& terminal;
    std::string bytes;
    // A frame painted over a screen it has just erased draws every cell
    // anew, so writing cells again costs nothing in their stead; a frame of
    // changes sends no cell that did not change.
    bool overErasedScreen = false;

    ScreenGrid& shown() { return *terminal.shown; }
};

void usePen(Paint& paint, Colours wanted) {
    const std::optional<Colours> pen = paint.terminal.pen;
    if (pen == wanted) return;
    const int foreground = colourCode(30, wanted.foreground);
    const int background = colourCode(40, wanted.background);
    if (!pen) {
        // Whatever ran before may have left bold, reverse or underline on.
        paint.bytes += controlSequence("0;" + parameters(foreground, background), 'm');
    } else if (pen->background == wanted.background) {
        paint.bytes += controlSequence(parameters(foreground), 'm');
    } else if (pen->foreground == wanted.foreground) {
        paint.bytes += controlSequence(parameters(background), 'm');
    } else {
        paint.bytes += controlSequence(parameters(foreground, background), 'm');
    }
    paint.terminal.pen = wanted;
}

std::string cursorPosition(CellPosition to) {
    if (to.row == 1 && to.column == 1) return "\x1b[H";
    if (to.column == 1) return controlSequence(parameters(to.row), 'H');
    return controlSequence(parameters(to.row, to.column), 'H');
}

std::string cursorForward(int columns) {
    return columns == 1 ? "\x1b[C" : controlSequence(parameters(columns), 'C');
}

std::string cursorBackward(int columns) {
    if (columns <= 3) return std::string(static_cast<std::size_t>(columns), '\b');
    return controlSequence(parameters(columns), 'D');
}

// Moving right over cells can be done by writing them again as they stand,
// which works only where they are in the pen's colours, and is done only
// over a screen this frame has erased.
std::optional<std::string> rewritten(Paint& paint, int row, int fromColumn, int toColumn) {
    std::string text;
    for (int column = fromColumn; column < toColumn; ++column) {
        const Cell& cell = paint.shown().at(row, column);
        if (coloursOf(cell) != paint.terminal.pen) return std::nullopt;
        text += displayable(cell.character);
    }
    return text;
}

void keepShorter(std::string& best, std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
}

void moveCursor(Paint& paint, CellPosition to) {
    const std::optional<CellPosition> at = paint.terminal.cursorAt;
    if (at == to) return;
    std::string best = cursorPosition(to);
    if (at && at->row == to.row && at->column < to.column) {
        keepShorter(best, cursorForward(to.column - at->column));
        if (paint.overErasedScreen) {
            if (auto text = rewritten(paint, to.row, at->column, to.column)) keepShorter(best, std::move(*text));
        }
    } else if (at && at->row == to.row) {
        keepShorter(best, cursorBackward(at->column - to.column));
    }
    paint.bytes += best;
    paint.terminal.cursorAt = to;
}

void putCell(Paint& paint, CellPosition at, const Cell& cell) {
    moveCursor(paint, at);
    usePen(paint, coloursOf(cell));
    paint.bytes += displayable(cell.character);
    paint.shown().at(at.row, at.column) = cell;
    // After the last column the cursor waits at the row's end or wraps,
    // depending on the terminal's width; the next move says where it goes.
    if (at.column == screenColumns) {
        paint.terminal.cursorAt = std::nullopt;
    } else {
        paint.terminal.cursorAt = CellPosition{at.row, at.column + 1};
    }
}

// Erasing to the line end beats writing the blanks when the rest of the row
// becomes blank in one pair of colours and more than a few of its cells change.
bool erasingIsShorter(Paint& paint, int row, int fromColumn) {
    const Cell blank = paint.frame.at(row, fromColumn);
    if (blank.character != ' ') return false;
    int lastChange = fromColumn;
    for (int column = fromColumn; column <= screenColumns; ++column) {
        if (paint.frame.at(row, column) != blank) return false;
        if (paint.shown().at(row, column) != blank) lastChange = column;
    }
    return lastChange - fromColumn + 1 > static_cast<int>(eraseToLineEnd.size());
}

void eraseRestOfRow(Paint& paint, int row, int fromColumn) {
    const Cell blank = paint.frame.at(row, fromColumn);
    moveCursor(paint, {row, fromColumn});
    usePen(paint, coloursOf(blank));
    paint.bytes += eraseToLineEnd;
    for (int column = fromColumn; column <= screenColumns; ++column) paint.shown().at(row, column) = blank;
}

void paintRow(Paint& paint, int row) {
    for (int column = 1; column <= screenColumns; ++column) {
        const Cell& cell = paint.frame.at(row, column);
        if (cell == paint.shown().at(row, column)) continue;
        if (erasingIsShorter(paint, row, column)) {
            eraseRestOfRow(paint, row, column);
            return;
        }
        putCell(paint, {row, column}, cell);
    }
}

void hideCursorIfAsked(Paint& paint) {
    if (paint.frame.cursor.shown || paint.terminal.cursorShown == false) return;
    paint.bytes += hideCursorCode;
    paint.terminal.cursorShown = false;
}

// A hidden cursor is left wherever the painting ended; only a shown one is
// placed and shaped.
void placeCursor(Paint& paint) {
    const Cursor& cursor = paint.frame.cursor;
    if (!cursor.shown) return;
    const CursorLook look = lookOf(cursor.shape);
    if (paint.terminal.cursorLook != look) {
        paint.bytes += look == CursorLook::Underline ? underlineCursorCode : blockCursorCode;
        paint.terminal.cursorLook = look;
    }
    moveCursor(paint, {std::min(cursor.row, shownRows(paint.terminal.size)), cursor.column});
    if (paint.terminal.cursorShown != true) {
        paint.bytes += showCursorCode;
        paint.terminal.cursorShown = true;
    }
}

void paintFrame(Paint& paint) {
    const int rows = shownRows(paint.terminal.size);
    for (int row = 1; row <= rows; ++row) paintRow(paint, row);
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

std::string repaint(const ScreenGrid& frame, TerminalState& terminal) {
    const Colours clearColours = commonestBlankColours(frame, shownRows(terminal.size));
    ScreenGrid cleared;
    for (auto& row : cleared.cells) row.fill(Cell{' ', clearColours.foreground, clearColours.background});
    terminal.shown = cleared;
    terminal.showsNotice = false;

    Paint paint{frame, terminal, {}, true};
    hideCursorIfAsked(paint);
    usePen(paint, clearColours);
    paint.bytes += eraseScreen;
    paintFrame(paint);
    return std::move(paint.bytes);
}

std::string showNotice(TerminalState& terminal) {
    if (terminal.showsNotice) return {};
    std::string bytes;
    if (terminal.cursorShown != false) bytes += hideCursorCode;
    bytes += "\x1b[0m";
    bytes += eraseScreen;
    const std::vector<std::string> lines = enlargeNotice(terminal.size);
    for (int row = 1; row <= std::min(terminal.size.rows, static_cast<int>(lines.size())); ++row) {
        bytes += cursorPosition({row, 1});
        bytes += lines[static_cast<std::size_t>(row - 1)];
    }

    TerminalState noticed;
    noticed.capabilities = std::move(terminal.capabilities);
    noticed.size = terminal.size;
    noticed.showsNotice = true;
    noticed.cursorShown = false;
    noticed.cursorLook = terminal.cursorLook;
    terminal = std::move(noticed);
    return bytes;
}

// However it clears, a repaint erases the screen and writes every
// character that is no blank.
std::size_t leastRepaintBytes(const ScreenGrid& frame, int rows) {
    std::size_t characters = 0;
    for (int row = 1; row <= rows; ++row) {
        for (const Cell& cell : frame.cells[row - 1]) characters += cell.character != ' ';
    }
    return eraseScreen.size() + characters;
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

std::string renderFrame(const ScreenGrid& frame, TerminalState& terminal) {
    if (!fitsProgram(terminal.size)) return showNotice(terminal);
    if (!terminal.shown) return repaint(frame, terminal);

    TerminalState changed = terminal;
    std::string changeBytes = paintChanges(frame, changed);
    // Typing into a field changes a few cells: painting a whole repaint
    // only to find it longer would take most of the key's time.
    if (changeBytes.size() > leastRepaintBytes(frame, shownRows(terminal.size))) {
        TerminalState repainted = terminal;
        std::string repaintBytes = repaint(frame, repainted);
        if (repaintBytes.size() < changeBytes.size()) {
            terminal = std::move(repainted);
            return repaintBytes;
        }
    }
    terminal = std::move(changed);
    return changeBytes;
}

void forgetTerminal(TerminalState& terminal, TerminalSize size) {
    TerminalCapabilities capabilities = std::move(terminal.capabilities);
    terminal = TerminalState{};
    terminal.capabilities = std::move(capabilities);
    terminal.size = size;
}

}  // namespace trellis
