/*
 * Stands in for a real console in tests: typed keys join the back of one queue and are read from
 * its front, while output is only counted or kept. Running out of keys and ending the program both
 * surface as exceptions.
 */
#include "support/test_console.h"

#include "support/screen_text.h"

namespace trellis::testkit {

// The end-to-end tests read the screen from outside, without the program's
// own constants; the width they assume is the program's.
static_assert(support::screenWidth == screenColumns);

void TestConsole::type(std::initializer_list<KeyCode> keys) {
    pendingKeys.insert(pendingKeys.end(), keys.begin(), keys.end());
}

void TestConsole::type(const std::vector<KeyCode>& keys) {
    pendingKeys.insert(pendingKeys.end(), keys.begin(), keys.end());
}

void TestConsole::type(std::string_view text) {
    // The cast keeps characters above 127 from turning into negative codes where char is signed.
    for (char character : text) pendingKeys.push_back(KeyCode::ordinary(static_cast<std::uint8_t>(character)));
}

void TestConsole::present(const ScreenGrid& grid) {
    ++frames;
    lastFrame = grid;
}

void TestConsole::bell() { ++bells; }

void TestConsole::repaint() { ++repaints; }

std::optional<KeyCode> TestConsole::readKey(KeyWait wait) {
    if (pendingKeys.empty()) {
        // Nothing can add keys during a blocking wait, so it throws instead of hanging; a poll
        // just reports no key.
        if (wait == KeyWait::Block) throw ScriptEnded{};
        return std::nullopt;
    }
    KeyCode key = pendingKeys.front();
    pendingKeys.pop_front();
    return key;
}

void TestConsole::endProgram(int status) { throw ProgramEnded{status}; }

}  // namespace trellis::testkit
