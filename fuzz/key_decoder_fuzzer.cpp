// Key presses as terminals send them, each split into reads at any byte with
// up to a second between them, some pressed with Esc before them, with any
// bytes at all between them, on terminals whose descriptions name some of
// their keys: every press must decode to the keys a table of what
// terminals send says, whatever the split. The
// table is written from the terminals' side (their tilde codes, the finals
// of their control sequences and single shifts, the Linux console's
// forms, the control characters, the standard's table of well-formed UTF-8)
// and not from the decoder's table, so a code the decoder maps wrongly or
// loses is found, and `make test`, which runs the seed inputs, fails when
// one table changes without the other. For the bytes between presses, the decoder must hand
// the screens only keys that exist, give up nothing within the second
// after a byte, hold nothing once it has passed, and make no more keys
// than it was given bytes.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "input_bytes.h"

namespace {

using trellis::KeyCode;
using trellis::KeyDecoder;
using trellis::KeySequence;
using trellis::fuzzing::InputBytes;
using Time = KeyDecoder::Time;
using Keys = std::vector<KeyCode>;
namespace key = trellis::key;

constexpr char escape = '\x1b';
constexpr KeyCode typed(char character) { return KeyCode::ordinary(static_cast<std::uint8_t>(character)); }

// One press of a key (or, for bytes that cannot be one character, the few
// keys they are) and what the screens must get from it. Some presses end
// only when the decoder's wait runs out: a lone Esc, a sequence cut short.
struct Press {
    std::string bytes;
    Keys keys;
    bool endsByWaiting = false;
};

struct NumberedKey {
    int number;
    KeyCode key;
};

struct LetteredKey {
    char letter;
    KeyCode key;
};

// Esc [ number ~: the editing keys and F5 to F12 of every terminal, Home
// and End of the Linux console, screen and tmux (1, 4) and of rxvt (7, 8),
// and rxvt's F1 to F4.
constexpr NumberedKey tildeCodes[] = {
    {1, key::Home},  {2, key::Insert}, {3, key::Del},  {4, key::End},   {5, key::PgUp},  {6, key::PgDn},
    {7, key::Home},  {8, key::End},    {11, key::F1},  {12, key::F2},   {13, key::F3},   {14, key::F4},
    {15, key::F5},   {17, key::F6},    {18, key::F7},  {19, key::F8},   {20, key::F9},   {21, key::F10},
    {23, key::F11},  {24, key::F12},
};

// Esc [ letter: the cursor keys in normal cursor mode, and the keypad's.
constexpr LetteredKey controlSequenceFinals[] = {
    {'A', key::Up}, {'B', key::Down}, {'C', key::Right}, {'D', key::Left}, {'H', key::Home}, {'F', key::End},
};

// Esc O letter: F1 to F4, the cursor keys in application cursor mode, and
// the keypad in application keypad mode, its keys with Num Lock off.
constexpr LetteredKey singleShiftFinals[] = {
    {'P', key::F1},      {'Q', key::F2},     {'R', key::F3},     {'S', key::F4},     {'A', key::Up},
    {'B', key::Down},    {'C', key::Right},  {'D', key::Left},   {'H', key::Home},   {'F', key::End},
    {'M', key::Enter},   {'p', key::Insert}, {'q', key::End},    {'r', key::Down},   {'s', key::PgDn},
    {'t', key::Left},    {'v', key::Right},  {'w', key::Home},   {'x', key::Up},     {'y', key::PgUp},
    {'n', key::Del},     {'j', typed('*')},  {'k', typed('+')},  {'l', typed(',')},  {'m', typed('-')},
    {'o', typed('/')},   {'X', typed('=')},
};

// Esc [ [ letter: the Linux console's F1 to F5.
constexpr LetteredKey linuxConsoleFinals[] = {
    {'A', key::F1}, {'B', key::F2}, {'C', key::F3}, {'D', key::F4}, {'E', key::F5},
};

// Terminals as their terminfo entries describe their keys: none (an entry
// that names no keys), xterm, the FreeBSD console (cons25), the Sun console
// and the VT100, whose F10 is the keypad's Esc O x. A described key is what
// that terminal sends for the key, so it decodes as the key even where
// other terminals send the same bytes for another; Del sent as the
// character 127 cannot be told from Backspace and stays the character.
struct DescribedTerminal {
    const char* name;
    std::vector<KeySequence> keys;
};

const std::vector<DescribedTerminal>& describedTerminals() {
    static const std::vector<DescribedTerminal> terminals{
        {"none", {}},
        {"xterm",
         {{"\x1b[21~", key::F10}, {"\x1bOF", key::End}, {"\x1b[6~", key::PgDn}, {"\x1b[3~", key::Del},
          {"\x1bOA", key::Up}, {"\x1bOB", key::Down}, {"\x1bOD", key::Left}, {"\x1bOC", key::Right},
          {"\x1bOM", key::Enter}}},
        {"cons25",
         {{"\x1b[V", key::F10}, {"\x1b[F", key::End}, {"\x1b[G", key::PgDn}, {"\x7f", key::Del},
          {"\x1b[A", key::Up}, {"\x1b[B", key::Down}, {"\x1b[D", key::Left}, {"\x1b[C", key::Right}}},
        {"sun",
         {{"\x1b[233z", key::F10}, {"\x1b[220z", key::End}, {"\x1b[222z", key::PgDn}, {"\x7f", key::Del},
          {"\x1b[A", key::Up}, {"\x1b[B", key::Down}, {"\x1b[D", key::Left}, {"\x1b[C", key::Right}}},
        {"vt100",
         {{"\x1bOx", key::F10}, {"\x1bOA", key::Up}, {"\x1bOB", key::Down}, {"\x1bOD", key::Left},
          {"\x1bOC", key::Right}, {"\x1bOM", key::Enter}}},
    };
    return terminals;
}

// The Unicode standard's table of well-formed UTF-8: the lead bytes of a
// row, the range of the byte after the lead, and the length.
struct Utf8Row {
    std::uint8_t firstLead, lastLead, lowestSecond, highestSecond;
    int length;
};

constexpr Utf8Row wellFormedUtf8[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
    {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
    {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

template <std::size_t Count>
KeyCode lookUp(const LetteredKey (&table)[Count], char letter) {
    for (const LetteredKey& entry : table) {
        if (entry.letter == letter) return entry.key;
    }
    return key::Unlisted;
}

std::string character(std::uint8_t lead, std::uint8_t second, int length) {
    std::string bytes{static_cast<char>(lead), static_cast<char>(second)};
    bytes.append(static_cast<std::size_t>(length - 2), '\x80');
    return bytes;
}

// Bytes that can be no key: each is an unlisted key of its own.
Press eachByteUnlisted(std::string bytes) {
    Keys keys(bytes.size(), key::Unlisted);
    return {std::move(bytes), std::move(keys)};
}

void addTildeCodes(std::vector<Press>& presses) {
    for (int number = 0; number <= 40; ++number) {
        KeyCode expected = key::Unlisted;
        for (const NumberedKey& code : tildeCodes) {
            if (code.number == number) expected = code.key;
        }
        const std::string digits = std::to_string(number);
        presses.push_back({std::string{escape} + '[' + digits + '~', {expected}});
        // xterm's modified forms: Shift+Del is Esc [ 3 ; 2 ~.
        presses.push_back({std::string{escape} + '[' + digits + ";2~", {key::Unlisted}});
    }
    // No number, and numbers past any key, some of them a known code plus a
    // multiple of a machine word.
    for (const char* digits : {"", "99", "999", "1000", "65557", "4294967317", "0021000"}) {
        presses.push_back({std::string{escape} + '[' + digits + '~', {key::Unlisted}});
    }
    presses.push_back({std::string{escape} + '[' + std::string(300, '1') + ';' + std::string(300, '2') + '~',
                       {key::Unlisted}});
}

// Every final byte after Esc [ (rxvt's "$" of its Shift forms among them)
// and after Esc O, alone and with a number before it as modified keys send.
void addFinals(std::vector<Press>& presses) {
    for (int final = 0x40; final <= 0x7E; ++final) {
        const char letter = static_cast<char>(final);
        if (letter != '[' && letter != '~') {
            presses.push_back({std::string{escape} + '[' + letter, {lookUp(controlSequenceFinals, letter)}});
            presses.push_back({std::string{escape} + "[1;5" + letter, {key::Unlisted}});
        }
        presses.push_back({std::string{escape} + 'O' + letter, {lookUp(singleShiftFinals, letter)}});
        presses.push_back({std::string{escape} + "O2" + letter, {key::Unlisted}});
    }
    for (int intermediate = 0x20; intermediate <= 0x2F; ++intermediate) {
        presses.push_back({std::string{escape} + 'O' + static_cast<char>(intermediate), {key::Unlisted}});
    }
    presses.push_back({std::string{escape} + "[7$", {key::Unlisted}});
    presses.push_back({std::string{escape} + "[7^", {key::Unlisted}});
    presses.push_back({std::string{escape} + "[?1;2c", {key::Unlisted}});
    presses.push_back({std::string{escape} + "[<0;10;5M", {key::Unlisted}});
    presses.push_back({std::string{escape} + "[1 q", {key::Unlisted}});
    // The Sun console's keys, which no other terminal sends.
    for (const char* sun : {"[233z", "[220z", "[222z"}) presses.push_back({std::string{escape} + sun, {key::Unlisted}});
}

void addLinuxConsoleForms(std::vector<Press>& presses) {
    for (int byte = 0x20; byte <= 0x7E; ++byte) {
        const char letter = static_cast<char>(byte);
        presses.push_back({std::string{escape} + "[[" + letter, {lookUp(linuxConsoleFinals, letter)}});
    }
}

// Every single byte below 128 but Esc: the printable characters, the
// control characters as themselves, Enter as carriage return or (tmux's
// keypad Enter) line feed, and Ctrl+Space, which has no character.
void addSingleBytes(std::vector<Press>& presses) {
    for (int byte = 0; byte < 0x80; ++byte) {
        if (byte == escape) continue;
        KeyCode expected = KeyCode::ordinary(static_cast<std::uint8_t>(byte));
        if (byte == 0) expected = key::Unlisted;
        if (byte == '\n') expected = key::Enter;
        presses.push_back({std::string(1, static_cast<char>(byte)), {expected}});
    }
    // A lone Esc is the Esc key once a second has passed with nothing
    // after it; Esc and then 0, however slowly within the second, is F10
    // for terminals that keep F10 to themselves.
    presses.push_back({std::string{escape}, {key::Escape}, true});
    presses.push_back({std::string{escape} + '0', {key::F10}});
    // xterm's Alt+0 by default: "0" with the eighth bit set, the byte B0,
    // sent in UTF-8 as the degree sign.
    presses.push_back({"\xb0", {key::F10}});
    presses.push_back({"\xc2\xb0", {key::F10}});
}

// Every lead byte of each row with the lowest, a middle and the highest byte
// after it, as one unlisted key; the bytes just outside a row's range, and
// the bytes that begin no character, as a key each.
void addUtf8(std::vector<Press>& presses) {
    for (const Utf8Row& row : wellFormedUtf8) {
        for (int lead = row.firstLead; lead <= row.lastLead; ++lead) {
            const auto first = static_cast<std::uint8_t>(lead);
            for (int second : {int{row.lowestSecond}, (row.lowestSecond + row.highestSecond) / 2, int{row.highestSecond}}) {
                presses.push_back({character(first, static_cast<std::uint8_t>(second), row.length), {key::Unlisted}});
            }
            if (row.lowestSecond > 0x80) {
                presses.push_back(eachByteUnlisted(character(first, row.lowestSecond - 1, row.length)));
            }
            if (row.highestSecond < 0xBF) {
                presses.push_back(eachByteUnlisted(character(first, row.highestSecond + 1, row.length)));
            }
            // Cut short: what came is one key, and the byte that cut it its own.
            std::string cut = character(first, row.lowestSecond, row.length);
            cut.pop_back();
            presses.push_back({cut + 'x', {key::Unlisted, typed('x')}});
            presses.push_back({cut, {key::Unlisted}, true});
        }
    }
    for (int lead : {0xC0, 0xC1, 0xF5, 0xF8, 0xFE, 0xFF}) {
        presses.push_back(eachByteUnlisted(character(static_cast<std::uint8_t>(lead), 0x80, 4)));
    }
    for (int stray : {0x80, 0x9F, 0xA0, 0xBF}) presses.push_back(eachByteUnlisted(std::string(1, static_cast<char>(stray))));
}

// Sequences the terminal never finished: the wait ends them, or a byte
// that cannot go on with them does and then counts on its own.
void addCutSequences(std::vector<Press>& presses) {
    for (const char* start : {"[", "[1", "[12;", "[?", "[[", "O", "O2"}) {
        const std::string held = std::string{escape} + start;
        presses.push_back({held, {key::Unlisted}, true});
        presses.push_back({held + '\r', {key::Unlisted, key::Enter}});
        presses.push_back({held + '\x03', {key::Unlisted, key::Interrupt}});
        presses.push_back({held + "\x1b[A", {key::Unlisted, key::Up}});
        presses.push_back({held + "\xc3\xa9", {key::Unlisted, key::Unlisted}});
    }
}

std::vector<Press> pressTable() {
    std::vector<Press> presses;
    addTildeCodes(presses);
    addFinals(presses);
    addLinuxConsoleForms(presses);
    addSingleBytes(presses);
    addUtf8(presses);
    addCutSequences(presses);
    return presses;
}

// The table as a terminal with described keys sends them: a press of a
// described key's bytes is that key, the first described for them.
std::vector<Press> pressTable(const DescribedTerminal& terminal) {
    std::vector<Press> presses = pressTable();
    for (Press& press : presses) {
        const auto described = std::find_if(terminal.keys.begin(), terminal.keys.end(), [&](const KeySequence& key) {
            return key.bytes == press.bytes && key.bytes.front() == escape;
        });
        if (described != terminal.keys.end()) press.keys = {described->key};
    }
    return presses;
}

// The table of each described terminal, in the order of `describedTerminals`;
// the same index is the same bytes in each.
const std::vector<std::vector<Press>>& pressTables() {
    static const std::vector<std::vector<Press>> tables = [] {
        std::vector<std::vector<Press>> made;
        for (const DescribedTerminal& terminal : describedTerminals()) made.push_back(pressTable(terminal));
        return made;
    }();
    return tables;
}

// A key after a lone Esc, as Alt sends it or as a person presses Esc and
// then the key. Only keys that do not go on with the Esc ([, O and 0 make
// sequences of their own) have such a form.
bool hasAltForm(const Press& press) {
    const char first = press.bytes.front();
    return first != '[' && first != 'O' && first != '0';
}

// An Esc that goes on with no sequence means nothing: the key is the key
// as if the Esc had not come. So Esc then Ctrl+C is Ctrl+C, with Esc Esc
// [ A (rxvt's Alt+Up) the cursor key, and Esc Esc alone the Esc key.
Press withEscapeBefore(Press press) {
    press.bytes.insert(press.bytes.begin(), escape);
    return press;
}

std::string shown(const std::string& bytes) {
    std::string text;
    for (char byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(byte));
        text += hex;
    }
    return text;
}

std::string shown(const Keys& keys) {
    std::string text;
    for (KeyCode code : keys) {
        const auto known = std::find_if(std::begin(key::all), std::end(key::all),
                                        [code](const key::NamedKey& named) { return named.code == code; });
        if (known != std::end(key::all)) {
            text += std::string(known->name) + ' ';
        } else {
            text += (code.isExtended() ? "scan " + std::to_string(code.scanCode) : "char " + std::to_string(code.character)) + ' ';
        }
    }
    return text;
}

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// An ordinary key is any character but 0; an extended key must be one that
// the screens know, the unlisted key among them.
bool isKnownKey(KeyCode code) {
    return !code.isExtended() || std::any_of(std::begin(key::all), std::end(key::all),
                                             [code](const key::NamedKey& known) { return known.code == code; });
}

// Terminal libraries wait a second for the rest of a key, as the decoder
// must: a key's bytes may come up to that far apart, and a lone Esc or a
// sequence cut short is given up once it has passed.
constexpr std::chrono::milliseconds keyWait{1000};

class Typist {
public:
    explicit Typist(const DescribedTerminal& terminal) : terminal_(terminal), decoder_(terminal.keys) {}

    // Lets the second after the last byte pass: the decoder must have said
    // it wanted to be told by then, and must then hold nothing.
    void waitOut(Keys& keys) {
        const std::optional<Time> deadline = decoder_.deadline();
        if (!deadline) return;
        require(*deadline > now_, "a deadline that has passed");
        require(*deadline <= lastByteAt_ + keyWait, "a deadline past the second after the last byte");
        now_ = lastByteAt_ + keyWait;
        decoder_.timePassed(now_, keys);
        require(!decoder_.deadline(), "bytes still held a second after the last");
    }

    // Lets time pass short of the second since the last byte, a share of it
    // the input chooses: told the time then, the decoder gives up nothing.
    void pause(std::uint8_t share) {
        now_ = lastByteAt_ + keyWait * share / 256;
        Keys keys;
        decoder_.timePassed(now_, keys);
        require(keys.empty(), "keys given up within the second");
    }

    // The press, each byte after the first read after a pause the input
    // chooses; it must give exactly its keys and leave nothing held.
    void press(const Press& press, InputBytes& bytes) {
        Keys keys;
        for (std::size_t index = 0; index < press.bytes.size(); ++index) {
            if (index > 0) pause(bytes.next());
            feed(static_cast<std::uint8_t>(press.bytes[index]), keys);
        }
        if (press.endsByWaiting) waitOut(keys);
        if (keys == press.keys && !decoder_.deadline()) return;
        std::fprintf(stderr, "terminal %s\nbytes    %s\nexpected %s\ngot      %s%s\n", terminal_.name,
                     shown(press.bytes).c_str(), shown(press.keys).c_str(), shown(keys).c_str(),
                     decoder_.deadline() ? "and bytes still held" : "");
        std::abort();
    }

    // Any bytes, in reads of the given length, then the wait run out.
    void junk(std::size_t length, InputBytes& bytes) {
        Keys keys;
        for (std::size_t index = 0; index < length; ++index) {
            feed(bytes.next(), keys);
            if (index + 1 < length) pause(bytes.next());
        }
        waitOut(keys);
        require(keys.size() <= length, "more keys than bytes");
        require(std::all_of(keys.begin(), keys.end(), isKnownKey), "a key no screen knows");
    }

private:
    void feed(std::uint8_t byte, Keys& keys) {
        decoder_.feed(byte, now_, keys);
        lastByteAt_ = now_;
    }

    const DescribedTerminal& terminal_;
    KeyDecoder decoder_;
    Time now_{};
    Time lastByteAt_{};
};

}  // namespace

// The input is a run of steps. A step's first byte with its top bit clear
// is a press: the rest of that byte and the next choose it from the table,
// bit 6 asks for Esc before it, and a byte before each of its bytes after
// the first is the pause before that byte. With the top bit set it is junk:
// its low four bits give the count of bytes less one, each byte but the
// last followed by the pause after it. A pause is a share of the second
// after the byte before it. Each input is typed on every described terminal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t terminal = 0; terminal < describedTerminals().size(); ++terminal) {
        const std::vector<Press>& presses = pressTables()[terminal];
        InputBytes bytes(data, size);
        Typist typist(describedTerminals()[terminal]);
        while (!bytes.empty()) {
            const std::uint8_t step = bytes.next();
            if (step & 0x80) {
                typist.junk(std::min<std::size_t>((step & 0x0F) + 1, bytes.left()), bytes);
                continue;
            }
            const std::size_t index = (std::size_t{step & 0x3Fu} << 8 | bytes.next()) % presses.size();
            const Press& chosen = presses[index];
            if ((step & 0x40) && hasAltForm(chosen)) {
                typist.press(withEscapeBefore(chosen), bytes);
            } else {
                typist.press(chosen, bytes);
            }
        }
    }
    return 0;
}
