#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal_capabilities.h"

namespace trellis {

// What a terminal type's entry in the terminfo database says, as far as
// the program asks.
struct TerminfoEntry {
    bool cursorAddressing = false;  // cup
    // The cursor is placed by a control sequence, ESC [, as the program
    // writes every other one; a terminal of another family is refused.
    bool speaksAnsi = false;
    bool directColour = false;      // RGB
    int colours = 0;                // colors; 0 where not given
    bool setsColours = false;       // setaf and setab
    // The rest as the program drives it: bce, rep, rev, ht with it, civis
    // and cnorm, hpa and vpa, Ss and Se, Cs and Cr, smcup and rmcup, smkx
    // and rmkx, and of kf10, kend, knp, kdch1, kcuu1, kcud1, kcub1, kcuf1
    // and kent those given. Its colour depth is worked out from the four
    // above, with COLORTERM.
    TerminalCapabilities described;
};

// The entry of a terminal type; nothing where the database has none.
using TerminfoLookUp = std::function<std::optional<TerminfoEntry>(const std::string& type)>;

// How to drive the terminal the program was started in, or, in one line
// for standard error, why the program cannot.
struct TerminalChoice {
    std::optional<TerminalCapabilities> capabilities;
    std::string refusal;
};

// The terminal named by TERM (nothing when unset) and the colour depth
// claimed by COLORTERM. A type the database does not know, as when a
// terminal's entry is not installed on a remote host, is taken as xterm,
// which such terminals nearly all speak; without even that, as the
// defaults the program's own encoding is written for.
TerminalChoice chooseTerminal(const std::optional<std::string>& term, std::string_view colourTerm,
                              const TerminfoLookUp& lookUp);

TerminalCapabilities capabilitiesOf(const TerminfoEntry& entry, std::string_view colourTerm);

// A parameterised string filled in where its one use of the parameter is to
// print it as given (the conversion, "%p1%d" or "%p1%s"), with "%%" for a
// percent sign, as the cursor's shape and colour strings are in the entries
// people use; nothing for any other form, which is left to the library. The
// library's own expander draws in the C library's printf machinery, some
// 100 KiB more resident memory for two strings read once at start.
std::optional<std::string> fillInPlainly(std::string_view pattern, std::string_view conversion,
                                         std::string_view parameter);

// The entry of a terminal type in the system's database, read without
// touching the terminal; nothing where the database has none.
std::optional<TerminfoEntry> lookUpInDatabase(const std::string& type);

// The choice for this process: its environment, the system's database.
TerminalChoice chooseThisTerminal();

}  // namespace trellis
