#include "terminal/terminal_handover.h"

#include "terminal/frame_renderer.h"

namespace trellis {

namespace {

// Light grey on black, the whole screen cleared, the cursor at the top left
// where a terminal without an alternate screen shows the prompt next.
constexpr std::string_view clearInClosingColours = "\x1b[0;37;40m\x1b[2J\x1b[H";

}  // namespace

std::string takeOverSequence(const TerminalCapabilities& capabilities) {
    return capabilities.enterAlternateScreen + capabilities.keypadOn;
}

std::string handBackSequence(const TerminalCapabilities& capabilities) {
    std::string bytes(clearInClosingColours);
    bytes += releaseSequence;
    bytes += capabilities.keypadOff;
    bytes += capabilities.leaveAlternateScreen;
    return bytes;
}

}  // namespace trellis
