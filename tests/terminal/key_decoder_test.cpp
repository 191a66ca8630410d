#include "terminal/key_decoder.h"
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trellis {
namespace {

using namespace std::string_literals;
using namespace std::chrono_literals;
using Keys = std::vector<KeyCode>;
using Time = KeyDecoder::Time;

// Time as the tests count it; the decoder minds only the gaps.
constexpr Time start{};

constexpr KeyCode x = KeyCode::ordinary('x');

// Keys as readable text, so that a failure names the keys it got.
std::string named(const Keys& keys) {
    std::string text;
    for (KeyCode code : keys) {
        auto known = std::find_if(std::begin(key::all), std::end(key::all),
                                  [code](const key::NamedKey& named) { return named.code == code; });
        if (known != std::end(key::all)) {
            text += known->name;
        } else if (code.isExtended()) {
            text += "scan " + std::to_string(code.scanCode);
        } else {
            text += "char " + std::to_string(code.character);
        }
        text += ' ';
    }
    return text;
}

// Each byte as read at `at`.
Keys feedAll(KeyDecoder& decoder, std::string_view bytes, Time at = start) {
    Keys keys;
    for (char byte : bytes) decoder.feed(static_cast<std::uint8_t>(byte), at, keys);
    return keys;
}

// The deadline as text a failure can show: its time from the start, in
// milliseconds when it is a whole number of them.
std::string deadlineOf(const KeyDecoder& decoder) {
    std::optional<Time> deadline = decoder.deadline();
    if (!deadline) return "none";
    const std::chrono::nanoseconds after = *deadline - start;
    if (after % 1ms != 0ns) return std::to_string(after.count()) + " ns";
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(after).count()) + " ms";
}

Keys timePassed(KeyDecoder& decoder, Time now) {
    Keys keys;
    decoder.timePassed(now, keys);
    return keys;
}

struct Sample {
    const char* terminal;
    std::string bytes;
    Keys keys;
};

// The bytes of a row of the table of what terminals send, written from the
// rules of each form rather than read from the decoder.
std::string bytesOf(const TerminalKey& row) {
    const char code = static_cast<char>(row.code);
    switch (row.form) {
    case KeyForm::Tilde: return "\033[" + std::to_string(row.code) + "~";
    case KeyForm::ControlSequence: return "\033["s + code;
    case KeyForm::SingleShift: return "\033O"s + code;
    case KeyForm::LinuxFunctionKey: return "\033[["s + code;
    case KeyForm::AfterEscape: return "\033"s + code;
    case KeyForm::Character:
    case KeyForm::EightBitByte: return std::string(1, code);
    case KeyForm::Utf8Character: break;
    }
    // UTF-8: a lead byte that marks the length, then six bits a byte.
    const std::uint32_t point = row.code;
    const int continuationBytes = point < 0x800 ? 1 : point < 0x10000 ? 2 : 3;
    std::string bytes(1, static_cast<char>((0xFF00 >> (continuationBytes + 1) | point >> (6 * continuationBytes)) & 0xFF));
    for (int shift = 6 * (continuationBytes - 1); shift >= 0; shift -= 6) {
        bytes += static_cast<char>(0x80 | (point >> shift & 0x3F));
    }
    return bytes;
}

// What terminals send beyond one key of the table: keys in one read, the
// keys no screen compares, bytes that break a key off, Esc before a key.
const Sample otherSamples[] = {
    {"any, Enter", "\r", {key::Enter}},
    {"any, Ctrl+C reaches the screen as itself", "\003", {key::Interrupt}},
    {"any, Backspace and Ctrl+H pass through", "\177\010", {key::Backspace, key::CtrlH}},
    {"any, ordinary keys", "09 .-zE\t", {KeyCode::ordinary('0'), KeyCode::ordinary('9'), key::Space,
                                         key::Point, key::Minus, KeyCode::ordinary('z'),
                                         KeyCode::ordinary('E'), key::Tab}},
    {"any, keys that came in one read", "\033[A\033OB1\r\033[21~",
     {key::Up, key::Down, KeyCode::ordinary('1'), key::Enter, key::F10}},

    // Whatever no screen compares is one unlisted key, and the key after it
    // still decodes.
    {"xterm, Ctrl+Up", "\033[1;5Ax", {key::Unlisted, x}},
    {"xterm, Shift+Del", "\033[3;2~x", {key::Unlisted, x}},
    {"xterm, Shift+F1", "\033[1;2Px", {key::Unlisted, x}},
    {"xterm, Shift+Tab", "\033[Zx", {key::Unlisted, x}},
    {"xterm, keypad 5 with Num Lock off", "\033[Ex", {key::Unlisted, x}},
    {"xterm, Alt+e acute", "\033\xc3\xa9x", {key::Unlisted, x}},
    {"xterm, device attributes report", "\033[?1;2cx", {key::Unlisted, x}},
    {"xterm, SGR mouse report", "\033[<0;10;5Mx", {key::Unlisted, x}},
    {"older xterm, Shift+F1", "\033O2Px", {key::Unlisted, x}},
    {"rxvt, Shift+Up", "\033[ax", {key::Unlisted, x}},
    {"rxvt, Ctrl+Up", "\033Oax", {key::Unlisted, x}},
    {"rxvt, Shift+Home", "\033[7$x", {key::Unlisted, x}},
    {"rxvt, Ctrl+Home", "\033[7^x", {key::Unlisted, x}},
    {"rxvt, keypad 5 in application keypad mode", "\033Oux", {key::Unlisted, x}},
    {"Linux console, keypad 5", "\033[Gx", {key::Unlisted, x}},
    {"Linux console form with a letter past F5", "\033[[Zx", {key::Unlisted, x}},
    {"unknown number", "\033[99~x", {key::Unlisted, x}},
    {"number too long to be a key", "\033[0021000~x", {key::Unlisted, x}},
    {"over-long sequence", "\033[" + std::string(300, '1') + ";" + std::string(300, '2') + "~x",
     {key::Unlisted, x}},
    {"Ctrl+Space", "\0x"s, {key::Unlisted, x}},
    {"UTF-8, e acute", "\xc3\xa9x", {key::Unlisted, x}},
    {"UTF-8, the characters beside the degree sign", "\xc2\xaf\xc2\xb1\xc3\xb0x",
     {key::Unlisted, key::Unlisted, key::Unlisted, x}},
    {"UTF-8, a longer character ending as the degree sign does", "\xe0\xa2\xb0\xe2\x82\xb0x",
     {key::Unlisted, key::Unlisted, x}},
    {"UTF-8, euro sign", "\xe2\x82\xacx", {key::Unlisted, x}},
    {"UTF-8, emoji", "\xf0\x9f\x98\x80x", {key::Unlisted, x}},

    // A byte that cannot go on with a sequence ends it as unlisted and then
    // counts on its own.
    {"control byte within a sequence", "\033[1\r", {key::Unlisted, key::Enter}},
    {"Esc within a sequence starts the next", "\033[1\033[A", {key::Unlisted, key::Up}},
    {"Linux console form cut by a control byte", "\033[[\003", {key::Unlisted, key::Interrupt}},
    {"invalid UTF-8, stray continuation byte", "\x80x", {key::Unlisted, x}},
    {"invalid UTF-8, byte never used", "\xffx", {key::Unlisted, x}},
    {"invalid UTF-8, cut short", "\xe2\x82x", {key::Unlisted, x}},
    {"invalid UTF-8, overlong form", "\xc0\xafx", {key::Unlisted, key::Unlisted, x}},
    {"invalid UTF-8, surrogate", "\xed\xa0\x80x", {key::Unlisted, key::Unlisted, key::Unlisted, x}},

    // Esc before any other key is as if it had not been pressed, whether it
    // came as Alt or on its own, the key after it in the same read.
    {"Esc and then 5 at once", "\0335", {KeyCode::ordinary('5')}},
    {"xterm, Alt+x", "\033xx", {x, x}},
    {"xterm, Alt+Ctrl+C", "\033\003x", {key::Interrupt, x}},
    {"xterm, Alt+Enter", "\033\rx", {key::Enter, x}},
    {"xterm, Alt+0 typed as Alt with Esc Esc", "\033\033"s + "0x", {key::F10, x}},
    {"rxvt, Alt+Up", "\033\033[Ax", {key::Up, x}},
};

// Every row of the table, then the other samples.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = [] {
        std::vector<Sample> made;
        for (const TerminalKey& row : terminalKeys) made.push_back({row.terminals.data(), bytesOf(row), {row.key}});
        made.insert(made.end(), std::begin(otherSamples), std::end(otherSamples));
        return made;
    }();
    return all;
}

TEST(KeyDecoder, DecodesWhatEachTerminalSends) {
    for (const Sample& sample : samples()) {
        KeyDecoder decoder;
        EXPECT_EQ(named(feedAll(decoder, sample.bytes)), named(sample.keys)) << sample.terminal;
        EXPECT_EQ(deadlineOf(decoder), "none") << sample.terminal;
    }
}

// The starts that the table of well-formed UTF-8 sequences leaves out: the
// overlong forms, the surrogates, code points above U+10FFFF and the bytes
// that never begin a character. Each is followed by continuation bytes that
// would complete a character of its length; none of them may join it, so
// every byte is a key of its own: unlisted, but for B0, which alone is
// xterm's 8-bit Alt+0.
TEST(KeyDecoder, TakesEachByteOfAnIllFormedCharacterAsAKeyOfItsOwn) {
    struct IllFormedStart {
        std::uint8_t lead;
        std::uint8_t lowestSecond;
        std::uint8_t highestSecond;
        int length;
    };
    constexpr IllFormedStart starts[] = {
        {0xE0, 0x80, 0x9F, 3},  // overlong three-byte forms
        {0xF0, 0x80, 0x8F, 4},  // overlong four-byte forms
        {0xED, 0xA0, 0xBF, 3},  // surrogates
        {0xF4, 0x90, 0xBF, 4},  // above U+10FFFF
        {0xC0, 0x80, 0xBF, 2},  // overlong two-byte forms
        {0xC1, 0x80, 0xBF, 2},
    };
    auto check = [](std::string bytes) {
        KeyDecoder decoder;
        Keys expected;
        for (char byte : bytes) expected.push_back(byte == '\xb0' ? key::F10 : key::Unlisted);
        expected.push_back(x);
        std::string shown;
        for (char byte : bytes) shown += std::to_string(static_cast<std::uint8_t>(byte)) + ' ';
        EXPECT_EQ(named(feedAll(decoder, bytes + 'x')), named(expected)) << "bytes " << shown;
    };
    for (const IllFormedStart& start : starts) {
        for (int second = start.lowestSecond; second <= start.highestSecond; ++second) {
            std::string bytes{static_cast<char>(start.lead), static_cast<char>(second)};
            bytes.append(static_cast<std::size_t>(start.length - 2), '\x80');
            check(bytes);
        }
    }
    for (int lead = 0xF5; lead <= 0xFF; ++lead) check(std::string{static_cast<char>(lead), '\x80', '\x80', '\x80'});
}

// A key the screens name but no terminal's bytes become would be a key no
// user can press.
TEST(KeyDecoder, DecodesEveryExtendedKeyFromSomeTerminal) {
    for (const key::NamedKey& named : key::all) {
        if (!named.code.isExtended()) continue;
        bool sent = std::any_of(samples().begin(), samples().end(), [&](const Sample& sample) {
            return std::find(sample.keys.begin(), sample.keys.end(), named.code) != sample.keys.end();
        });
        EXPECT_TRUE(sent) << named.name;
    }
}

// A sequence may arrive over several reads, as a slow link splits it or a
// person types Esc and then the rest, the next just before the held bytes
// would be given up.
TEST(KeyDecoder, GivesTheSameKeysWhenASequenceArrivesInPieces) {
    for (const Sample& sample : samples()) {
        std::string_view bytes = sample.bytes;
        for (std::size_t split = 1; split < bytes.size(); ++split) {
            KeyDecoder decoder;
            Keys keys = feedAll(decoder, bytes.substr(0, split));
            if (keys.empty()) {
                EXPECT_EQ(deadlineOf(decoder), "1000 ms") << sample.terminal << ", split at " << split;
            }
            EXPECT_EQ(named(timePassed(decoder, start + 999ms)), "") << sample.terminal << ", split at " << split;
            Keys rest = feedAll(decoder, bytes.substr(split), start + 999ms);
            keys.insert(keys.end(), rest.begin(), rest.end());
            EXPECT_EQ(named(keys), named(sample.keys)) << sample.terminal << ", split at " << split;
        }
    }
}

// Each byte gives the rest of the key the full wait again, so a key may
// come slowly as long as no gap reaches the deadline.
TEST(KeyDecoder, CountsTheWaitFromTheLastByte) {
    KeyDecoder decoder;
    feedAll(decoder, "\033", start);
    feedAll(decoder, "[", start + 300ms);
    EXPECT_EQ(deadlineOf(decoder), "1300 ms");
    EXPECT_EQ(named(timePassed(decoder, start + 1299ms)), "");
    feedAll(decoder, "2", start + 1299ms);
    EXPECT_EQ(deadlineOf(decoder), "2299 ms");
    EXPECT_EQ(named(timePassed(decoder, start + 2299ms)), named({key::Unlisted}));
    EXPECT_EQ(deadlineOf(decoder), "none");
}

// A byte the reader reads late still goes on with the key when nobody has
// told the decoder that its deadline passed.
TEST(KeyDecoder, OnlyTheTimeItIsToldEndsAHeldKey) {
    KeyDecoder decoder;
    feedAll(decoder, "\033", start);
    EXPECT_EQ(named(feedAll(decoder, "[A", start + 5s)), named({key::Up}));
}

// What the deadline finds held is taken as typed, a lone Esc as the Esc key;
// afterwards nothing is held and the next byte starts a key of its own, so
// Esc, a pause of a second and "0" is "0", not F10.
TEST(KeyDecoder, TakesWhatIsHeldAsTypedWhenTheDeadlinePasses) {
    const Sample held[] = {
        {"lone Esc", "\033", {key::Escape}},
        {"Esc Esc", "\033\033", {key::Escape}},
        {"control sequence begun", "\033[", {key::Unlisted}},
        {"control sequence with a parameter", "\033[1;5", {key::Unlisted}},
        {"single shift begun", "\033O", {key::Unlisted}},
        {"Linux console form begun", "\033[[", {key::Unlisted}},
        {"UTF-8 character cut short", "\xe2\x82", {key::Unlisted}},
        {"Alt with a UTF-8 character cut short", "\033\xc3", {key::Unlisted}},
        {"a whole key", "x", {x}},
        {"nothing", "", {}},
    };
    const KeyCode zero = KeyCode::ordinary('0');
    for (const Sample& sample : held) {
        KeyDecoder decoder;
        Keys keys = feedAll(decoder, sample.bytes);
        Keys givenUp = timePassed(decoder, start + 1000ms);
        keys.insert(keys.end(), givenUp.begin(), givenUp.end());
        EXPECT_EQ(deadlineOf(decoder), "none") << sample.terminal;
        Keys next = feedAll(decoder, "0", start + 1001ms);
        keys.insert(keys.end(), next.begin(), next.end());
        Keys expected = sample.keys;
        expected.push_back(zero);
        EXPECT_EQ(named(keys), named(expected)) << sample.terminal;
    }
}

// Keys pressed one after the other, as a person types them: the decoder
// waits for what follows Esc, however long Esc and a key take to type.
TEST(KeyDecoder, TakesEscAndAKeyPressedAfterItAsOneKey) {
    const Sample pressed[] = {
        {"Esc, then 0", "\0330", {key::F10}},
        {"Esc, then PgDn's rest", "\033[6~", {key::PgDn}},
        {"Esc, then Down's rest", "\033[B", {key::Down}},
        {"Esc, then 5", "\0335", {KeyCode::ordinary('5')}},
    };
    for (const Sample& sample : pressed) {
        KeyDecoder decoder;
        feedAll(decoder, sample.bytes.substr(0, 1), start);
        EXPECT_EQ(named(timePassed(decoder, start + 300ms)), "") << sample.terminal;
        EXPECT_EQ(named(feedAll(decoder, sample.bytes.substr(1), start + 300ms)), named(sample.keys))
            << sample.terminal;
    }
}

// The keys a terminal's description names decode beside the built-in
// table, even where the table knows the bytes as another key or none.
TEST(KeyDecoder, DecodesTheKeysTheTerminalDescriptionNames) {
    KeyDecoder decoder({{"\033[V", key::F10}, {"\033OM", key::PgDn}, {"\033[3;9~", key::Del}, {"\177", key::Del}});
    const Sample described[] = {
        {"a sequence the table does not know", "\033[Vx", {key::F10, x}},
        {"the description before the table", "\033OM", {key::PgDn}},
        {"a sequence with parameters", "\033[3;9~", {key::Del}},
        {"the table for the rest", "\033[6~\033[3;5~\033[Wx", {key::PgDn, key::Unlisted, key::Unlisted, x}},
        {"no Esc first: a typed key", "\177", {key::Backspace}},
        {"after a broken-off sequence", "\033[1\033[V", {key::Unlisted, key::F10}},
        {"after Esc before a key", "\033\033[V", {key::F10}},
    };
    for (const Sample& sample : described) {
        EXPECT_EQ(named(feedAll(decoder, sample.bytes)), named(sample.keys)) << sample.terminal;
        EXPECT_EQ(deadlineOf(decoder), "none") << sample.terminal;
    }
    feedAll(decoder, "\033[", start);
    EXPECT_EQ(named(feedAll(decoder, "V", start + 999ms)), named({key::F10}));
    // Given up, the beginning of a described key is none.
    feedAll(decoder, "\033[", start);
    EXPECT_EQ(named(timePassed(decoder, start + 1000ms)), named({key::Unlisted}));
}

}  // namespace
}  // namespace trellis
