#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pty/sent_palette.h"
#include "pty/xterm_model.h"
#include "screen/screen_grid.h"
#include "terminal/frame_renderer.h"

namespace trellis::testkit {

// The terminal model replaying what the renderer sends, read back in the
// text palette's colours whatever depth they were sent in, the terminal's
// defaults as its own colour. Whatever a real terminal might take
// differently is kept in `unknown`, and a character that would scroll the
// screen sets `scrolled`.
class EmulatedTerminal : private pty::XtermModel::Observer {
public:
    EmulatedTerminal(int rows, int columns, Cell fill = {}, bool backColourErase = true)
        : model_(rows, columns,
                 pty::ShownCell{fill.character, {terminalNumber(fill.foreground), terminalNumber(fill.background)}},
                 backColourErase) {}

    void feed(std::string_view bytes) { model_.feed(bytes, *this); }

    int rows() const { return model_.rows(); }
    // Bold and reverse video in the terminal's own colours read as a
    // terminal without colours is sent them: bright white, and a light
    // grey background.
    Cell at(int row, int column) const {
        const pty::ShownCell& shown = model_.at(row, column);
        if (shown.pen.attributes != 0) {
            return {shown.character, shown.pen.attributes & pty::Pen::Bold ? colour::BrightWhite : terminalsOwnColour,
                    shown.pen.attributes & pty::Pen::Reverse ? colour::LightGrey : terminalsOwnColour};
        }
        return {shown.character, paletteNumber(shown.pen.foreground), paletteNumber(shown.pen.background)};
    }
    int row() const { return model_.cursorRow(); }
    int column() const { return model_.cursorColumn(); }
    bool cursorShown() const { return model_.cursorShown(); }
    int cursorStyle() const { return model_.cursorStyle(); }

    std::vector<std::string> unknown;
    bool scrolled = false;

private:
    // Colours go in and come out by the terminal's own numbers, written
    // apart from the renderer's tables, so a wrong number reads back wrong.
    static int terminalNumber(std::uint8_t palette) { return pty::sentPalette[palette & 15].ofSixteen; }

    static std::uint8_t paletteNumber(int terminal) {
        if (terminal < 0) return terminalsOwnColour;
        const int number = pty::textPaletteNumber(terminal);
        // A colour no palette number is sent as reads as none of them.
        return number < 0 ? noPaletteColour : static_cast<std::uint8_t>(number);
    }
    static constexpr std::uint8_t noPaletteColour = 0xFE;

    void unexpected(std::string what) override { unknown.push_back(std::move(what)); }
    void scrolling() override { scrolled = true; }

    pty::XtermModel model_;
};

}  // namespace trellis::testkit
