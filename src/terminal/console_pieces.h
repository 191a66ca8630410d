#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "screen/key_code.h"
#include "screen/screen_grid.h"
#include "terminal/frame_renderer.h"
#include "terminal/key_decoder.h"

namespace trellis {

// The console of a terminal without its system calls: what it makes of
// the bytes the terminal sends and what it sends for the frames, so that
// the console and what drives it in place of a terminal share them.

// While the terminal is too small to show the screens, the keys typed would
// act unseen: only the keys every screen takes count, Ctrl+C, which ends
// the program, among them. (Ctrl+Z never comes as a key: the terminal turns
// it into the stop signal.)
bool keyCountsAt(TerminalSize size, KeyCode key);

// The keys the terminal's bytes bring, in order, those that do not count at
// the terminal's size as they come dropped. The size is asked for only when
// keys come.
class KeyInput {
public:
    using Time = KeyDecoder::Time;
    using SizeNow = std::function<TerminalSize()>;

    explicit KeyInput(std::vector<KeySequence> describedKeys);

    void bytesRead(std::span<const std::uint8_t> bytes, Time at, const SizeNow& sizeNow);
    // No byte came before `now`: what the decoder gives up by then.
    void timePassed(Time now, const SizeNow& sizeNow);
    // When to tell the time if no byte comes first; nothing while no key is
    // begun, so the reader may wait for ever.
    std::optional<Time> deadline() const { return decoder_.deadline(); }
    bool hasKey() const { return !keys_.empty(); }
    // The oldest key waiting, if any.
    std::optional<KeyCode> takeKey();

private:
    void keep(const std::vector<KeyCode>& keys, const SizeNow& sizeNow);

    KeyDecoder decoder_;
    std::deque<KeyCode> keys_;
};

// The bytes that bring the terminal to each frame presented, by difference
// with what it shows, and the last frame again in whole when what it shows
// is lost (a resize, a continue, a repaint asked for).
class FrameOutput {
public:
    FrameOutput(TerminalCapabilities capabilities, TerminalSize size);

    std::string present(const ScreenGrid& grid);
    std::string repaint(TerminalSize size);
    const TerminalCapabilities& capabilities() const { return terminal_.capabilities; }

private:
    TerminalState terminal_;
    std::optional<ScreenGrid> lastFrame_;
};

}  // namespace trellis
