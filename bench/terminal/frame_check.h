#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pty/vterm_screen.h"
#include "pty/xterm_model.h"
#include "output_bound.h"

namespace trellis::bench {

// What one frame of the program's output did to the terminal, as far as
// waste goes.
struct FrameFindings {
    std::size_t bytes = 0;
    // Bytes that take the terminal or give it back rather than draw: the
    // alternate screen entered and left, the keypad's mode, and what every
    // way out sends before them. They are no part of the bound.
    std::size_t handOverBytes = 0;
    // Cells that look different after the frame than before it.
    int cellsChanged = 0;
    int charactersSent = 0;
    // Characters written onto a cell that already showed them so: bytes
    // spent on a cell that did not change.
    int unchangedCellsSent = 0;
    // Characters written back as they stood before the frame, after the
    // frame itself had erased them.
    int cellsRestoredAfterErase = 0;
    int colourChanges = 0;
    // Colour changes that leave the colours as they were, but for taking
    // reverse video off before an erase.
    int colourChangesOfNothing = 0;
    // Colour changes that no cell used before the next one replaced them.
    int colourChangesUnused = 0;
    // The least bytes any encoder would need for the frame.
    std::size_t leastBytes = 0;
    // What the terminal showed when the frame's drawing ended, before any
    // hand-back; nothing where the frame drew nothing.
    std::optional<TerminalPicture> drawn;
    // Cursor moves and runs of one character sent longer than their
    // shortest form.
    std::vector<std::string> overlong;
    // Anything the program should never send, and any disagreement with the
    // reference emulator.
    std::vector<std::string> faults;

    // Adds another frame's findings to these; its faults are marked with
    // where they were found.
    void add(const FrameFindings& frame, const std::string& where);
};

// Follows the program's output frame by frame on a model of the terminal
// that knows which cell each byte touches, and checks every frame against
// libvterm's emulation of the same bytes.
// Where the program enters the alternate screen it draws there: what it
// drew is checked before it leaves, and the screen shown before it started
// (`shownBefore`, lines as a shell left them) must be back after.
class FrameChecker {
public:
    FrameChecker(int rows, int columns, TerminalKind kind = {}, std::string_view shownBefore = {});

    FrameFindings take(std::string_view frame);

    // The row as the emulator shows it, columns 1 to the width.
    std::string rowText(int row) const;
    // The text of every row, for reading what the program showed.
    std::string dump() const;
    // The text of every row of the alternate screen as the program left it;
    // nothing while it has not.
    const std::optional<std::string>& alternateScreenLeft() const { return alternateScreenLeft_; }

private:
    class Drawing;

    void compareWithEmulator(FrameFindings& findings, std::string_view where) const;
    void checkMove(const std::string& move, int fromRow, int fromColumn, bool pastRowEnd, FrameFindings& findings) const;
    void checkRun(char character, int length, FrameFindings& findings) const;
    void enterAlternateScreen();
    void leaveAlternateScreen();

    TerminalKind kind_;
    // Before the first frame the program cannot know where the cursor is.
    bool cursorKnown_ = false;
    pty::XtermModel model_;
    // The screen behind the alternate one, while that is shown.
    std::optional<pty::XtermModel> mainScreen_;
    std::optional<std::string> alternateScreenLeft_;
    // Whether a cell used the pen since its last change, over frames.
    bool penUsed_ = true;
    pty::VtermScreen emulator_;
};

}  // namespace trellis::bench
