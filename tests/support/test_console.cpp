#include "support/test_console.h"

namespace trellis::testing {

void TestConsole::type(std::initializer_list<KeyCode> keys) {
    pendingKeys.insert(pendingKeys.end(), keys.begin(), keys.end());
}

void TestConsole::type(std::string_view text) {
    for (char character : text) pendingKeys.push_back(KeyCode::ordinary(static_cast<std::uint8_t>(character)));
}

void TestConsole::present(const ScreenGrid& grid) {
    ++frames;
    lastFrame = grid;
}

void TestConsole::bell() { ++bells; }

std::optional<KeyCode> TestConsole::readKey(KeyWait wait) {
    if (pendingKeys.empty()) {
        if (wait == KeyWait::Block) throw ScriptEnded{};
        return std::nullopt;
    }
    KeyCode key = pendingKeys.front();
    pendingKeys.pop_front();
    return key;
}

void TestConsole::endProgram(int status) { throw ProgramEnded{status}; }

}  // namespace trellis::testing
