// Any pattern of fields and literals, filled with any values of either
// width, from the largest to the subnormal, now and then NaN or an
// infinity, and perhaps too few of them: formatting must never fail, a
// pattern must come out as its literals and its fields each formatted
// alone, and every finite value must show within half its field's last
// place, at least as wide as the field, with the sign and the exponent
// letter of the value. No figure of the program is meant to be anything
// else, so whatever is must still say so: NaN and the infinities show as
// the overflow mark and their names, and a field left without a value as
// the pattern wrote it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "screen/number_pattern.h"
#include "input_bytes.h"

namespace {

using trellis::PatternValue;
using trellis::Precision;
using trellis::fuzzing::InputBytes;

struct Field {
    std::string text;
    int width = 0;
    int decimals = 0;
    bool hasPoint = false;
};

void require(bool condition, const char* what, std::string_view pattern, std::string_view text) {
    if (condition) return;
    std::fprintf(stderr, "%s\n  pattern \"%.*s\"\n  text    \"%.*s\"\n", what, static_cast<int>(pattern.size()),
                 pattern.data(), static_cast<int>(text.size()), text.data());
    std::abort();
}

// Up to seven characters that cannot start or continue a field; right after
// a field not even "," or ".", which would belong to it.
std::string literal(InputBytes& bytes, bool afterField, bool nonEmpty) {
    static constexpr std::string_view alphabet = " abXYZ:|<>-$%Ee0123456789.,";
    std::size_t length = bytes.next() % 8;
    if (nonEmpty && length == 0) length = 1;
    std::string text;
    for (std::size_t index = 0; index < length; ++index) {
        char character = alphabet[bytes.next() % alphabet.size()];
        if (index == 0 && afterField && (character == ',' || character == '.')) character = ' ';
        text += character;
    }
    return text;
}

Field field(InputBytes& bytes) {
    Field made;
    made.text = "#";
    const int more = bytes.next() % 48;
    for (int index = 0; index < more; ++index) made.text += bytes.next() % 4 == 0 ? ',' : '#';
    made.width = static_cast<int>(made.text.size());
    const std::uint8_t point = bytes.next();
    if (point & 1) {
        made.hasPoint = true;
        made.decimals = (point >> 1) % 20;
        made.text += '.' + std::string(static_cast<std::size_t>(made.decimals), '#');
    }
    return made;
}

// NaN, or an infinity of either sign, of either width.
PatternValue notFinite(std::uint8_t kind) {
    const bool single = kind & 1;
    const bool negative = kind & 2;
    const double infinity = std::numeric_limits<double>::infinity();
    const double number = kind & 4 ? std::numeric_limits<double>::quiet_NaN() : infinity;
    const double signedNumber = negative ? -number : number;
    if (single) return static_cast<float>(signedNumber);
    return signedNumber;
}

// Mostly a finite value: any bit pattern with an exponent short of the one
// that makes infinities and NaNs, an extreme of either width, or a short
// decimal; with the top three bits of its first byte set, a value that is
// not finite.
PatternValue value(InputBytes& bytes) {
    const std::uint8_t kind = bytes.next();
    if (kind >= 0xE0) return notFinite(kind);
    switch (kind % 4) {
    case 0: {
        std::uint64_t bits = bytes.word<std::uint64_t>();
        if ((bits & 0x7FF0'0000'0000'0000) == 0x7FF0'0000'0000'0000) bits &= ~std::uint64_t{0x0010'0000'0000'0000};
        double number = 0;
        std::memcpy(&number, &bits, sizeof number);
        return number;
    }
    case 1: {
        std::uint32_t bits = bytes.word<std::uint32_t>();
        if ((bits & 0x7F80'0000) == 0x7F80'0000) bits &= ~std::uint32_t{0x0080'0000};
        float number = 0;
        std::memcpy(&number, &bits, sizeof number);
        return number;
    }
    case 2: {
        const bool negative = kind & 8;
        const double doubles[] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(), 0.0};
        const float singles[] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(), 0.0f};
        const std::size_t which = bytes.next() % 4;
        if (kind & 4) return negative ? -singles[which] : singles[which];
        return negative ? -doubles[which] : doubles[which];
    }
    default: {
        const double tenths = static_cast<double>(bytes.word<std::int32_t>()) / std::pow(10.0, bytes.next() % 8);
        if (kind & 4) return static_cast<float>(tenths);
        return tenths;
    }
    }
}

// Reads back what a field shows: the digits behind blanks, sign and
// commas, times ten to the exponent if there is one.
struct Shown {
    double mantissa = 0;
    int exponent = 0;
    bool exponential = false;
};

Shown readBack(const std::string& text) {
    Shown shown;
    std::string digits;
    std::size_t at = text[0] == '%' ? 1 : 0;
    for (; at < text.size() && text[at] != 'E' && text[at] != 'D'; ++at) {
        if (text[at] != ' ' && text[at] != ',') digits += text[at];
    }
    shown.mantissa = std::strtod(digits.c_str(), nullptr);
    if (at < text.size()) {
        shown.exponential = true;
        shown.exponent = std::atoi(text.c_str() + at + 1);
    }
    return shown;
}

void checkNotFinite(const Field& field, PatternValue value, const std::string& text) {
    const char* expected = std::isnan(value.value) ? "%NaN" : value.value < 0 ? "%-Inf" : "%Inf";
    require(text == expected, "not the overflow mark and the name of what is not a number", field.text, text);
}

void checkField(const Field& field, PatternValue value, const std::string& text) {
    if (!std::isfinite(value.value)) return checkNotFinite(field, value, text);
    const std::size_t fieldWidth = field.text.size();
    require(text.size() >= fieldWidth, "narrower than its field", field.text, text);
    require(!text.empty(), "empty", field.text, text);
    const bool overflows = text[0] == '%';
    require(overflows || text.size() == fieldWidth, "a value that fits is as wide as its field", field.text, text);
    const std::size_t letter = text.find_first_of("ED");
    const std::size_t minus = text.find('-');
    require((minus < letter) == (value.value < 0), "the sign is not the value's", field.text, text);
    if (letter != std::string::npos) {
        require(overflows, "exponential form without the overflow mark", field.text, text);
        require(text[letter] == (value.precision == Precision::Single ? 'E' : 'D'), "the exponent letter is not the width's",
                field.text, text);
        require(text.size() - letter >= 4, "the exponent has fewer than two digits", field.text, text);
        require(text.find(',') == std::string::npos, "the mantissa is grouped", field.text, text);
    }
    const std::size_t point = text.find('.');
    require((point != std::string::npos) == field.hasPoint, "the point is not the field's", field.text, text);
    if (field.hasPoint) {
        const std::size_t end = letter == std::string::npos ? text.size() : letter;
        require(end - point - 1 == static_cast<std::size_t>(field.decimals), "not the field's decimals", field.text,
                text);
    }

    // Within half the last shown place, and the sixteen-digit step's share.
    const Shown shown = readBack(text);
    const int half = shown.exponent / 2;
    const double magnitude = std::fabs(value.value) / std::pow(10.0, half) / std::pow(10.0, shown.exponent - half);
    const double lastPlace = std::pow(10.0, -field.decimals);
    const double off = std::fabs(std::fabs(shown.mantissa) - magnitude);
    require(off <= 0.5 * lastPlace * (1 + 1e-9) + magnitude * 1e-14, "not the value within half its last place",
            field.text, text);
}

}  // namespace

// The input's first byte says how many fields get a value: with its top
// bit set, as many as its low four bits; otherwise all of them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputBytes bytes(data, size);
    const std::uint8_t valuesGiven = bytes.next();
    const std::size_t valueCount = valuesGiven & 0x80 ? valuesGiven & 0x0F : 16;
    std::string pattern = literal(bytes, false, false);
    std::string expected = pattern;
    std::vector<PatternValue> values;
    for (std::size_t fields = 0; !bytes.empty() && fields < 16; ++fields) {
        const Field made = field(bytes);
        std::string alone = made.text;
        if (fields < valueCount) {
            const PatternValue filled = value(bytes);
            alone = trellis::formatPattern(made.text, {filled});
            checkField(made, filled, alone);
            values.push_back(filled);
        } else {
            require(trellis::formatPattern(made.text, {}) == made.text, "a field without a value is not as written",
                    made.text, trellis::formatPattern(made.text, {}));
        }
        pattern += made.text;
        expected += alone;
        const std::string after = literal(bytes, true, true);
        pattern += after;
        expected += after;
    }
    const std::string text = trellis::formatPattern(pattern, values);
    require(text == expected, "the pattern is not its literals and its fields each formatted alone", pattern, text);
    return 0;
}
