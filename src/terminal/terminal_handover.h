#pragma once

#include <string>

#include "terminal/terminal_capabilities.h"

namespace trellis {

// What the terminal is sent when the program takes it, before the first
// frame: its alternate screen, so that the user's own screen waits
// untouched, and the keypad's application mode, in which the keys send
// what the terminal's description names.
std::string takeOverSequence(const TerminalCapabilities& capabilities);

// What gives the terminal back on every way out: the program's own screen
// cleared in light grey on black, as leaving always did, plain colours, a
// visible cursor of the terminal's own shape and colour, the keypad as it
// was, and the user's own screen again, the cursor where it was.
std::string handBackSequence(const TerminalCapabilities& capabilities);

}  // namespace trellis
