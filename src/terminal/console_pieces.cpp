#include "terminal/console_pieces.h"

#include <utility>

#include "screen/screen_wide_keys.h"

namespace trellis {

bool keyCountsAt(TerminalSize size, KeyCode key) {
    return fitsTheScreens(size) || screenWideAction(key).has_value();
}

KeyInput::KeyInput(std::vector<KeySequence> describedKeys) : decoder_(std::move(describedKeys)) {}

void KeyInput::bytesRead(std::span<const std::uint8_t> bytes, Time at, const SizeNow& sizeNow) {
    std::vector<KeyCode> keys;
    for (std::uint8_t byte : bytes) decoder_.feed(byte, at, keys);
    keep(keys, sizeNow);
}

void KeyInput::timePassed(Time now, const SizeNow& sizeNow) {
    std::vector<KeyCode> keys;
    decoder_.timePassed(now, keys);
    keep(keys, sizeNow);
}

std::optional<KeyCode> KeyInput::takeKey() {
    if (keys_.empty()) return std::nullopt;
    const KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
}

// By the terminal's size as the keys come, not as the program last heard
// of it: a key typed just after an enlarge may be read before the signal
// that tells of it, and counts all the same.
void KeyInput::keep(const std::vector<KeyCode>& keys, const SizeNow& sizeNow) {
    if (keys.empty()) return;
    const TerminalSize size = sizeNow();
    for (KeyCode key : keys) {
        if (keyCountsAt(size, key)) keys_.push_back(key);
    }
}

FrameOutput::FrameOutput(TerminalCapabilities capabilities, TerminalSize size) {
    terminal_.capabilities = std::move(capabilities);
    terminal_.size = size;
}

std::string FrameOutput::present(const ScreenGrid& grid) {
    lastFrame_ = grid;
    return renderFrame(grid, terminal_);
}

std::string FrameOutput::repaint(TerminalSize size) {
    forgetTerminal(terminal_, size);
    return lastFrame_ ? renderFrame(*lastFrame_, terminal_) : std::string{};
}

}  // namespace trellis
