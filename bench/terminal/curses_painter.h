#pragma once

#include <memory>
#include <string>

#include "output_bound.h"

namespace trellis::bench {

// What the terminal type's terminfo entry offers, as the bound counts it.
TerminalKind describedKind(const std::string& term);

// ncurses painting the same pictures through the same terminfo entry, for
// comparison: each picture put on its screen cell by cell, with the
// cursor, and brought onto the terminal by one refresh. What ncurses sends
// to start and to end is left out, as the program's taking over and
// giving back are.
class CursesPainter {
public:
    CursesPainter(const TerminalKind& kind, int rows, int columns);
    ~CursesPainter();
    CursesPainter(const CursesPainter&) = delete;
    CursesPainter& operator=(const CursesPainter&) = delete;

    // The bytes ncurses sends to show `picture`.
    std::string paint(const TerminalPicture& picture);

private:
    struct Screen;
    std::unique_ptr<Screen> screen_;
};

}  // namespace trellis::bench
