#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pty/xterm_model.h"
#include "screen/screen_grid.h"
#include "terminal/frame_renderer.h"

namespace trellis::testkit {

// The terminal model replaying what the renderer sends, read back in the
// text palette's colours, the terminal's defaults counting as light grey on
// black. Whatever a real terminal might take differently is kept in
// `unknown`, and a character that would scroll the screen sets `scrolled`.
class EmulatedTerminal : private pty::XtermModel::Observer {
public:
    EmulatedTerminal(int rows, int columns, Cell fill = {})
        : model_(rows, columns, pty::ShownCell{fill.character, {terminalNumber(fill.foreground), terminalNumber(fill.background)}}) {}

    void feed(std::string_view bytes) { model_.feed(bytes, *this); }

    int rows() const { return model_.rows(); }
    Cell at(int row, int column) const {
        const pty::ShownCell& shown = model_.at(row, column);
        return {shown.character, paletteNumber(shown.pen.foreground, colour::LightGrey),
                paletteNumber(shown.pen.background, colour::Black)};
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
    static std::uint8_t paletteNumber(int terminal, std::uint8_t whenDefault) {
        if (terminal < 0) return whenDefault;
        return static_cast<std::uint8_t>((terminal & 8) | terminalColourOrder[static_cast<std::size_t>(terminal & 7)]);
    }

    void unexpected(std::string what) override { unknown.push_back(std::move(what)); }
    void scrolling() override { scrolled = true; }

    pty::XtermModel model_;
};

}  // namespace trellis::testkit
