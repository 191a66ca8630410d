#pragma once

#include <deque>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "screen/console.h"
#include "screen/key_code.h"
#include "screen/screen_grid.h"

namespace trellis::testkit {

// Thrown when a screen waits for a key after the script has run out, so a
// test can drive a screen part of the way and then read the grid.
struct ScriptEnded {};

// Runs a screen, or the whole program, on the keys typed so far. A run that
// returns gives what it returned (true when it returns nothing); a run that
// waits for a key after the last one gives nothing (false).
template <typename Run>
auto untilScriptEnds(Run&& run) {
    using Result = std::invoke_result_t<Run&>;
    if constexpr (std::is_void_v<Result>) {
        try {
            run();
            return true;
        } catch (const ScriptEnded&) {
            return false;
        }
    } else {
        try {
            return std::optional<Result>(run());
        } catch (const ScriptEnded&) {
            return std::optional<Result>();
        }
    }
}

// Thrown where the real console would end the process.
struct ProgramEnded {
    int status;
};

// A console with scripted keys: it counts bells and frames, and keeps the
// last frame presented, so tests can tell what a user would have seen.
class TestConsole : public Console {
public:
    void type(std::initializer_list<KeyCode> keys);
    void type(const std::vector<KeyCode>& keys);
    // Each character of the text as an ordinary key.
    void type(std::string_view text);

    void present(const ScreenGrid& grid) override;
    void bell() override;
    void repaint() override;
    std::optional<KeyCode> readKey(KeyWait wait) override;
    [[noreturn]] void endProgram(int status) override;

    int bells = 0;
    int frames = 0;
    int repaints = 0;
    std::optional<ScreenGrid> lastFrame;
    std::deque<KeyCode> pendingKeys;
};

}  // namespace trellis::testkit
