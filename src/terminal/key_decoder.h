#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "screen/key_code.h"

namespace trellis {

// Turns the bytes a terminal sends into key codes. A pure object: it is fed
// bytes as they are read and told when time has passed without one, so a
// lone Esc can be told from the start of an escape sequence.
class KeyDecoder {
public:
    // How long a held Esc may wait for the rest of its sequence.
    static constexpr std::chrono::milliseconds escapeTimeout{25};

    // Takes one byte; the keys it completes are appended to `keys`.
    void feed(std::uint8_t byte, std::vector<KeyCode>& keys);
    // Whether bytes are held that may still be the start of a sequence; the
    // reader waits at most `escapeTimeout` for more before calling `expire`.
    bool holdsPartialKey() const;
    // No byte came in time: what is held is taken as typed.
    void expire(std::vector<KeyCode>& keys);

private:
    std::vector<std::uint8_t> held_;
};

}  // namespace trellis
