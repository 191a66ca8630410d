#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "screen/key_code.h"
#include "terminal/terminal_capabilities.h"

namespace trellis {

// Turns the bytes a terminal sends into key codes. A pure object with no
// clock of its own: it is fed bytes with the time they were read, says by
// when it wants to hear of the next, and is told the time when none came.
//
// A lone Esc means nothing to any screen, so the decoder can wait as long
// as a person takes for the key after it: Esc and "0" is F10 however slowly
// typed, Esc then "[" or "O" begins a sequence whose bytes may come a
// second apart over a slow link, and Esc then any other key is that key,
// as if the Esc had not been pressed.
//
// Every key press becomes exactly one key code: the state machine reads a
// key's bytes to the end of their form, and the table of what terminals
// send (`terminalKeys`) names the key. An escape sequence or a multi-byte
// UTF-8 character that no screen compares is consumed whole as
// `key::Unlisted`, so its bytes never reach a screen as loose characters.
// What is held between bytes is a fixed handful of fields, so no stream of
// bytes can make it grow.
class KeyDecoder {
public:
    // The reader's clock; a test counts its own time from any point.
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    KeyDecoder() = default;
    // Beside the table of what terminals send, the decoder knows the keys
    // as the terminal's description says it sends them, where they begin with Esc and end as
    // an escape sequence ends; the first of them named for a sequence wins.
    explicit KeyDecoder(std::vector<KeySequence> describedKeys);

    // Takes one byte read at `at`; the keys it completes are appended to
    // `keys`. However late a byte is fed, it goes on with what is held: only
    // `timePassed` gives up on a key, as a reader busy elsewhere may read
    // late what the terminal sent in time.
    void feed(std::uint8_t byte, Time at, std::vector<KeyCode>& keys);
    // When the decoder wants to be told the time if no byte has come by
    // then; nothing while it holds no bytes, so the reader may wait for ever.
    std::optional<Time> deadline() const;
    // No byte came before `now`: once the deadline is reached, what is held
    // is taken as typed.
    void timePassed(Time now, std::vector<KeyCode>& keys);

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

    void startCharacter(std::uint8_t lead, int continuationBytes, std::uint8_t lowest, std::uint8_t highest);
    // The bytes of the key being read, matched against the described keys.
    void beginKey();
    void match(std::uint8_t byte);
    KeyCode describedKey(KeyCode decoded) const;
    void takeParameter(std::uint8_t byte);
    KeyCode controlSequenceKey(std::uint8_t finalByte) const;
    KeyCode singleShiftKey(std::uint8_t finalByte) const;
    // Ends the key being read, as the described keys name its bytes or else
    // as decoded.
    void finish(KeyCode key, std::vector<KeyCode>& keys);
    // A byte that cannot continue the key being read: what came before it
    // is one unlisted key, and the byte starts a key of its own.
    void breakOff(std::uint8_t byte, std::vector<KeyCode>& keys);
    // Drops what is held and reads `byte` as the first of a key.
    void startAfresh(std::uint8_t byte, std::vector<KeyCode>& keys);

    // The described keys the decoder matches, at most one for each bit of
    // `Held::candidates`.
    std::vector<KeySequence> describedKeys_;

    // What is held of the key being read; a finished key leaves it as new.
    struct Held {
        Stage stage = Stage::Idle;
        // When what is held is given up, unless a byte comes first.
        Time deadline{};
        // The parameter of a sequence, as far as a known key can have one:
        // a single number below 1000 ("21" in Esc [ 2 1 ~); anything more,
        // such as the ";5" of a modified key, only marks the key as unlisted.
        int number = 0;
        bool numberGiven = false;
        bool otherParameters = false;
        // The UTF-8 character so far, the bytes still to come, and the range
        // the next one must be in.
        std::uint32_t codePoint = 0;
        int continuationBytesLeft = 0;
        std::uint8_t lowestContinuation = 0;
        std::uint8_t highestContinuation = 0;
        // The described keys whose first `matched` bytes are the key's bytes
        // so far, one bit each.
        std::uint32_t candidates = 0;
        std::size_t matched = 0;
    };
    Held held_;
};

}  // namespace trellis
