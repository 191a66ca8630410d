#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal_session.h"

namespace trellis::e2e {

// The text padded with blanks to the width of the program's screen.
inline std::string padded(std::string_view text, int width = 80) {
    std::string row(text);
    if (static_cast<int>(row.size()) < width) row.append(static_cast<size_t>(width) - row.size(), ' ');
    return row;
}

// The main menu as it stands before a key is pressed: 25 rows of 80 columns.
inline std::vector<std::string> mainMenuRows() {
    std::vector<std::string> rows(25, padded(""));
    rows[2 - 1] = padded(" TRELLISWORTHLEDGER");
    rows[3 - 1] = padded(" ------------------");
    rows[8 - 1] = padded("                            C)  Run Program, Color");
    rows[11 - 1] = padded("                            M)  Run Program, Mono");
    rows[14 - 1] = padded("                            E)  Exit to System");
    rows[20 - 1] = padded("  Enter Selection: ");
    return rows;
}

// Whether the rows from the top of the screen read as given.
inline bool showsRows(const TerminalSession& session, const std::vector<std::string>& rows) {
    for (size_t row = 0; row < rows.size(); ++row) {
        if (session.rowText(static_cast<int>(row) + 1) != rows[row]) return false;
    }
    return true;
}

inline bool showsMainMenu(const TerminalSession& session) {
    const CursorState cursor = session.cursor();
    return showsRows(session, mainMenuRows()) && cursor.row == 20 && cursor.column == 20 && cursor.visible;
}

// What the program leaves behind when it ends: every cell blank in light
// grey on black.
inline bool blankInClosingColours(const TerminalSession& session) {
    const TerminalSize size = session.size();
    for (int row = 1; row <= size.rows; ++row) {
        if (session.rowText(row) != padded("", size.columns)) return false;
        for (int column = 1; column <= size.columns; ++column) {
            if (session.colours(row, column) != CellColours{7, 0}) return false;
        }
    }
    return true;
}

}  // namespace trellis::e2e
