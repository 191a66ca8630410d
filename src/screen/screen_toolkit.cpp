/*
 * Builds the shared parts of a screen from TextScreen calls, choosing colours and cursor position
 * before each write because text takes whatever is selected at that moment. Everything here
 * changes only the grid in memory. readEchoedKey alone brings it to the console, through
 * waitForKey, so an echo shows at the next wait or poll.
 */
#include "screen/screen_toolkit.h"

namespace trellis {

void drawStatusLine(TextScreen& screen, StatusLine line, StatusCursor cursor) {
    screen.useStatusColours();
    if (cursor == StatusCursor::Hidden) {
        screen.moveTo(statusRow, 1, ShowCursor::No);
    } else {
        screen.moveTo(statusRow, 1);
    }
    screen.write(line.text());
}

void openScreen(TextScreen& screen) {
    screen.useNormalColours();
    screen.clearScreen();
}

void openScreen(TextScreen& screen, StatusLine line, StatusCursor cursor) {
    openScreen(screen);
    drawStatusLine(screen, line, cursor);
    screen.useNormalColours();
    screen.moveTo(1, 1);
}

void writeTexts(TextScreen& screen, std::span<const ScreenText> texts) {
    for (const ScreenText& text : texts) {
        screen.moveTo(text.row, text.column);
        screen.write(text.text);
    }
}

void placePromptCursor(TextScreen& screen, KeyPrompt prompt) {
    screen.moveTo(prompt.row, prompt.column, ShowCursor::Yes, nearFullBlock);
}

char readEchoedKey(TextScreen& screen, KeyPrompt prompt) {
    for (;;) {
        const KeyCode key = screen.waitForKey();
        if (!key.isSelectable()) continue;
        const char typed = static_cast<char>(key.character);
        screen.moveTo(prompt.row, prompt.column);
        screen.write(std::string_view(&typed, 1));
        // Writing moved the cursor one column on; going back makes the next echo land on this same
        // cell.
        screen.moveTo(prompt.row, prompt.column, ShowCursor::Yes);
        return typed;
    }
}

}  // namespace trellis
