#include "screen/number_pattern.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace trellis {
namespace {

// One numeric field of a pattern, as its characters describe it.
struct PatternField {
    int width = 0;     // positions before the point, every "#" and "," counting
    int decimals = 0;  // the "#" after the point
    bool hasPoint = false;
    bool groups = false;  // a "," anywhere before the point groups by three
};

// A magnitude as 0.d1 d2 ... dcount times ten to the power pointPlace, so
// pointPlace is the number of digits before the point when it is positive.
// No digits at all is zero.
struct DecimalMagnitude {
    static constexpr int maxDigits = 16;
    char digits[maxDigits] = {};
    int count = 0;
    int pointPlace = 0;

    // Digits past the last significant one, and before the first, are zeros.
    char digitAt(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
    int integerDigits() const { return count > 0 && pointPlace > 0 ? pointPlace : 0; }
};

// A numeric field starts at a "#"; the characters it takes end where its
// grammar ends, and whatever follows is literal again.
struct FieldScan {
    PatternField field;
    std::size_t length = 0;
};

FieldScan scanField(std::string_view pattern, std::size_t start) {
    FieldScan scan;
    std::size_t at = start + 1;
    while (at < pattern.size() && (pattern[at] == '#' || pattern[at] == ',')) {
        if (pattern[at] == ',') scan.field.groups = true;
        ++at;
    }
    scan.field.width = static_cast<int>(at - start);
    if (at < pattern.size() && pattern[at] == '.') {
        scan.field.hasPoint = true;
        ++at;
        while (at < pattern.size() && pattern[at] == '#') ++at;
        scan.field.decimals = static_cast<int>(at - start) - scan.field.width - 1;
    }
    scan.length = at - start;
    return scan;
}

// The whole number times ten to the power `scale`, its up to twenty digits
// rounded to sixteen, to nearest with ties to even.
DecimalMagnitude roundedWholeNumber(std::uint64_t whole, int scale) {
    constexpr std::uint64_t sixteenDigitLimit = 10'000'000'000'000'000;
    std::uint64_t droppedUnit = 1;
    for (; whole / droppedUnit >= sixteenDigitLimit; droppedUnit *= 10) ++scale;
    std::uint64_t kept = whole / droppedUnit;
    const std::uint64_t dropped = whole % droppedUnit;
    const std::uint64_t half = droppedUnit / 2;
    if (droppedUnit > 1 && (dropped > half || (dropped == half && kept % 2 == 1))) ++kept;
    if (kept == sixteenDigitLimit) {
        kept /= 10;
        ++scale;
    }
    DecimalMagnitude decimal;
    decimal.count =
        static_cast<int>(std::to_chars(decimal.digits, decimal.digits + DecimalMagnitude::maxDigits, kept).ptr -
                         decimal.digits);
    decimal.pointPlace = decimal.count + scale;
    return decimal;
}

// 5^0 to 5^27, every power of five below 2^64.
constexpr auto powersOfFive = [] {
    std::array<std::uint64_t, 28> powers{};
    powers[0] = 1;
    for (std::size_t power = 1; power < powers.size(); ++power) powers[power] = powers[power - 1] * 5;
    return powers;
}();

// Most amounts are short binary fractions: m times 2^-q is m times 5^q over
// 10^q, and when m times 5^q fits in 64 bits those are the value's exact
// decimal digits, rounded here in whole numbers without the general
// conversion. Nothing when the value is not one of them.
std::optional<DecimalMagnitude> shortFractionDigits(double magnitude) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biasedExponent = static_cast<int>(bits >> 52);
    if (biasedExponent == 0) return std::nullopt;  // subnormal: far too many digits
    std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    int exponent = biasedExponent - 1075;
    const int trailingZeros = std::countr_zero(mantissa);
    mantissa >>= trailingZeros;
    exponent += trailingZeros;
    if (exponent >= 0) {
        if (exponent >= std::countl_zero(mantissa)) return std::nullopt;
        return roundedWholeNumber(mantissa << exponent, 0);
    }
    const int fifths = -exponent;
    if (fifths >= static_cast<int>(powersOfFive.size()) ||
        mantissa > std::numeric_limits<std::uint64_t>::max() / powersOfFive[fifths]) {
        return std::nullopt;
    }
    return roundedWholeNumber(mantissa * powersOfFive[fifths], exponent);
}

// The magnitude as a decimal of sixteen significant digits, rounded to
// nearest from its exact binary value, exact ties to even as every IEEE
// conversion rounds. A single arrives here already widened to double, so its
// digits are those of its exact value, not of a seven-digit rounding.
DecimalMagnitude sixteenDigits(double magnitude) {
    if (magnitude == 0.0) return DecimalMagnitude{};
    if (auto shortFraction = shortFractionDigits(magnitude)) return *shortFraction;
    // "d.ddddddddddddddde+XX", the exponent of two or three digits.
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                    DecimalMagnitude::maxDigits - 1)
                          .ptr;
    DecimalMagnitude decimal;
    decimal.digits[0] = text[0];
    for (int index = 1; index < DecimalMagnitude::maxDigits; ++index) decimal.digits[index] = text[index + 1];
    decimal.count = DecimalMagnitude::maxDigits;
    const char* exponentText = text + DecimalMagnitude::maxDigits + 1;  // the "e"
    const bool negativeExponent = exponentText[1] == '-';
    int exponent = 0;
    for (const char* digit = exponentText + 2; digit < end; ++digit) {
        exponent = exponent * 10 + (*digit - '0');
    }
    decimal.pointPlace = (negativeExponent ? -exponent : exponent) + 1;
    return decimal;
}

// Keeps the first `kept` significant digits, rounding half up (away from
// zero) on the digit after them. Keeping none leaves either zero or one unit
// of the place above the first digit.
void roundHalfUp(DecimalMagnitude& decimal, int kept) {
    if (kept >= decimal.count) return;
    if (kept < 0 || (kept == 0 && decimal.digits[0] < '5')) {
        decimal = DecimalMagnitude{};
        return;
    }
    const bool up = decimal.digits[kept] >= '5';
    decimal.count = kept;
    if (!up) return;
    for (int index = kept - 1; index >= 0; --index) {
        if (decimal.digits[index] != '9') {
            ++decimal.digits[index];
            return;
        }
        decimal.count = index;  // a 9 that carries becomes a trailing zero
    }
    // Every kept digit carried (or none was kept): one unit of the next place up.
    decimal.digits[0] = '1';
    decimal.count = 1;
    ++decimal.pointPlace;
}

// How one amount is laid out in its field.
struct Layout {
    int integerDigits = 0;
    bool negative = false;
    bool groups = false;  // a comma between groups of three integer digits
    int blanks = 0;       // in front of the sign
};

// Blanks, sign, the integer digits (or a lone "0" in the place of none when
// a blank is left for it), then the point and the decimals. The text is
// sized first and written in place: this runs for every amount drawn.
void appendLaidOut(std::string& out, const DecimalMagnitude& shown, const Layout& layout, const PatternField& field) {
    const auto [integerDigits, negative, groups, blanks] = layout;
    const bool zeroBeforePoint = integerDigits == 0 && blanks >= 1;
    const int commas = groups && integerDigits > 0 ? (integerDigits - 1) / 3 : 0;
    const int length =
        blanks + (negative ? 1 : 0) + integerDigits + commas + (field.hasPoint ? 1 + field.decimals : 0);
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(length));
    char* next = out.data() + start;

    next = std::fill_n(next, blanks - (zeroBeforePoint ? 1 : 0), ' ');
    if (negative) *next++ = '-';
    if (zeroBeforePoint) *next++ = '0';
    for (int index = 0; index < integerDigits; ++index) {
        if (groups && index > 0 && (integerDigits - index) % 3 == 0) *next++ = ',';
        *next++ = shown.digitAt(index);
    }
    if (!field.hasPoint) return;
    *next++ = '.';
    for (int place = 0; place < field.decimals; ++place) *next++ = shown.digitAt(shown.pointPlace + place);
}

// The mantissa keeps the field's shape with one position less before the
// point, which is left for the sign; the exponent says how far the point
// moved. An exponent of three digits, which no figure of the program
// reaches, is written with all three: a value is never cut.
void appendExponential(std::string& out, DecimalMagnitude magnitude, bool negative, Precision precision,
                       const PatternField& field) {
    int before = field.width - 1;
    int significant = before + field.decimals;
    if (significant == 0) {
        before = 1;
        significant = 1;
    }
    roundHalfUp(magnitude, significant);
    const int exponent = magnitude.pointPlace - before;
    magnitude.pointPlace = before;
    const int need = before + (negative ? 1 : 0);
    const Layout layout{.integerDigits = before,
                        .negative = negative,
                        .groups = false,
                        .blanks = need < field.width ? field.width - need : 0};
    appendLaidOut(out, magnitude, layout, field);

    out += precision == Precision::Single ? 'E' : 'D';
    out += exponent < 0 ? '-' : '+';
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, std::abs(exponent)).ptr;
    if (end - digits < 2) out += '0';
    out.append(digits, end);
}

void appendValue(std::string& out, PatternValue value, const PatternField& field) {
    // The sign is fixed before rounding: a small negative amount shows "-0".
    const bool negative = value.value < 0.0;
    const DecimalMagnitude magnitude = sixteenDigits(std::fabs(value.value));

    DecimalMagnitude shown = magnitude;
    roundHalfUp(shown, shown.pointPlace + field.decimals);
    const int integerDigits = shown.integerDigits();
    const int commas = field.groups && integerDigits >= 1 ? (integerDigits - 1) / 3 : 0;
    const int need = integerDigits + commas + (negative ? 1 : 0);

    if (need <= field.width) {
        appendLaidOut(out, shown,
                      {.integerDigits = integerDigits, .negative = negative, .groups = field.groups,
                       .blanks = field.width - need},
                      field);
        return;
    }
    // Too wide: never cut, written whole behind the overflow mark.
    out += '%';
    if (need - field.width <= 4) {
        appendLaidOut(out, shown,
                      {.integerDigits = integerDigits, .negative = negative, .groups = field.groups, .blanks = 0},
                      field);
    } else {
        appendExponential(out, magnitude, negative, value.precision, field);
    }
}

// Only finite figures reach a pattern; anything else is marked as too wide
// rather than read as digits.
void appendNotFinite(std::string& out, double value) {
    out += '%';
    if (std::isnan(value)) {
        out += "NaN";
    } else {
        out += value < 0.0 ? "-Inf" : "Inf";
    }
}

}  // namespace

std::string formatPattern(std::string_view pattern, std::span<const PatternValue> values) {
    std::string out;
    out.reserve(pattern.size() + 8);
    std::size_t nextValue = 0;
    std::size_t at = 0;
    for (std::size_t field = pattern.find('#'); field != std::string_view::npos; field = pattern.find('#', at)) {
        out.append(pattern.substr(at, field - at));
        const FieldScan scan = scanField(pattern, field);
        if (nextValue < values.size()) {
            const PatternValue value = values[nextValue++];
            if (std::isfinite(value.value)) {
                appendValue(out, value, scan.field);
            } else {
                appendNotFinite(out, value.value);
            }
        } else {
            // A field left without a value stays as the pattern wrote it.
            out.append(pattern.substr(field, scan.length));
        }
        at = field + scan.length;
    }
    out.append(pattern.substr(at));
    return out;
}

std::string formatPattern(std::string_view pattern, std::initializer_list<PatternValue> values) {
    return formatPattern(pattern, std::span<const PatternValue>(values.begin(), values.size()));
}

}  // namespace trellis
