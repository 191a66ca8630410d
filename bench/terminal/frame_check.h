#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pty/vterm_screen.h"

namespace trellis::bench {

// What one frame of the program's output did to the terminal, as far as
// waste goes.
struct FrameFindings {
    std::size_t bytes = 0;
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
    // Colour changes that leave the colours as they were.
    int colourChangesOfNothing = 0;
    // Colour changes that no cell used before the next one replaced them.
    int colourChangesUnused = 0;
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
class FrameChecker {
public:
    FrameChecker(int rows, int columns);
    FrameChecker(const FrameChecker&) = delete;
    FrameChecker& operator=(const FrameChecker&) = delete;

    FrameFindings take(std::string_view frame);

    // The row as the emulator shows it, columns 1 to the width.
    std::string rowText(int row) const;
    // The text of every row, for reading what the program showed.
    std::string dump() const;

private:
    // -1 stands for the terminal's own default colour.
    struct Pen {
        int foreground = -1;
        int background = -1;
        friend bool operator==(const Pen&, const Pen&) = default;
    };
    struct ShownCell {
        char character = ' ';
        Pen pen;
    };
    struct Position {
        int row = 1;
        int column = 1;
    };

    ShownCell& at(int row, int column);
    static bool looksAlike(const ShownCell& a, const ShownCell& b);

    // Plays the frame's bytes on the model, noting what each one cost.
    void follow(std::string_view frame, FrameFindings& findings, const std::vector<ShownCell>& before);
    void put(char character, FrameFindings& findings, const std::vector<ShownCell>& before);
    void erase(int row, int fromColumn, int toColumn);
    void controlSequence(std::string_view parameters, char final, FrameFindings& findings);
    void selectGraphicRendition(std::string_view parameters, FrameFindings& findings);
    void compareWithEmulator(FrameFindings& findings) const;

    int rows_;
    int columns_;
    std::vector<ShownCell> cells_;
    std::vector<bool> erasedThisFrame_;
    std::vector<bool> writtenThisFrame_;
    Position cursor_;
    bool pendingWrap_ = false;
    Pen pen_;
    bool penUsed_ = true;
    pty::VtermScreen emulator_;
};

}  // namespace trellis::bench
