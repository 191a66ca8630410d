#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "screen/key_code.h"

namespace trellis {

// Turns the bytes a terminal sends into key codes. A pure object: it is fed
// bytes as they are read and told when time has passed without one, so a
// lone Esc can be told from the start of an escape sequence.
//
// Every key press becomes exactly one key code: an escape sequence, an Alt
// key (Esc first) or a multi-byte UTF-8 character that no screen compares is
// consumed whole as `key::Unlisted`, so its bytes never reach a screen as
// loose characters. What is held between bytes is a fixed handful of fields,
// so no stream of bytes can make it grow.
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
    // Where the decoder stands within the key being read.
    enum class Stage {
        Idle,              // between keys
        Escape,            // after Esc
        ControlSequence,   // after Esc [
        LinuxFunctionKey,  // after Esc [ [, the Linux console's F1 to F5
        SingleShift,       // after Esc O
        Character,         // within a multi-byte UTF-8 character
    };

    void startKey(std::uint8_t byte, std::vector<KeyCode>& keys);
    void afterEscape(std::uint8_t byte, std::vector<KeyCode>& keys);
    void inControlSequence(std::uint8_t byte, std::vector<KeyCode>& keys);
    void inLinuxFunctionKey(std::uint8_t byte, std::vector<KeyCode>& keys);
    void inSingleShift(std::uint8_t byte, std::vector<KeyCode>& keys);
    void inCharacter(std::uint8_t byte, std::vector<KeyCode>& keys);

    void startCharacter(int continuationBytes, std::uint8_t lowest, std::uint8_t highest);
    void takeParameter(std::uint8_t byte);
    KeyCode controlSequenceKey(std::uint8_t finalByte) const;
    KeyCode singleShiftKey(std::uint8_t finalByte) const;
    // Ends the key being read; an Esc before it (Alt) makes it unlisted.
    void finish(KeyCode key, std::vector<KeyCode>& keys);
    // A byte that cannot continue the key being read: what came before it
    // is one unlisted key, and the byte starts a key of its own.
    void breakOff(std::uint8_t byte, std::vector<KeyCode>& keys);

    Stage stage_ = Stage::Idle;
    bool alt_ = false;
    // The parameter of a sequence, as far as a known key can have one: a
    // single number below 1000 ("21" in Esc [ 2 1 ~); anything more, such
    // as the ";5" of a modified key, only marks the key as unlisted.
    int number_ = 0;
    bool numberGiven_ = false;
    bool otherParameters_ = false;
    // The UTF-8 bytes still to come, and the range the next one must be in.
    int continuationBytesLeft_ = 0;
    std::uint8_t lowestContinuation_ = 0;
    std::uint8_t highestContinuation_ = 0;
};

}  // namespace trellis
