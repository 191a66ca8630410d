#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "screen/console.h"
#include "screen/key_code.h"
#include "screen/number_pattern.h"
#include "screen/screen_grid.h"
#include "screen/screen_wide_keys.h"

namespace trellis {

// The display state of the run, set by the main menu and read by every screen.
struct DisplayState {
    std::string colourMode;  // "Y" for colour; anything else is monochrome
    std::uint8_t normalForeground = colour::LightGrey;
    std::uint8_t normalBackground = colour::Black;

    bool inColour() const { return colourMode == "Y"; }
};

enum class LineEnd { No, Yes };
enum class ShowCursor { No, Yes };

// The one console service of the program: an 80 by 25 grid of coloured
// character cells with a cursor, a keyboard and a bell. Screens draw into the
// grid; the console under it is only a view, brought up to date before every
// wait for a key.
class TextScreen {
public:
    explicit TextScreen(Console& console);

    void clearScreen();
    void setColours(std::uint8_t foreground, std::uint8_t background);
    void moveTo(int row, int column);
    void moveTo(int row, int column, ShowCursor shown);
    void moveTo(int row, int column, ShowCursor shown, CursorShape shape);
    void write(std::string_view text);
    // As much of the text as fits before the end of the cursor's row; the
    // rest is left out, so a row too long never wraps onto the next one.
    void writeWithinRow(std::string_view text);
    void writeLine(std::string_view text = {});
    void writeFormatted(std::string_view pattern, std::initializer_list<PatternValue> values,
                        LineEnd lineEnd = LineEnd::No);

    // The oldest waiting key, or nothing at once when no key is waiting.
    std::optional<KeyCode> pollKey();
    // Shows the grid, then blocks until a key arrives.
    KeyCode waitForKey();
    void beep();
    // The interrupt key runs the action and never reaches the screens.
    void setInterruptHandler(std::function<void()> action);
    // Shows the last frame and ends the run.
    [[noreturn]] void endProgram(int status);

    // The display state of the run, and the colour conventions the screens
    // share, which follow it.
    const DisplayState& display() const { return display_; }
    void setDisplay(DisplayState display) { display_ = std::move(display); }
    void useNormalColours();
    void useFieldColours();
    void useStatusColours();
    void useHotKeyColours();

    const ScreenGrid& grid() const { return grid_; }
    // The text of one row, columns 1 to 80, for reading the screen back.
    std::string rowText(int row) const;

private:
    void put(char character);
    void newLine();
    void scrollUp();
    std::optional<KeyCode> keyForScreens(std::optional<KeyCode> key);
    bool actOn(ScreenWideAction action);

    Console& console_;
    ScreenGrid grid_;
    std::uint8_t foreground_ = colour::LightGrey;
    std::uint8_t background_ = colour::Black;
    std::function<void()> interruptHandler_;
    DisplayState display_;
};

}  // namespace trellis
