/*
 * Draws into a grid in memory and hands it to the console only when polling or waiting for a key
 * or ending the program. Text passes character by character through put, which stores the selected
 * colours in each cell and moves the cursor, with newLine and scrollUp handling the edges. Keys
 * travel the other way through keyForScreens, where actOn may take one before the caller sees it.
 */
#include "screen/text_screen.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace trellis {

TextScreen::TextScreen(Console& console) : console_(console) {}

void TextScreen::clearScreen() {
    // Blank cells take the colours selected now, so they must be chosen before clearing. The
    // cursor's visibility and shape are left alone.
    for (auto& row : grid_.cells) row.fill(Cell{' ', foreground_, background_});
    grid_.cursor.row = 1;
    grid_.cursor.column = 1;
    grid_.cursor.pendingWrap = false;
}

void TextScreen::setColours(std::uint8_t foreground, std::uint8_t background) {
    // Masking keeps the numbers inside the palette: foreground 16 becomes 0, background 9 becomes
    // 1.
    foreground_ = foreground & 0x0F;
    background_ = background & 0x07;
}

void TextScreen::moveTo(int row, int column) {
    // Clamping keeps put inside the grid's arrays: row 0 becomes 1, row 30 becomes 25.
    grid_.cursor.row = std::clamp(row, 1, screenRows);
    grid_.cursor.column = std::clamp(column, 1, screenColumns);
    grid_.cursor.pendingWrap = false;
}

void TextScreen::moveTo(int row, int column, ShowCursor shown) {
    moveTo(row, column);
    grid_.cursor.shown = shown == ShowCursor::Yes;
}

void TextScreen::moveTo(int row, int column, ShowCursor shown, CursorShape shape) {
    moveTo(row, column, shown);
    grid_.cursor.shape = shape;
}

void TextScreen::write(std::string_view text) {
    for (char character : text) put(character);
}

void TextScreen::writeWithinRow(std::string_view text) {
    const Cursor& cursor = grid_.cursor;
    // Column 78 leaves room for 3 characters. Column 80 can mean one free cell or a full row, and
    // only pendingWrap tells them apart.
    const int room = cursor.pendingWrap ? 0 : screenColumns - cursor.column + 1;
    write(text.substr(0, static_cast<std::size_t>(room)));
}

void TextScreen::writeLine(std::string_view text) {
    // A text ending in column 80 leaves a pending wrap, which newLine clears, so the cursor goes
    // down one row and not two.
    write(text);
    newLine();
}

void TextScreen::writeFormatted(std::string_view pattern, std::initializer_list<PatternValue> values,
                                LineEnd lineEnd) {
    write(formatPattern(pattern, values));
    if (lineEnd == LineEnd::Yes) newLine();
}

std::optional<KeyCode> TextScreen::pollKey() {
    console_.present(grid_);
    // Also empty when the interrupt handler took the key; later waiting keys are left for the next
    // poll.
    return keyForScreens(console_.readKey(KeyWait::Poll));
}

KeyCode TextScreen::waitForKey() {
    for (;;) {
        console_.present(grid_);
        // If the interrupt handler returns, its key is gone, so the grid is presented again and
        // the wait restarts.
        if (auto key = keyForScreens(console_.readKey(KeyWait::Block))) return *key;
    }
}

void TextScreen::beep() { console_.bell(); }

void TextScreen::setInterruptHandler(std::function<void()> action) {
    interruptHandler_ = std::move(action);
}

void TextScreen::endProgram(int status) {
    console_.present(grid_);
    console_.endProgram(status);
    // A console's endProgram never returns; the compiler cannot see that
    // through the virtual call.
    std::terminate();
}

void TextScreen::useNormalColours() { setColours(display_.normalForeground, display_.normalBackground); }

void TextScreen::useFieldColours() { setColours(colour::Black, colour::LightGrey); }

void TextScreen::useStatusColours() {
    if (display_.inColour()) {
        setColours(colour::BrightWhite, colour::Brown);
    } else {
        setColours(colour::Black, colour::LightGrey);
    }
}

void TextScreen::useHotKeyColours() { setColours(colour::BrightWhite, colour::Black); }

std::string TextScreen::rowText(int row) const {
    std::string text;
    for (const Cell& cell : grid_.cells[row - 1]) text += cell.character;
    return text;
}

void TextScreen::put(char character) {
    Cursor& cursor = grid_.cursor;
    // Wrapping late lets row 25 be filled to column 80 without scrolling; only a further character
    // scrolls.
    if (cursor.pendingWrap) newLine();
    grid_.at(cursor.row, cursor.column) = Cell{character, foreground_, background_};
    if (cursor.column == screenColumns) {
        cursor.pendingWrap = true;
    } else {
        ++cursor.column;
    }
}

void TextScreen::newLine() {
    Cursor& cursor = grid_.cursor;
    cursor.pendingWrap = false;
    cursor.column = 1;
    if (cursor.row == screenRows) {
        scrollUp();
    } else {
        ++cursor.row;
    }
}

// A console scrolls when a line end or a wrap passes its last row. No screen
// of the program goes that far; the grid behaves as a console would if one did.
void TextScreen::scrollUp() {
    // Rows are moved first to last, so each is copied before it is overwritten. Row 25 keeps its
    // old text until the fill.
    std::move(grid_.cells.begin() + 1, grid_.cells.end(), grid_.cells.begin());
    grid_.cells.back().fill(Cell{' ', foreground_, background_});
}

// The keys every screen takes are taken here, so no screen ever sees them.
std::optional<KeyCode> TextScreen::keyForScreens(std::optional<KeyCode> key) {
    if (!key) return key;
    const std::optional<ScreenWideAction> action = screenWideAction(*key);
    if (action && actOn(*action)) return std::nullopt;
    return key;
}

// Whether the action took the key. Until start-up arms the interrupt key,
// Ctrl+C is a key like any other.
bool TextScreen::actOn(ScreenWideAction action) {
    switch (action) {
    case ScreenWideAction::Interrupt:
        // Calling an empty std::function would throw, so the key is declined and keyForScreens
        // passes it on.
        if (!interruptHandler_) return false;
        interruptHandler_();
        return true;
    }
    return false;
}

}  // namespace trellis
