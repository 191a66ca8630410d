#include "terminal/key_decoder.h"

#include <optional>
#include <utility>

#include "terminal/terminal_keys.h"

namespace trellis {
namespace {

constexpr std::uint8_t escape = 0x1B;

// How long the bytes held of a key wait for the next one, at any stage. A
// person takes a while for the key after Esc, and a slow serial or mobile
// link, or ssh under load, may split a sequence across reads; a second, as
// terminal libraries wait by default, covers both. Little is lost by the
// wait: a lone Esc does something only where any key does, and a key typed
// after it ends the wait.
constexpr std::chrono::milliseconds nextByteWait{1000};

// The byte classes of an escape sequence: Esc [, then parameter bytes, then
// intermediate bytes, then one final byte.
bool isParameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediateByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool isFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

KeyCode keyOr(KeyForm form, std::uint32_t code, KeyCode otherwise) {
    return terminalKey(form, code).value_or(otherwise);
}

}  // namespace

// A described key that cannot be told from a typed key (a lone byte, or
// bytes without Esc first, such as Del sent as the character 127 that the
// screens take as Backspace) is left to the table of what terminals send.
KeyDecoder::KeyDecoder(std::vector<KeySequence> describedKeys) {
    constexpr std::size_t mostMatched = 32;
    for (KeySequence& described : describedKeys) {
        const bool escapeSequence = described.bytes.size() >= 2 && described.bytes.front() == escape;
        if (escapeSequence && describedKeys_.size() < mostMatched) describedKeys_.push_back(std::move(described));
    }
}

void KeyDecoder::feed(std::uint8_t byte, Time at, std::vector<KeyCode>& keys) {
    if (held_.stage == Stage::Idle) beginKey();
    match(byte);
    switch (held_.stage) {
    case Stage::Idle: startKey(byte, keys); break;
    case Stage::Escape: afterEscape(byte, keys); break;
    case Stage::ControlSequence: inControlSequence(byte, keys); break;
    case Stage::LinuxFunctionKey: inLinuxFunctionKey(byte, keys); break;
    case Stage::SingleShift: inSingleShift(byte, keys); break;
    case Stage::Character: inCharacter(byte, keys); break;
    }
    if (held_.stage != Stage::Idle) held_.deadline = at + nextByteWait;
}

std::optional<KeyDecoder::Time> KeyDecoder::deadline() const {
    if (held_.stage == Stage::Idle) return std::nullopt;
    return held_.deadline;
}

// A lone Esc is the Esc key, which the statements take as any key; anything
// else begun is one the screens do not know.
void KeyDecoder::timePassed(Time now, std::vector<KeyCode>& keys) {
    if (held_.stage == Stage::Idle || now < held_.deadline) return;
    if (held_.stage == Stage::Escape) {
        held_ = Held{};
        keys.push_back(key::Escape);
        return;
    }
    finish(key::Unlisted, keys);
}

void KeyDecoder::startKey(std::uint8_t byte, std::vector<KeyCode>& keys) {
    if (byte == escape) {
        held_.stage = Stage::Escape;
        return;
    }
    if (byte < 0x80) return finish(keyOr(KeyForm::Character, byte, KeyCode::ordinary(byte)), keys);

    // The terminal speaks UTF-8. The range given for the byte after the
    // first keeps out overlong forms, surrogates and code points past
    // U+10FFFF, so only well-formed characters are taken whole.
    if (byte >= 0xC2 && byte <= 0xDF) return startCharacter(byte, 1, 0x80, 0xBF);
    if (byte == 0xE0) return startCharacter(byte, 2, 0xA0, 0xBF);
    if (byte == 0xED) return startCharacter(byte, 2, 0x80, 0x9F);
    if (byte >= 0xE1 && byte <= 0xEF) return startCharacter(byte, 2, 0x80, 0xBF);
    if (byte == 0xF0) return startCharacter(byte, 3, 0x90, 0xBF);
    if (byte >= 0xF1 && byte <= 0xF3) return startCharacter(byte, 3, 0x80, 0xBF);
    if (byte == 0xF4) return startCharacter(byte, 3, 0x80, 0x8F);
    // A byte that begins no character (a stray continuation byte, or one
    // that UTF-8 never uses) is no key a user typed, but for a key of a
    // terminal that does not speak UTF-8. Passing it on as an ordinary
    // character would pass it off as a Latin-1 letter; each such byte is one
    // unlisted key instead.
    finish(keyOr(KeyForm::EightBitByte, byte, key::Unlisted), keys);
}

void KeyDecoder::afterEscape(std::uint8_t byte, std::vector<KeyCode>& keys) {
    if (byte == '[') {
        held_.stage = Stage::ControlSequence;
        return;
    }
    if (byte == 'O') {
        held_.stage = Stage::SingleShift;
        return;
    }
    if (const std::optional<KeyCode> key = terminalKey(KeyForm::AfterEscape, byte)) return finish(*key, keys);
    // The key as if no Esc had come before it: Esc then Ctrl+C is the
    // interrupt key, and with Esc Esc [ A (rxvt's Alt+Up) the second Esc
    // begins the cursor key.
    startAfresh(byte, keys);
}

void KeyDecoder::inControlSequence(std::uint8_t byte, std::vector<KeyCode>& keys) {
    bool nothingYet = !held_.numberGiven && !held_.otherParameters;
    if (byte == '[' && nothingYet) {
        held_.stage = Stage::LinuxFunctionKey;
        return;
    }
    // rxvt ends its Shift forms with "$" (Esc [ 7 $ for Shift+Home).
    if (byte == '$' || isFinalByte(byte)) return finish(controlSequenceKey(byte), keys);
    if (isParameterByte(byte) || isIntermediateByte(byte)) return takeParameter(byte);
    breakOff(byte, keys);
}

void KeyDecoder::inLinuxFunctionKey(std::uint8_t byte, std::vector<KeyCode>& keys) {
    bool printable = byte >= 0x20 && byte <= 0x7E;
    if (printable) return finish(keyOr(KeyForm::LinuxFunctionKey, byte, key::Unlisted), keys);
    breakOff(byte, keys);
}

void KeyDecoder::inSingleShift(std::uint8_t byte, std::vector<KeyCode>& keys) {
    // Older terminals put a modifier here: Esc O 2 P for Shift+F1.
    if (isParameterByte(byte)) return takeParameter(byte);
    if (isIntermediateByte(byte) || isFinalByte(byte)) return finish(singleShiftKey(byte), keys);
    breakOff(byte, keys);
}

void KeyDecoder::inCharacter(std::uint8_t byte, std::vector<KeyCode>& keys) {
    if (byte < held_.lowestContinuation || byte > held_.highestContinuation) return breakOff(byte, keys);
    held_.lowestContinuation = 0x80;
    held_.highestContinuation = 0xBF;
    held_.codePoint = held_.codePoint << 6 | (byte & 0x3Fu);
    --held_.continuationBytesLeft;
    if (held_.continuationBytesLeft == 0) finish(keyOr(KeyForm::Utf8Character, held_.codePoint, key::Unlisted), keys);
}

void KeyDecoder::startCharacter(std::uint8_t lead, int continuationBytes, std::uint8_t lowest, std::uint8_t highest) {
    held_.stage = Stage::Character;
    // The lead byte's bits of the code point: all below its length marker.
    held_.codePoint = lead & (0x7Fu >> (continuationBytes + 1));
    held_.continuationBytesLeft = continuationBytes;
    held_.lowestContinuation = lowest;
    held_.highestContinuation = highest;
}

void KeyDecoder::takeParameter(std::uint8_t byte) {
    // A number past what any key sends needs no more digits to be unlisted;
    // stopping here keeps the number from overflowing.
    if (byte >= '0' && byte <= '9' && held_.number < 100) {
        held_.number = held_.number * 10 + (byte - '0');
        held_.numberGiven = true;
    } else {
        held_.otherParameters = true;
    }
}

KeyCode KeyDecoder::controlSequenceKey(std::uint8_t finalByte) const {
    if (held_.otherParameters) return key::Unlisted;
    if (finalByte == '~') return keyOr(KeyForm::Tilde, static_cast<std::uint32_t>(held_.number), key::Unlisted);
    if (held_.numberGiven) return key::Unlisted;
    return keyOr(KeyForm::ControlSequence, finalByte, key::Unlisted);
}

KeyCode KeyDecoder::singleShiftKey(std::uint8_t finalByte) const {
    if (held_.numberGiven || held_.otherParameters) return key::Unlisted;
    return keyOr(KeyForm::SingleShift, finalByte, key::Unlisted);
}

void KeyDecoder::beginKey() {
    held_.candidates = static_cast<std::uint32_t>((std::uint64_t{1} << describedKeys_.size()) - 1);
    held_.matched = 0;
}

void KeyDecoder::match(std::uint8_t byte) {
    for (std::size_t index = 0; index < describedKeys_.size(); ++index) {
        const std::string& bytes = describedKeys_[index].bytes;
        const bool goesOn = held_.matched < bytes.size() && static_cast<std::uint8_t>(bytes[held_.matched]) == byte;
        if (!goesOn) held_.candidates &= ~(std::uint32_t{1} << index);
    }
    ++held_.matched;
}

KeyCode KeyDecoder::describedKey(KeyCode decoded) const {
    for (std::size_t index = 0; index < describedKeys_.size(); ++index) {
        const bool candidate = (held_.candidates >> index & 1) != 0;
        if (candidate && describedKeys_[index].bytes.size() == held_.matched) return describedKeys_[index].key;
    }
    return decoded;
}

void KeyDecoder::finish(KeyCode key, std::vector<KeyCode>& keys) {
    keys.push_back(describedKey(key));
    held_ = Held{};
}

// A described key is taken only where the table's reading of a key ends,
// and a byte that breaks the reading off ends none: what came before it is
// unlisted whatever the description says.
void KeyDecoder::breakOff(std::uint8_t byte, std::vector<KeyCode>& keys) {
    keys.push_back(key::Unlisted);
    startAfresh(byte, keys);
}

void KeyDecoder::startAfresh(std::uint8_t byte, std::vector<KeyCode>& keys) {
    held_ = Held{};
    beginKey();
    match(byte);
    startKey(byte, keys);
}

}  // namespace trellis
