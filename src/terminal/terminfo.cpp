#include "terminal/terminfo.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace trellis {

namespace {

// COLORTERM is set by a terminal emulator for its own window and passed on
// to whatever runs inside it, GNU screen or a login on the console among
// them: it is believed only of an entry that shows 256 colours already.
ColourDepth depthOf(const TerminfoEntry& entry, std::string_view colourTerm) {
    if (entry.colours <= 0 || !entry.setsColours) return ColourDepth::None;
    const bool claimsDirect = colourTerm == "truecolor" || colourTerm == "24bit";
    if (entry.directColour || (claimsDirect && entry.colours >= 256)) return ColourDepth::Direct;
    if (entry.colours >= 256) return ColourDepth::Indexed256;
    if (entry.colours >= 16) return ColourDepth::Sixteen;
    return ColourDepth::Eight;
}

std::string refusalFor(const std::string& term) {
    return "trellisworth: the terminal type \"" + term +
           "\" cannot place the cursor; set TERM to the terminal's own type";
}

std::string notAnsiRefusalFor(const std::string& term) {
    return "trellisworth: the terminal type \"" + term +
           "\" does not take ANSI control sequences; set TERM to a type that does, such as vt100";
}

// What the database holds under a capability's name; the library takes
// names as writable strings, though it only reads them.
bool flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

int number(const char* name) { return tigetnum(const_cast<char*>(name)); }

std::string text(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    // Absent and cancelled capabilities come back as 0 and as -1.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

// A parameter as the plain filling prints it, and the conversion that does.
struct PrintedParameter {
    std::string_view conversion;
    std::string text;
};

PrintedParameter printed(int number) { return {"%p1%d", std::to_string(number)}; }

PrintedParameter printed(const char* text) { return {"%p1%s", text}; }

// A parameterised string with its parameter filled in; nothing where the
// entry has no such string.
template <typename Parameter>
std::string filledIn(const char* name, Parameter parameter) {
    const std::string pattern = text(name);
    if (pattern.empty()) return {};
    const PrintedParameter print = printed(parameter);
    if (std::optional<std::string> plain = fillInPlainly(pattern, print.conversion, print.text)) return *plain;
    const char* filled = tiparm(pattern.c_str(), parameter);
    return filled ? filled : std::string();
}

// The shapes as steady ones, the cursor's own only where it can be given
// back.
void readCursorShapes(TerminalCapabilities& described) {
    described.ownCursorShape = text("Se");
    described.underlineCursor = described.ownCursorShape.empty() ? std::string() : filledIn("Ss", 4);
    described.blockCursor = described.underlineCursor.empty() ? std::string() : filledIn("Ss", 2);
    if (described.blockCursor.empty()) described.ownCursorShape.clear();
}

// Near black and white in the shortest form terminals take, X11's #RGB: the
// cursor changes colour each time it goes onto a field and off it. Not black
// itself: xterm takes a cursor in its own foreground colour, black in its
// light default, as no colour of its own and draws the block as the cell
// reversed, which on a cell already in reverse video (the fields and the
// status line at eight colours) comes out white on the light cell.
void readCursorColours(TerminalCapabilities& described) {
    described.ownCursorColour = text("Cr");
    if (described.ownCursorColour.empty()) return;
    described.darkCursor = filledIn("Cs", "#111");
    described.lightCursor = filledIn("Cs", "#fff");
    if (described.darkCursor.empty() || described.lightCursor.empty()) {
        described.darkCursor.clear();
        described.lightCursor.clear();
        described.ownCursorColour.clear();
    }
}

struct KeyCapability {
    const char* name;
    KeyCode key;
};

constexpr std::array<KeyCapability, 9> keyCapabilities{{
    {"kf10", key::F10},
    {"kend", key::End},
    {"knp", key::PgDn},
    {"kdch1", key::Del},
    {"kcuu1", key::Up},
    {"kcud1", key::Down},
    {"kcub1", key::Left},
    {"kcuf1", key::Right},
    {"kent", key::Enter},
}};

// The entry of the terminal set up last, before it is let go.
TerminfoEntry readEntry() {
    TerminfoEntry entry;
    const std::string cursorAddress = text("cup");
    entry.cursorAddressing = !cursorAddress.empty();
    // A control sequence's introducer in seven bits or in eight.
    entry.speaksAnsi = cursorAddress.starts_with("\x1b[") || cursorAddress.starts_with("\x9b");
    entry.directColour = flag("RGB");
    entry.colours = std::max(number("colors"), 0);
    entry.setsColours = !text("setaf").empty() && !text("setab").empty();
    TerminalCapabilities& described = entry.described;
    described.backColourErase = flag("bce");
    described.repeatsCharacter = !text("rep").empty();
    described.reverseVideo = !text("rev").empty();
    described.tabs = text("ht") == "\t" && number("it") == 8;
    described.hidesCursor = !text("civis").empty() && !text("cnorm").empty();
    described.movesToColumn = !text("hpa").empty();
    described.movesToRow = !text("vpa").empty();
    readCursorShapes(described);
    readCursorColours(described);
    described.enterAlternateScreen = text("smcup");
    described.leaveAlternateScreen = text("rmcup");
    described.keypadOn = text("smkx");
    described.keypadOff = text("rmkx");
    for (const KeyCapability& capability : keyCapabilities) {
        std::string bytes = text(capability.name);
        if (!bytes.empty()) described.keys.push_back({std::move(bytes), capability.key});
    }
    return entry;
}

}  // namespace

// No descriptor is given, so the library asks nothing of standard output.
std::optional<TerminfoEntry> lookUpInDatabase(const std::string& type) {
    int error = 0;
    if (setupterm(type.c_str(), -1, &error) != OK) return std::nullopt;
    TerminfoEntry entry = readEntry();
    del_curterm(cur_term);
    return entry;
}

std::optional<std::string> fillInPlainly(std::string_view pattern, std::string_view conversion,
                                         std::string_view parameter) {
    std::string filled;
    while (!pattern.empty()) {
        if (pattern.starts_with(conversion)) {
            filled += parameter;
            pattern.remove_prefix(conversion.size());
        } else if (pattern.starts_with("%%")) {
            filled += '%';
            pattern.remove_prefix(2);
        } else if (pattern.front() == '%') {
            return std::nullopt;
        } else {
            filled += pattern.front();
            pattern.remove_prefix(1);
        }
    }
    return filled;
}

TerminalCapabilities capabilitiesOf(const TerminfoEntry& entry, std::string_view colourTerm) {
    TerminalCapabilities capabilities = entry.described;
    capabilities.colours = depthOf(entry, colourTerm);
    return capabilities;
}

TerminalChoice chooseTerminal(const std::optional<std::string>& term, std::string_view colourTerm,
                              const TerminfoLookUp& lookUp) {
    if (!term || term->empty()) {
        return {std::nullopt, "trellisworth: TERM is not set; set it to the terminal's type, such as xterm"};
    }
    if (*term == "dumb") return {std::nullopt, refusalFor(*term)};
    std::optional<TerminfoEntry> entry = lookUp(*term);
    if (!entry) entry = lookUp("xterm");
    if (!entry) return {TerminalCapabilities{}, {}};
    if (!entry->cursorAddressing) return {std::nullopt, refusalFor(*term)};
    if (!entry->speaksAnsi) return {std::nullopt, notAnsiRefusalFor(*term)};
    return {capabilitiesOf(*entry, colourTerm), {}};
}

TerminalChoice chooseThisTerminal() {
    const char* term = std::getenv("TERM");
    const char* colourTerm = std::getenv("COLORTERM");
    return chooseTerminal(term ? std::optional<std::string>(term) : std::nullopt, colourTerm ? colourTerm : "",
                          lookUpInDatabase);
}

}  // namespace trellis
