#include "terminal/terminal_handover.h"

#include "terminal/frame_renderer.h"

namespace trellis {

namespace {

// Light grey on black, the whole screen cleared, the cursor at the top left
// where a terminal without an alternate screen shows the prompt next; a
// terminal without colours clears in its own.
std::string_view clearInClosingColours(const TerminalCapabilities& capabilities) {
    if (capabilities.colours == ColourDepth::None) return "\x1b[0m\x1b[2J\x1b[H";
    return "\x1b[0;37;40m\x1b[2J\x1b[H";
}

}  // namespace

std::string takeOverSequence(const TerminalCapabilities& capabilities) {
    return capabilities.enterAlternateScreen + capabilities.keypadOn;
}

std::string handBackSequence(const TerminalCapabilities& capabilities) {
    std::string bytes(clearInClosingColours(capabilities));
    bytes += releaseSequence(capabilities);
    bytes += capabilities.keypadOff;
    bytes += capabilities.leaveAlternateScreen;
    return bytes;
}

}  // namespace trellis
