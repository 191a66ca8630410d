#pragma once

#include <string_view>

#include "pty/vterm_screen.h"
#include "screen/screen_grid.h"
#include "terminal/frame_renderer.h"
#include "terminal/terminal_capabilities.h"

namespace trellis::fuzzing {

// libvterm playing what the renderer sends to a terminal of the given
// capabilities, so a fuzzer can check it shows the frame the program meant.
// libvterm erases in the current background; for a terminal without bce
// every erase is played in the terminal's default colours instead, as such
// a terminal shows it.
class ViewedTerminal {
public:
    ViewedTerminal(TerminalSize size, TerminalCapabilities capabilities);

    void play(std::string_view bytes);
    void resize(TerminalSize size);

    // Aborts, with the cells that differ, unless the terminal shows `frame`
    // as the renderer is meant to: every character a screen can show as
    // itself and any other as "?", each cell in its palette colours as the
    // terminal's colour depth shows them, the cursor where the frame has it
    // and only when the frame shows it; and below 80 x 24 the notice to
    // enlarge the terminal as it reads at the terminal's size, with no
    // cursor. Past the screens' last column and row, on a larger terminal,
    // blanks all in one look: those of the last clear.
    void requireShows(const ScreenGrid& frame) const;

private:
    void requireShowsNotice() const;
    void requireBlankPastTheScreens() const;

    TerminalSize size_;
    TerminalCapabilities capabilities_;
    pty::VtermScreen screen_;
};

}  // namespace trellis::fuzzing
