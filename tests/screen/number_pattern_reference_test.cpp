// formatPattern against a reference written apart from it: the reference
// works from the exact decimal expansion of each binary value, in plain
// digit strings, and knows every field of the pattern from the way the test
// put the pattern together, so neither the digits nor the grammar are shared
// with the code under test.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "screen/number_pattern.h"

namespace trellis {
namespace {

// ---- The reference ---------------------------------------------------------

// A non-negative decimal: the integer `digits` times ten to the power
// `scale`; no digits is zero. Digits carry no leading zeros.
struct Decimal {
    std::string digits;
    int scale = 0;
};

// A big integer in base 10^9, lowest limb first.
using Limbs = std::vector<std::uint32_t>;
constexpr std::uint32_t limbBase = 1'000'000'000;

void multiply(Limbs& number, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : number) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product % limbBase);
        carry = product / limbBase;
    }
    while (carry != 0) {
        number.push_back(static_cast<std::uint32_t>(carry % limbBase));
        carry /= limbBase;
    }
}

void multiplyByPower(Limbs& number, std::uint32_t base, int exponent, std::uint32_t chunk, int chunkExponent) {
    for (; exponent >= chunkExponent; exponent -= chunkExponent) multiply(number, chunk);
    for (; exponent > 0; --exponent) multiply(number, base);
}

std::string decimalDigits(const Limbs& number) {
    std::string text = std::to_string(number.back());
    char limb[16];
    for (auto it = number.rbegin() + 1; it != number.rend(); ++it) {
        std::snprintf(limb, sizeof limb, "%09u", static_cast<unsigned>(*it));
        text += limb;
    }
    return text;
}

// Every finite double is an integer times a power of two: m * 2^e is
// m * 2^e exactly when e >= 0, and m * 5^-e / 10^-e when e < 0.
Decimal exactDecimal(double magnitude) {
    if (magnitude == 0.0) return {};
    int binaryExponent = 0;
    const double fraction = std::frexp(magnitude, &binaryExponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int exponent = binaryExponent - 53;
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    Limbs number{static_cast<std::uint32_t>(mantissa % limbBase)};
    for (std::uint64_t high = mantissa / limbBase; high != 0; high /= limbBase) {
        number.push_back(static_cast<std::uint32_t>(high % limbBase));
    }
    if (exponent >= 0) {
        multiplyByPower(number, 2, exponent, 1u << 30, 30);
        return {decimalDigits(number), 0};
    }
    multiplyByPower(number, 5, -exponent, 1'220'703'125u, 13);  // 5^13
    return {decimalDigits(number), exponent};
}

// One more in the last place; a carry out of the first digit adds a digit.
std::string incremented(std::string digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return '1' + digits;
}

// To nearest, and an exact tie to an even last digit. A double's 16-digit
// decimal can be an exact tie: 1 + 2^-16 is 1.0000152587890625, seventeen
// digits ending in 5. IEEE 754 rounds a conversion to decimal to nearest
// with ties to even, and so does every correctly rounded conversion of the
// C and C++ libraries in the default rounding mode; a tie is resolved the
// same way here, and a field showing all sixteen digits makes it visible.
Decimal sixteenDigits(Decimal exact) {
    constexpr std::size_t kept = 16;
    if (exact.digits.size() <= kept) return exact;
    const std::string_view rest = std::string_view(exact.digits).substr(kept);
    bool up = rest[0] > '5';
    if (rest[0] == '5') {
        const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string_view::npos;
        up = beyondHalf || (exact.digits[kept - 1] - '0') % 2 == 1;
    }
    Decimal rounded{exact.digits.substr(0, kept), exact.scale + static_cast<int>(exact.digits.size() - kept)};
    if (up) rounded.digits = incremented(rounded.digits);
    if (rounded.digits.size() > kept) {
        rounded.digits.pop_back();
        ++rounded.scale;
    }
    return rounded;
}

// The decimal times 10^places, rounded half up to a whole number.
std::string halfUpTimesPowerOfTen(const Decimal& decimal, int places) {
    if (decimal.digits.empty()) return "0";
    const int shift = decimal.scale + places;
    if (shift >= 0) return decimal.digits + std::string(static_cast<std::size_t>(shift), '0');
    const auto dropped = static_cast<std::size_t>(-shift);
    if (dropped > decimal.digits.size()) return "0";
    std::string kept = decimal.digits.substr(0, decimal.digits.size() - dropped);
    if (decimal.digits[decimal.digits.size() - dropped] >= '5') kept = incremented(kept.empty() ? "0" : kept);
    return kept.empty() ? "0" : kept;
}

std::string withCommas(const std::string& digits) {
    std::string grouped;
    for (std::size_t index = 0; index < digits.size(); ++index) {
        const std::size_t fromRight = digits.size() - index;
        if (index > 0 && fromRight % 3 == 0) grouped += ',';
        grouped += digits[index];
    }
    return grouped;
}

struct FieldShape {
    std::string_view text;
    int width;
    int decimals;
    bool hasPoint;
    bool groups;
};

// The digits before the point (none below 1) and the decimals, set out in
// `blanks` spare positions: a "0" before the point takes one of them when
// there are no digits there.
std::string laidOut(const std::string& integerDigits, const std::string& decimals, bool negative, bool groups,
                    int blanks, const FieldShape& field) {
    const bool zeroBeforePoint = integerDigits.empty() && blanks > 0;
    std::string text(static_cast<std::size_t>(blanks - (zeroBeforePoint ? 1 : 0)), ' ');
    if (negative) text += '-';
    if (zeroBeforePoint) text += '0';
    text += groups ? withCommas(integerDigits) : integerDigits;
    if (field.hasPoint) text += '.' + decimals;
    return text;
}

std::string exponentialForm(Decimal sixteen, bool negative, Precision precision, const FieldShape& field) {
    int before = field.width - 1;
    int significant = before + field.decimals;
    if (significant == 0) before = significant = 1;
    const auto wanted = static_cast<std::size_t>(significant);
    if (sixteen.digits.size() > wanted) {
        const bool up = sixteen.digits[wanted] >= '5';
        sixteen.scale += static_cast<int>(sixteen.digits.size() - wanted);
        sixteen.digits.resize(wanted);
        if (up) sixteen.digits = incremented(sixteen.digits);
        if (sixteen.digits.size() > wanted) {
            sixteen.digits.pop_back();
            ++sixteen.scale;
        }
    }
    const int digitsBeforePoint = static_cast<int>(sixteen.digits.size()) + sixteen.scale;
    const int exponent = digitsBeforePoint - before;
    std::string mantissa = sixteen.digits;
    mantissa.resize(wanted, '0');
    const int need = before + (negative ? 1 : 0);
    std::string text = "%" + laidOut(mantissa.substr(0, static_cast<std::size_t>(before)),
                                     mantissa.substr(static_cast<std::size_t>(before)), negative, false,
                                     need < field.width ? field.width - need : 0, field);
    text += precision == Precision::Single ? 'E' : 'D';
    text += exponent < 0 ? '-' : '+';
    const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
    return text + (magnitude.size() < 2 ? "0" : "") + magnitude;
}

std::string referenceField(const FieldShape& field, PatternValue value) {
    const bool negative = value.value < 0;
    const Decimal sixteen = sixteenDigits(exactDecimal(std::fabs(value.value)));
    std::string scaled = halfUpTimesPowerOfTen(sixteen, field.decimals);
    const auto decimals = static_cast<std::size_t>(field.decimals);
    if (scaled.size() <= decimals) scaled.insert(0, decimals + 1 - scaled.size(), '0');
    std::string integerDigits = scaled.substr(0, scaled.size() - decimals);
    const std::string decimalDigits = scaled.substr(scaled.size() - decimals);
    if (integerDigits == "0") integerDigits.clear();

    const int n = static_cast<int>(integerDigits.size());
    const int need = n + (field.groups && n > 0 ? (n - 1) / 3 : 0) + (negative ? 1 : 0);
    if (need <= field.width) {
        return laidOut(integerDigits, decimalDigits, negative, field.groups, field.width - need, field);
    }
    if (need <= field.width + 4) return "%" + laidOut(integerDigits, decimalDigits, negative, field.groups, 0, field);
    return exponentialForm(sixteen, negative, value.precision, field);
}

// ---- The cases -------------------------------------------------------------

// Every shape of the screens, then shapes that reach the corners of the
// rules: no width to spare, a point without decimals, all sixteen digits
// shown, and fields wide enough for long mantissas and negative exponents.
constexpr FieldShape screenShapes[] = {
    {"##", 2, 0, false, false},           {"###", 3, 0, false, false},
    {"#.#", 1, 1, true, false},           {"###,###", 7, 0, false, true},
    {"#,###,###", 9, 0, false, true},     {"###,###.#", 7, 1, true, true},
    {"#,###,###.#", 9, 1, true, true},    {"##,###,###.#", 10, 1, true, true},
};
constexpr FieldShape cornerShapes[] = {
    {"#", 1, 0, false, false},
    {"#,", 2, 0, false, true},
    {"##.", 2, 0, true, false},
    {"##.##", 2, 2, true, false},
    {"#.###############", 1, 15, true, false},
    {"#################.#", 17, 1, true, false},
    {"#,###,###,###,###,###,###,###,###,###,###", 41, 0, false, true},
};

// Literals as the screens have them; none starts with a character that
// would continue the field before it.
constexpr std::string_view literals[] = {
    " ", "  ", "|", "  |  ", "X", "<", ">", "$", "-", ": ", "  Cash               ", " Capital:        ",
};

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Uniform over [low, high], the same on every standard library.
    int between(int low, int high) {
        return low + static_cast<int>(engine_() % static_cast<std::uint64_t>(high - low + 1));
    }
    bool chance(int percent) { return between(1, 100) <= percent; }
    std::uint64_t bits() { return engine_(); }
    // Digits of a number, the first not a zero.
    std::string leadingDigits(int count) { return count == 0 ? "" : static_cast<char>('0' + between(1, 9)) + anyDigits(count - 1); }
    std::string anyDigits(int count) {
        std::string text;
        for (int index = 0; index < count; ++index) text += static_cast<char>('0' + between(0, 9));
        return text;
    }

private:
    std::mt19937_64 engine_;
};

template <typename Number>
Number nudged(Number number, int ulps) {
    const Number toward = ulps < 0 ? -std::numeric_limits<Number>::infinity() : std::numeric_limits<Number>::infinity();
    for (int step = ulps < 0 ? -ulps : ulps; step > 0; --step) number = std::nextafter(number, toward);
    return number;
}

// The value nearest to a decimal text in the width asked for, a few ulps
// off and with either sign; nothing when it is not finite there.
std::optional<PatternValue> near(std::string_view text, Precision precision, int ulps, bool negative) {
    if (precision == Precision::Single) {
        float number = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
        if (result.ec != std::errc{}) return std::nullopt;
        number = nudged(number, ulps);
        if (!std::isfinite(number)) return std::nullopt;
        return PatternValue(negative ? -number : number);
    }
    double number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec != std::errc{}) return std::nullopt;
    number = nudged(number, ulps);
    if (!std::isfinite(number)) return std::nullopt;
    return PatternValue(negative ? -number : number);
}

std::string integerPart(Random& random, int digits) { return digits == 0 ? "0" : random.leadingDigits(digits); }

// Halfway between two last shown places, where half up and anything else part.
std::string halfwayAtLastPlace(Random& random, const FieldShape& field) {
    const int digits = random.between(0, std::min(random.chance(80) ? field.width : field.width + 3, 20));
    return integerPart(random, digits) + "." + random.anyDigits(field.decimals) + "5";
}

// Just off a half at the last shown place in the seventeenth significant
// digit and beyond, where only the sixteen-digit step decides.
std::string halfwayAtSixteenDigits(Random& random, const FieldShape& field) {
    const int digits = random.between(0, std::min(15 - field.decimals, 15));
    const char last = static_cast<char>('4' + random.between(0, 2));
    return integerPart(random, digits) + "." + random.anyDigits(field.decimals) + "4" +
           std::string(static_cast<std::size_t>(random.between(10, 17)), '9') + last;
}

// An exact tie at the sixteenth digit: an odd multiple of 2^-q with
// seventeen significant digits, the last one a 5.
std::optional<double> tieAtSixteenDigits(Random& random) {
    const int q = random.between(1, 23);
    const double low = std::ceil(std::ldexp(std::pow(10.0, 16 - q), q));
    const double high = std::min(std::ldexp(std::pow(10.0, 17 - q), q), 0x1p53);
    if (low >= high) return std::nullopt;
    auto odd = static_cast<std::uint64_t>(low) + random.bits() % static_cast<std::uint64_t>(high - low);
    odd |= 1;
    return std::ldexp(static_cast<double>(odd), -q);
}

// Around the powers of ten where the need crosses the width, the overflow
// mark and the exponential form: 10^k itself and the values that round up
// to it.
std::string nearPowerOfTen(Random& random, const FieldShape& field) {
    const int power = random.between(0, field.width + 8);
    if (random.chance(50)) return "1e" + std::to_string(power);
    return std::string(static_cast<std::size_t>(power), '9') + "." +
           std::string(static_cast<std::size_t>(field.decimals), '9') + "5";
}

// Halfway at the last significant digit of the exponential form.
std::string halfwayInExponentialForm(Random& random, const FieldShape& field) {
    const int significant = std::max(field.width - 1 + field.decimals, 1);
    const int digits = significant + random.between(0, 25);
    return random.leadingDigits(significant) + "5e" + std::to_string(digits - significant - 1);
}

std::string logUniform(Random& random) {
    return random.leadingDigits(random.between(1, 20)) + "e" + std::to_string(random.between(-30, 25));
}

std::optional<PatternValue> anyFiniteBits(Random& random, Precision precision) {
    if (precision == Precision::Single) {
        const auto bits = static_cast<std::uint32_t>(random.bits());
        float number = 0;
        std::memcpy(&number, &bits, sizeof number);
        if (!std::isfinite(number)) return std::nullopt;
        return PatternValue(number);
    }
    const std::uint64_t bits = random.bits();
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    if (!std::isfinite(number)) return std::nullopt;
    return PatternValue(number);
}

std::optional<PatternValue> special(Random& random, Precision precision) {
    const bool negative = random.chance(50);
    switch (random.between(0, 5)) {
    case 0: return near("0", precision, 0, negative);
    case 1: return near("0", precision, random.between(1, 3), negative);  // the least subnormals
    case 2: return near("1.1754943508222875e-38", precision, random.between(-2, 2), negative);
    case 3: return near("3.4028234663852886e38", precision, random.between(-2, 0), negative);
    case 4: return near(std::to_string(random.between(0, 100000)), precision, 0, negative);
    default: return near("1.7976931348623157e308", precision, random.between(-2, 0), negative);
    }
}

std::optional<PatternValue> valueFor(Random& random, const FieldShape& field) {
    const Precision precision = random.chance(50) ? Precision::Single : Precision::Double;
    const bool negative = random.chance(40);
    const int ulps = random.between(-3, 3);
    const int kind = random.between(1, 100);
    if (kind <= 30) return near(halfwayAtLastPlace(random, field), precision, ulps, negative);
    if (kind <= 45) return near(halfwayAtSixteenDigits(random, field), Precision::Double, ulps / 2, negative);
    if (kind <= 52) {
        const std::optional<double> tie = tieAtSixteenDigits(random);
        if (!tie) return std::nullopt;
        const auto single = static_cast<float>(*tie);
        if (precision == Precision::Single && single == *tie) return PatternValue(negative ? -single : single);
        return PatternValue(negative ? -*tie : *tie);
    }
    if (kind <= 67) return near(nearPowerOfTen(random, field), precision, ulps, negative);
    if (kind <= 77) return near(halfwayInExponentialForm(random, field), precision, ulps, negative);
    if (kind <= 90) return near(logUniform(random), precision, ulps, negative);
    if (kind <= 95) return anyFiniteBits(random, precision);
    return special(random, precision);
}

const FieldShape& shapeFor(Random& random) {
    if (random.chance(75)) return screenShapes[random.between(0, std::size(screenShapes) - 1)];
    return cornerShapes[random.between(0, std::size(cornerShapes) - 1)];
}

std::string_view literalFor(Random& random, bool mayBeEmpty) {
    if (mayBeEmpty && random.chance(40)) return {};
    return literals[random.between(0, std::size(literals) - 1)];
}

struct PatternCase {
    std::string pattern;
    std::vector<PatternValue> values;
    std::string expected;
};

// A pattern of one to four fields between literals, with the reference text
// built field by field beside it.
PatternCase randomCase(Random& random) {
    PatternCase made;
    const int fields = random.chance(70) ? 1 : random.between(2, 4);
    std::string_view literal = literalFor(random, true);
    made.pattern = literal;
    made.expected = literal;
    for (int index = 0; index < fields; ++index) {
        const FieldShape& field = shapeFor(random);
        std::optional<PatternValue> value;
        while (!value) value = valueFor(random, field);
        made.values.push_back(*value);
        made.pattern += field.text;
        made.expected += referenceField(field, *value);
        literal = literalFor(random, index + 1 == fields);
        made.pattern += literal;
        made.expected += literal;
    }
    return made;
}

std::string described(const PatternCase& made, const std::string& actual) {
    std::string text = "pattern \"" + made.pattern + "\", values";
    char number[64];
    for (const PatternValue& value : made.values) {
        std::snprintf(number, sizeof number, " %a (%s)", value.value,
                      value.precision == Precision::Single ? "single" : "double");
        text += number;
    }
    return text + "\n  formatted \"" + actual + "\"\n  reference \"" + made.expected + "\"";
}

TEST(NumberPatternReference, AgreesOnAMillionValuesAroundEveryRoundingBoundary) {
    constexpr std::size_t wanted = 1'000'000;
    constexpr int shownMismatches = 10;
    Random random(0x7e11'15e0'2b0c'a11fULL);
    std::size_t values = 0;
    int mismatches = 0;
    while (values < wanted) {
        const PatternCase made = randomCase(random);
        values += made.values.size();
        const std::string actual = formatPattern(made.pattern, made.values);
        if (actual == made.expected) continue;
        if (++mismatches <= shownMismatches) ADD_FAILURE() << described(made, actual);
    }
    EXPECT_EQ(mismatches, 0) << "of " << values << " values";
}

// The reference itself, on the cases worked out by hand.
TEST(NumberPatternReference, ReferenceKnowsTheHandWorkedCases) {
    const FieldShape tenths{"#.#", 1, 1, true, false};
    const FieldShape grouped{"#,###,###.#", 9, 1, true, true};
    const FieldShape sixteenShown{"#.###############", 1, 15, true, false};
    EXPECT_EQ(referenceField(tenths, 0.35f), "0.3");
    EXPECT_EQ(referenceField(tenths, -12345.6f), "%-.1E+05");
    EXPECT_EQ(referenceField(tenths, 9.96f), "%10.0");
    EXPECT_EQ(referenceField(grouped, 1000.05), "    1,000.1");
    EXPECT_EQ(referenceField(sixteenShown, 1.0000152587890625), "1.000015258789062");
    EXPECT_EQ(referenceField(sixteenShown, 1.0000457763671875), "1.000045776367188");
    EXPECT_EQ(exactDecimal(0x1p-1074).digits.size(), 751u);
}

}  // namespace
}  // namespace trellis
