// Any pattern of fields and literals, filled with any values of either
// width, from the largest to the subnormal, now and then NaN or an
// infinity, and perhaps too few of them: formatting must never fail, and
// every character must be the one an independent formatter, written here
// from the rules and working on the value's decimal digits as text, puts
// there: the sixteen digits, the rounding half up with its ties, the
// blanks, sign, commas, point and decimals, the overflow mark and the
// exponential form, and the literals around the fields. NaN and the
// infinities show as the overflow mark and their names, and a field left
// without a value as the pattern wrote it.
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

void require(bool condition, const char* what, std::string_view pattern, std::string_view text,
             std::string_view expected) {
    if (condition) return;
    std::fprintf(stderr, "%s\n  pattern  \"%.*s\"\n  text     \"%.*s\"\n  expected \"%.*s\"\n", what,
                 static_cast<int>(pattern.size()), pattern.data(), static_cast<int>(text.size()), text.data(),
                 static_cast<int>(expected.size()), expected.data());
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

// A magnitude as its significant digits, the first of them not 0, and the
// number of digits before the point: 0.digits times ten to the `point`.
// No digits is zero.
struct Digits {
    std::string digits;
    int point = 0;

    char at(int index) const {
        return index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(index)] : '0';
    }
};

// Sixteen significant digits, as the C library prints the exact binary
// value rounded to nearest, ties to even.
Digits sixteenDigitsOf(double magnitude) {
    if (magnitude == 0.0) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%.15e", magnitude);
    Digits shown;
    shown.digits = std::string(1, text[0]) + std::string(text + 2, 15);
    shown.point = std::atoi(text + 18) + 1;
    return shown;
}

// The first `kept` significant digits, half up on the next one.
Digits roundedHalfUp(Digits number, int kept) {
    if (kept >= static_cast<int>(number.digits.size())) return number;
    if (kept < 0) return {};
    const bool up = number.digits[static_cast<std::size_t>(kept)] >= '5';
    number.digits.resize(static_cast<std::size_t>(kept));
    if (!up) {
        if (number.digits.empty()) return {};
        return number;
    }
    int index = kept - 1;
    while (index >= 0 && number.digits[static_cast<std::size_t>(index)] == '9') {
        number.digits[static_cast<std::size_t>(index)] = '0';
        --index;
    }
    if (index < 0) {
        number.digits.insert(number.digits.begin(), '1');
        ++number.point;
    } else {
        ++number.digits[static_cast<std::size_t>(index)];
    }
    return number;
}

// `before` digits of the number ahead of its point (grouped by three when
// asked), then the point and the field's decimals, right-aligned in the
// field's width behind blanks, with a 0 in the place of no digits where a
// blank is left for it.
std::string laidOut(const Digits& number, int before, bool negative, bool groups, int width, const Field& field) {
    std::string digits;
    for (int index = 0; index < before; ++index) {
        if (groups && index > 0 && (before - index) % 3 == 0) digits += ',';
        digits += number.at(index);
    }
    int blanks = width - static_cast<int>(digits.size()) - (negative ? 1 : 0);
    if (blanks < 0) blanks = 0;
    const bool zero = before == 0 && blanks >= 1;
    std::string text(static_cast<std::size_t>(blanks - (zero ? 1 : 0)), ' ');
    if (negative) text += '-';
    text += zero ? "0" : digits;
    if (field.hasPoint) {
        text += '.';
        for (int place = 0; place < field.decimals; ++place) text += number.at(number.point + place);
    }
    return text;
}

std::string exponentialForm(const Digits& unrounded, bool negative, Precision precision, const Field& field) {
    int before = field.width - 1;
    int significant = before + (field.hasPoint ? field.decimals : 0);
    if (significant == 0) before = significant = 1;
    Digits mantissa = roundedHalfUp(unrounded, significant);
    const int exponent = mantissa.point - before;
    mantissa.point = before;
    std::string text = laidOut(mantissa, before, negative, false, field.width, field);
    text += precision == Precision::Single ? 'E' : 'D';
    text += exponent < 0 ? '-' : '+';
    const std::string figures = std::to_string(exponent < 0 ? -exponent : exponent);
    if (figures.size() < 2) text += '0';
    return text + figures;
}

// What a field must show for a value, worked out apart from the program.
std::string expectedField(const Field& field, PatternValue value) {
    if (std::isnan(value.value)) return "%NaN";
    if (std::isinf(value.value)) return value.value < 0 ? "%-Inf" : "%Inf";
    const bool negative = value.value < 0;
    const Digits digits = sixteenDigitsOf(std::fabs(value.value));
    const Digits shown = roundedHalfUp(digits, digits.point + field.decimals);
    const int integerDigits = shown.digits.empty() || shown.point < 0 ? 0 : shown.point;
    const bool groups = field.text.find(',') != std::string::npos;
    const int need = integerDigits + (groups && integerDigits > 0 ? (integerDigits - 1) / 3 : 0) + (negative ? 1 : 0);
    if (need <= field.width) return laidOut(shown, integerDigits, negative, groups, field.width, field);
    if (need - field.width <= 4) return '%' + laidOut(shown, integerDigits, negative, groups, 0, field);
    return '%' + exponentialForm(digits, negative, value.precision, field);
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
            alone = expectedField(made, filled);
            const std::string text = trellis::formatPattern(made.text, {filled});
            require(text == alone, "a field is not what its value must show", made.text, text, alone);
            values.push_back(filled);
        }
        pattern += made.text;
        expected += alone;
        const std::string after = literal(bytes, true, true);
        pattern += after;
        expected += after;
    }
    const std::string text = trellis::formatPattern(pattern, values);
    require(text == expected, "the pattern is not its literals and its fields as each must show", pattern, text,
            expected);
    return 0;
}
