#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pty/xterm_model.h"
#include "screen/screen_grid.h"
#include "terminal/frame_renderer.h"
#include "terminal/text_palette.h"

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
    Cell at(int row, int column) const {
        const pty::ShownCell& shown = model_.at(row, column);
        return {shown.character, paletteNumber(shown.pen.foreground), paletteNumber(shown.pen.background)};
    }
    int row() const { return model_.cursorRow(); }
    int column() const { return model_.cursorColumn(); }
    bool cursorShown() const { return model_.cursorShown(); }
    int cursorStyle() const { return model_.cursorStyle(); }

    std::vector<std::string> unknown;
    bool scrolled = false;

private:
    static int terminalNumber(std::uint8_t palette) {
        return (palette & 8) | terminalColourOrder[static_cast<std::size_t>(palette & 7)];
    }
    // A colour no palette number is sent as reads as none of them.
    static constexpr std::uint8_t noPaletteColour = 0xFE;

    static std::uint8_t paletteNumber(int terminal) {
        if (terminal < 0) return terminalsOwnColour;
        if (terminal < 16) {
            return static_cast<std::uint8_t>((terminal & 8) | terminalColourOrder[static_cast<std::size_t>(terminal & 7)]);
        }
        for (std::size_t number = 0; number < textPalette.size(); ++number) {
            const Rgb rgb = textPalette[number];
            if (terminal == indexedTextPalette[number] || terminal == pty::directColour(rgb.red, rgb.green, rgb.blue)) {
                return static_cast<std::uint8_t>(number);
            }
        }
        return noPaletteColour;
    }

    void unexpected(std::string what) override { unknown.push_back(std::move(what)); }
    void scrolling() override { scrolled = true; }

    pty::XtermModel model_;
};

}  // namespace trellis::testkit
