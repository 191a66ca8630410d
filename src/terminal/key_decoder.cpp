#include "terminal/key_decoder.h"

namespace trellis {
namespace {

constexpr std::uint8_t escape = 0x1B;

// The byte classes of an escape sequence: Esc [, then parameter bytes, then
// intermediate bytes, then one final byte.
bool isParameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// The keys sent as Esc [ number ~. Insert, Del, PgUp, PgDn and F5 to F12 are
// the same everywhere; Home and End are 1 and 4 on the Linux console, in GNU
// screen and tmux (and xterm's VT220 keyboard) but 7 and 8 in rxvt, whose F1
// to F4 are 11 to 14.
KeyCode tildeKey(int number) {
    switch (number) {
    case 1: return key::Home;
    case 2: return key::Insert;
    case 3: return key::Del;
    case 4: return key::End;
    case 5: return key::PgUp;
    case 6: return key::PgDn;
    case 7: return key::Home;
    case 8: return key::End;
    case 11: return key::F1;
    case 12: return key::F2;
    case 13: return key::F3;
    case 14: return key::F4;
    case 15: return key::F5;
    case 17: return key::F6;
    case 18: return key::F7;
    case 19: return key::F8;
    case 20: return key::F9;
    case 21: return key::F10;
    case 23: return key::F11;
    case 24: return key::F12;
    default: return key::Unlisted;
    }
}

// The cursor keys as a single letter, behind Esc [ in normal cursor mode and
// behind Esc O in application cursor mode; the keypad with Num Lock off sends
// the same.
KeyCode cursorKey(std::uint8_t letter) {
    switch (letter) {
    case 'A': return key::Up;
    case 'B': return key::Down;
    case 'C': return key::Right;
    case 'D': return key::Left;
    case 'H': return key::Home;
    case 'F': return key::End;
    default: return key::Unlisted;
    }
}

// The letters behind Esc O: F1 to F4, the cursor keys, and the numeric keypad
// in application keypad mode. There each keypad key has its own letter; rxvt
// sends them with Num Lock off, so a key stands for its Num Lock off meaning
// (with Num Lock on it sends the digits themselves).
KeyCode singleShiftLetterKey(std::uint8_t letter) {
    switch (letter) {
    case 'P': return key::F1;
    case 'Q': return key::F2;
    case 'R': return key::F3;
    case 'S': return key::F4;
    case 'M': return key::Enter;
    case 'p': return key::Insert;
    case 'q': return key::End;
    case 'r': return key::Down;
    case 's': return key::PgDn;
    case 't': return key::Left;
    case 'v': return key::Right;
    case 'w': return key::Home;
    case 'x': return key::Up;
    case 'y': return key::PgUp;
    case 'n': return key::Del;
    case 'j': return KeyCode::ordinary('*');
    case 'k': return KeyCode::ordinary('+');
    case 'l': return KeyCode::ordinary(',');
    case 'm': return KeyCode::ordinary('-');
    case 'o': return KeyCode::ordinary('/');
    case 'X': return KeyCode::ordinary('=');
    default: return cursorKey(letter);
    }
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, Time at, std::vector<KeyCode>& keys) {
    switch (stage_) {
    case Stage::Idle: startKey(byte, keys); break;
    case Stage::Escape: afterEscape(byte, keys); break;
    case Stage::ControlSequence: inControlSequence(byte, keys); break;
    case Stage::LinuxFunctionKey: inLinuxFunctionKey(byte, keys); break;
    case Stage::SingleShift: inSingleShift(byte, keys); break;
    case Stage::Character: inCharacter(byte, keys); break;
    }
    if (stage_ != Stage::Idle) deadline_ = at + waitAfter(stage_);
}

std::optional<KeyDecoder::Time> KeyDecoder::deadline() const {
    if (stage_ == Stage::Idle) return std::nullopt;
    return deadline_;
}

void KeyDecoder::timePassed(Time now, std::vector<KeyCode>& keys) {
    if (stage_ == Stage::Idle || now < deadline_) return;
    finish(stage_ == Stage::Escape ? key::Escape : key::Unlisted, keys);
}

// A terminal sends the bytes of one key together, so 25 ms tells a typed Esc
// from the start of a sequence without a pause anyone notices; the rest of a
// sequence or a character gets no longer.
std::chrono::milliseconds KeyDecoder::waitAfter(Stage) { return std::chrono::milliseconds{25}; }

void KeyDecoder::startKey(std::uint8_t byte, std::vector<KeyCode>& keys) {
    if (byte == escape) {
        stage_ = Stage::Escape;
        return;
    }
    // Ctrl+Space: no character of its own.
    if (byte == 0) return finish(key::Unlisted, keys);
    // The keypad's Enter as tmux sends it.
    if (byte == '\n') return finish(key::Enter, keys);
    if (byte < 0x80) return finish(KeyCode::ordinary(byte), keys);

    // The terminal speaks UTF-8. The range given for the byte after the
    // first keeps out overlong forms, surrogates and code points past
    // U+10FFFF, so only well-formed characters are taken whole.
    if (byte >= 0xC2 && byte <= 0xDF) return startCharacter(1, 0x80, 0xBF);
    if (byte == 0xE0) return startCharacter(2, 0xA0, 0xBF);
    if (byte == 0xED) return startCharacter(2, 0x80, 0x9F);
    if (byte >= 0xE1 && byte <= 0xEF) return startCharacter(2, 0x80, 0xBF);
    if (byte == 0xF0) return startCharacter(3, 0x90, 0xBF);
    if (byte >= 0xF1 && byte <= 0xF3) return startCharacter(3, 0x80, 0xBF);
    if (byte == 0xF4) return startCharacter(3, 0x80, 0x8F);
    // A byte that begins no character (a stray continuation byte, or one
    // that UTF-8 never uses) is no key a user typed. Passing it on as an
    // ordinary character would pass it off as a Latin-1 letter; each such
    // byte is one unlisted key instead.
    finish(key::Unlisted, keys);
}

void KeyDecoder::afterEscape(std::uint8_t byte, std::vector<KeyCode>& keys) {
    switch (byte) {
    case '[':
        stage_ = Stage::ControlSequence;
        return;
    case 'O':
        stage_ = Stage::SingleShift;
        return;
    case '0':
        // Alt+0 stands in for F10 on terminals that keep F10 for their menu.
        return finish(key::F10, keys);
    case escape:
        // The first Esc is Alt for whatever key the second one begins, as
        // rxvt sends Alt with the cursor keys.
        alt_ = true;
        return;
    default:
        // Alt with a key, Ctrl+C included: Alt+Ctrl+C is not the interrupt key.
        alt_ = true;
        stage_ = Stage::Idle;
        startKey(byte, keys);
    }
}

void KeyDecoder::inControlSequence(std::uint8_t byte, std::vector<KeyCode>& keys) {
    bool nothingYet = !numberGiven_ && !otherParameters_;
    if (byte == '[' && nothingYet) {
        stage_ = Stage::LinuxFunctionKey;
        return;
    }
    // rxvt ends its Shift forms with "$" (Esc [ 7 $ for Shift+Home).
    if (byte == '$' || isFinalByte(byte)) return finish(controlSequenceKey(byte), keys);
    if (isParameterByte(byte) || isIntermediateByte(byte)) return takeParameter(byte);
    breakOff(byte, keys);
}

void KeyDecoder::inLinuxFunctionKey(std::uint8_t byte, std::vector<KeyCode>& keys) {
    constexpr KeyCode functionKeys[] = {key::F1, key::F2, key::F3, key::F4, key::F5};
    if (byte >= 'A' && byte <= 'E') return finish(functionKeys[byte - 'A'], keys);
    bool printable = byte >= 0x20 && byte <= 0x7E;
    if (printable) return finish(key::Unlisted, keys);
    breakOff(byte, keys);
}

void KeyDecoder::inSingleShift(std::uint8_t byte, std::vector<KeyCode>& keys) {
    // Older terminals put a modifier here: Esc O 2 P for Shift+F1.
    if (isParameterByte(byte)) return takeParameter(byte);
    if (isIntermediateByte(byte) || isFinalByte(byte)) return finish(singleShiftKey(byte), keys);
    breakOff(byte, keys);
}

void KeyDecoder::inCharacter(std::uint8_t byte, std::vector<KeyCode>& keys) {
    if (byte < lowestContinuation_ || byte > highestContinuation_) return breakOff(byte, keys);
    lowestContinuation_ = 0x80;
    highestContinuation_ = 0xBF;
    --continuationBytesLeft_;
    if (continuationBytesLeft_ == 0) finish(key::Unlisted, keys);
}

void KeyDecoder::startCharacter(int continuationBytes, std::uint8_t lowest, std::uint8_t highest) {
    stage_ = Stage::Character;
    continuationBytesLeft_ = continuationBytes;
    lowestContinuation_ = lowest;
    highestContinuation_ = highest;
}

void KeyDecoder::takeParameter(std::uint8_t byte) {
    // A number past what any key sends needs no more digits to be unlisted;
    // stopping here keeps the number from overflowing.
    if (byte >= '0' && byte <= '9' && number_ < 100) {
        number_ = number_ * 10 + (byte - '0');
        numberGiven_ = true;
    } else {
        otherParameters_ = true;
    }
}

KeyCode KeyDecoder::controlSequenceKey(std::uint8_t finalByte) const {
    if (otherParameters_) return key::Unlisted;
    if (finalByte == '~') return tildeKey(number_);
    if (numberGiven_) return key::Unlisted;
    return cursorKey(finalByte);
}

KeyCode KeyDecoder::singleShiftKey(std::uint8_t finalByte) const {
    if (numberGiven_ || otherParameters_) return key::Unlisted;
    return singleShiftLetterKey(finalByte);
}

void KeyDecoder::finish(KeyCode key, std::vector<KeyCode>& keys) {
    keys.push_back(alt_ ? key::Unlisted : key);
    *this = KeyDecoder{};
}

void KeyDecoder::breakOff(std::uint8_t byte, std::vector<KeyCode>& keys) {
    finish(key::Unlisted, keys);
    startKey(byte, keys);
}

}  // namespace trellis
