/*
 * Reads a terminal type's capabilities from terminfo, and drives an ncurses screen whose output
 * goes into a pipe so that its bytes can be counted. A picture is written cell by cell into
 * stdscr, one refresh turns the differences into bytes, and the pipe is then drained into the
 * returned string. State lasts from picture to picture: ncurses remembers what is shown, and the
 * painter remembers colour pairs, bells and cursor settings, so each result depends on the
 * pictures painted before it.
 */
#include "curses_painter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <map>
#include <stdexcept>
#include <utility>

#include <curses.h>
#include <term.h>

namespace trellis::bench {

namespace {

// tigetstr gives null for an absent capability and (char*)-1 for a name that is no string
// capability; neither counts as offered.
bool offers(const char* capability) {
    const char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

TerminalKind describedKind(const std::string& term) {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    int error = 0;
    // Passing &error makes setupterm return on failure; with a null pointer it would print a
    // message and exit the program.
    if (setupterm(term.c_str(), nowhere, &error) != OK) {
        close(nowhere);
        throw std::runtime_error("no terminfo entry for " + term);
    }
    TerminalKind kind;
    kind.name = term;
    kind.backColourErase = tigetflag("bce") > 0;
    kind.repeatsCharacter = offers("rep");
    kind.reverseVideo = offers("rev");
    // tigetnum answers -1 or -2 where there is no number, which becomes 0 colours.
    kind.colours = std::max(tigetnum("colors"), 0);
    kind.erasesCharacters = offers("ech");
    kind.erasesToRowStart = offers("el1");
    kind.erasesBelow = offers("ed");
    kind.tabs = offers("ht") && tigetnum("it") == 8;
    kind.backTab = offers("cbt");
    kind.columnAddress = offers("hpa");
    kind.rowAddress = offers("vpa");
    kind.reverseIndex = offers("ri");
    kind.alternateScreen = offers("smcup");
    del_curterm(cur_term);
    // del_curterm has freed the entry, so the global must not go on pointing at it.
    cur_term = nullptr;
    close(nowhere);
    return kind;
}

struct CursesPainter::Screen {
    TerminalKind kind;
    int height;
    int width;
    int readEnd = -1;
    FILE* output = nullptr;
    FILE* input = nullptr;
    SCREEN* screen = nullptr;
    // Pair numbers already given out, by foreground and background as sent to init_pair, after any
    // folding to eight colours.
    std::map<std::pair<int, int>, short> pairs;
    // Bells rung so far, over all pictures.
    int bells = 0;
    int cursorStyle = 0;
    std::string cursorColour;
    bool cursorShown = true;

    std::string taken() {
        std::fflush(output);
        std::string bytes;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(readEnd, buffer, sizeof buffer);
            // The read end does not block, so an empty pipe ends the loop with -1 instead of
            // hanging.
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    // A colour of the picture as ncurses takes it: with eight colours a
    // bright foreground is its dark one in bold.
    attr_t attributesOf(const pty::Pen& pen) {
        const attr_t shown = (pen.attributes & pty::Pen::Bold ? A_BOLD : A_NORMAL) |
                             (pen.attributes & pty::Pen::Reverse ? A_REVERSE : A_NORMAL);
        if (!has_colors()) return shown;
        int foreground = pen.foreground;
        attr_t attributes = A_NORMAL;
        // With 8 colours, foreground 9 becomes 1 in bold; a background of 12 becomes plain 4,
        // losing its brightness.
        if (COLORS <= 8 && foreground >= 8 && foreground < 16) {
            foreground -= 8;
            attributes |= A_BOLD;
        }
        const int background = COLORS <= 8 && pen.background >= 8 ? pen.background - 8 : pen.background;
        const auto key = std::make_pair(foreground, background);
        auto known = pairs.find(key);
        if (known == pairs.end()) {
            // Numbering starts at 1, since pair 0 is the terminal's default and is not ours to
            // define.
            const auto number = static_cast<short>(pairs.size() + 1);
            init_pair(number, static_cast<short>(foreground), static_cast<short>(background));
            known = pairs.emplace(key, number).first;
        }
        return shown | attributes | static_cast<attr_t>(COLOR_PAIR(known->second));
    }
};

CursesPainter::CursesPainter(const TerminalKind& kind, int height, int width) : screen_(std::make_unique<Screen>()) {
    Screen& s = *screen_;
    s.kind = kind;
    s.height = height;
    s.width = width;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for ncurses");
    // One thread both fills and drains the pipe, so a whole refresh has to fit in it; 1 << 20 asks
    // for 1,048,576 bytes.
    fcntl(ends[0], F_SETPIPE_SZ, 1 << 20);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    s.readEnd = ends[0];
    s.output = fdopen(ends[1], "w");
    s.input = std::fopen("/dev/null", "re");
    // Entries such as the Linux console's give no size of their own.
    setenv("LINES", std::to_string(height).c_str(), 1);
    setenv("COLUMNS", std::to_string(width).c_str(), 1);
    s.screen = newterm(kind.name.c_str(), s.output, s.input);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    if (s.screen == nullptr) throw std::runtime_error("ncurses cannot drive " + kind.name);
    set_term(s.screen);
    raw();
    nonl();
    noecho();
    leaveok(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        use_default_colors();
    }
    // Drops what starting up wrote, so that it is not counted in the first picture.
    s.taken();
}

CursesPainter::~CursesPainter() {
    Screen& s = *screen_;
    set_term(s.screen);
    // endwin still writes to the pipe, so the read end is closed last; writing with no reader
    // would raise SIGPIPE.
    endwin();
    delscreen(s.screen);
    std::fclose(s.output);
    std::fclose(s.input);
    close(s.readEnd);
}

std::string CursesPainter::paint(const TerminalPicture& picture) {
    Screen& s = *screen_;
    set_term(s.screen);
    for (int row = 1; row <= s.height; ++row) {
        for (int column = 1; column <= s.width; ++column) {
            const pty::ShownCell& cell = picture.at(row, column);
            // Going through unsigned char keeps a negative char from spreading its sign into the
            // attribute bits.
            const chtype character = static_cast<chtype>(static_cast<unsigned char>(cell.character));
            mvwaddch(stdscr, row - 1, column - 1, character | s.attributesOf(cell.pen));
        }
    }
    if (picture.cursorShown != s.cursorShown) curs_set(picture.cursorShown ? 1 : 0);
    s.cursorShown = picture.cursorShown;
    // With the cursor hidden its position does not matter, so ncurses may leave it anywhere and
    // save the move.
    leaveok(stdscr, picture.cursorShown ? FALSE : TRUE);
    // ncurses counts from 0, and a cursor column beyond the width is held at the last one: at
    // width 80, column 81 becomes 79.
    wmove(stdscr, picture.cursorRow - 1, std::min(picture.cursorColumn, s.width) - 1);
    // The picture's bells are a running total: with 1 rung and 3 in the picture, two more sound.
    for (; s.bells < picture.bells; ++s.bells) beep();
    wrefresh(stdscr);
    std::string bytes = s.taken();
    // ncurses has no call for the cursor's shape or colour: they are
    // counted as the program sends them.
    if (picture.cursorShown && picture.cursorStyle != s.cursorStyle) bytes += "\x1b[" + std::to_string(picture.cursorStyle) + " q";
    if (picture.cursorShown && picture.cursorColour != s.cursorColour) {
        bytes += picture.cursorColour.empty() ? "\x1b]112\a" : "\x1b]12;" + picture.cursorColour + "\a";
    }
    // Shape and colour are noted only when the cursor is shown, so a change made while it is
    // hidden is counted once it reappears.
    if (picture.cursorShown) {
        s.cursorStyle = picture.cursorStyle;
        s.cursorColour = picture.cursorColour;
    }
    return bytes;
}

}  // namespace trellis::bench
