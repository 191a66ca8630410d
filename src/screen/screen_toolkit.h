#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "screen/text_screen.h"

namespace trellis {

// Row 24 carries the status line of the input and report screens and the
// messages and questions that take its place.
inline constexpr int statusRow = 24;

// A text that fills the status row. Built only from constants, so a line one
// column short or long is a compile error rather than a ragged row 24.
class StatusLine {
public:
    template <std::size_t Size>
    consteval StatusLine(const char (&text)[Size]) : text_(text, Size - 1) {
        static_assert(Size - 1 == screenColumns, "a status line fills the 80 columns of its row");
    }

    constexpr std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

// The input screens keep the cursor as it is, since their field editor
// places it; the reports and the row-24 messages hide it.
enum class StatusCursor { Kept, Hidden };

// The line across row 24 in the status colours, without a line end; the
// status colours stay selected.
void drawStatusLine(TextScreen& screen, StatusLine line, StatusCursor cursor);

// Every screen starts in the normal colours on a cleared grid and writes its
// rows from row 1.
void openScreen(TextScreen& screen);

// The same with the status line on row 24; the normal colours are selected
// again and the cursor waits at row 1, column 1 for the screen's own rows.
void openScreen(TextScreen& screen, StatusLine line, StatusCursor cursor);

// A fixed text of a screen, written in the colours selected.
struct ScreenText {
    int row;
    int column;
    std::string_view text;
};

void writeTexts(TextScreen& screen, std::span<const ScreenText> texts);

// Where a one-key answer is typed and echoed: the main menu's selection and
// the "Input OK?" question.
struct KeyPrompt {
    int row;
    int column;
};

// The cursor shown on the prompt as a near-full block.
void placePromptCursor(TextScreen& screen, KeyPrompt prompt);

// Waits for a key from "0" to "z", dropping every other key without a sound,
// and echoes it in the colours selected; the cursor stays on the prompt. The
// echo stays until the next key overwrites it, whether or not it answers.
char readEchoedKey(TextScreen& screen, KeyPrompt prompt);

}  // namespace trellis
