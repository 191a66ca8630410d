#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "program_in_terminal.h"
#include "support/screen_text.h"

namespace trellis::e2e {

// Screen rows by their number, each as the whole row reads.
using ScreenRows = std::map<int, std::string>;

using support::padded;

// A whole number right-aligned in a field of the given width, grouped by
// three when the field groups, as the program's amounts are shown.
inline std::string amount(long long value, int width, bool grouped = true) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string text = value < 0 ? "-" : "";
    for (size_t at = 0; at < digits.size(); ++at) {
        if (grouped && at > 0 && (digits.size() - at) % 3 == 0) text += ',';
        text += digits[at];
    }
    return padded("", width - static_cast<int>(text.size())) + text;
}

// A screen of 25 blank rows, to be filled in.
inline ScreenRows blankScreen() {
    ScreenRows rows;
    for (int row = 1; row <= 25; ++row) rows[row] = padded("");
    return rows;
}

// The main menu as it stands before a key is pressed.
inline ScreenRows mainMenuRows() {
    ScreenRows rows = blankScreen();
    rows[2] = padded(" TRELLISWORTHLEDGER");
    rows[3] = padded(" ------------------");
    rows[8] = padded("                            C)  Run Program, Color");
    rows[11] = padded("                            M)  Run Program, Mono");
    rows[14] = padded("                            E)  Exit to System");
    rows[20] = padded("  Enter Selection: ");
    return rows;
}

// Whether the rows named read as given.
inline bool showsRows(const ProgramInTerminal& session, const ScreenRows& rows) {
    for (const auto& [row, text] : rows) {
        if (session.rowText(row) != text) return false;
    }
    return true;
}

inline bool showsMainMenu(const ProgramInTerminal& session) {
    const CursorState cursor = session.cursor();
    return showsRows(session, mainMenuRows()) && cursor.row == 20 && cursor.column == 20 && cursor.visible;
}

// What the program leaves behind when it ends: every cell blank in light
// grey on black.
inline bool blankInClosingColours(const ProgramInTerminal& session) {
    const TerminalSize size = session.size();
    for (int row = 1; row <= size.rows; ++row) {
        if (session.rowText(row) != padded("", size.columns)) return false;
        for (int column = 1; column <= size.columns; ++column) {
            if (session.colours(row, column) != CellColours{7, 0}) return false;
        }
    }
    return true;
}

// How the program is made to end, and how it then ends.
struct WayOut {
    const char* name;
    std::string keys;
    int signal;
    Ending ending;

    friend void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }
};

// Takes the way out, its signal and then its keys: whether the program
// ended as the way says it does.
inline testing::AssertionResult endsBy(ProgramInTerminal& program, const WayOut& way) {
    if (way.signal != 0) program.signal(way.signal);
    program.send(way.keys);
    const std::optional<Ending> ending = program.waitForExit();
    if (!ending) return testing::AssertionFailure() << "still running\n" << program.dump();
    if (ending->status != way.ending.status || ending->signal != way.ending.signal) {
        return testing::AssertionFailure() << "ended with status " << ending->status.value_or(-1) << ", by signal "
                                           << ending->signal.value_or(-1);
    }
    return testing::AssertionSuccess();
}

// Whether the terminal's mode is the one expected; both as they read where
// it is not.
inline testing::AssertionResult modeIs(const ProgramInTerminal& session, const termios& expected) {
    const termios now = session.mode();
    if (sameMode(now, expected)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "terminal mode now " << describe(now) << "\nexpected " << describe(expected);
}

// While the terminal reads nothing: the program made to write its whole
// screen again and again, by the signal that tells it of a new size, until
// it has written far more than the system holds for the terminal (a few
// times 16 KiB), so that it waits with output still to send.
inline void pileUpOutput(ProgramInTerminal& session) {
    constexpr int repaints = 80;
    constexpr int pauseMilliseconds = 3;
    for (int repaint = 0; repaint < repaints; ++repaint) {
        session.signal(SIGWINCH);
        poll(nullptr, 0, pauseMilliseconds);
    }
}

}  // namespace trellis::e2e
