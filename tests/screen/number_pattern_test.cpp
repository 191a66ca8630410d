#include "screen/number_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string_view>
#include <vector>

namespace trellis {
namespace {

struct PatternCase {
    std::string_view pattern;
    PatternValue value;
    std::string_view text;
};

std::ostream& operator<<(std::ostream& out, const PatternCase& row) {
    return out << '"' << row.pattern << "\" with the " << (row.value.precision == Precision::Single ? "single " : "double ")
               << std::hexfloat << row.value.value << std::defaultfloat;
}

class OneValue : public testing::TestWithParam<PatternCase> {};

TEST_P(OneValue, FillsItsField) {
    const PatternCase& row = GetParam();
    EXPECT_EQ(formatPattern(row.pattern, {row.value}), row.text);
}

// The cases the screens' layouts rest on: single precision unless the value
// is written as a double.
INSTANTIATE_TEST_SUITE_P(LayoutEdges, OneValue,
                         testing::Values(PatternCase{"###,###", 0.0f, "      0"},
                                           PatternCase{"###,###", 105.0f, "    105"},
                                           PatternCase{"###,###", 123456.0f, "123,456"},
                                           PatternCase{"###,###", -1234.0f, " -1,234"},
                                           PatternCase{"###,###", 0.5f, "      1"},
                                           PatternCase{"###,###", -0.4f, "     -0"},
                                           PatternCase{"###,###", 1234567.0f, "%1,234,567"},
                                           PatternCase{"###,###", -123456.0f, "%-123,456"},
                                           PatternCase{"##", 5.0f, " 5"},
                                           PatternCase{"##", 99.5f, "%100"},
                                           PatternCase{"###", -50.0f, "-50"},
                                           PatternCase{"#.#", 0.0f, "0.0"},
                                           PatternCase{"#.#", 0.5f, "0.5"},
                                           PatternCase{"#.#", -0.5f, "-.5"},
                                           PatternCase{"#.#", 2.25f, "2.3"},
                                           PatternCase{"#.#", 0.35f, "0.3"},
                                           PatternCase{"#.#", 9.96f, "%10.0"},
                                           PatternCase{"#.#", -12345.6f, "%-.1E+05"},
                                           PatternCase{"#.#X", 3.0f, "3.0X"},
                                           PatternCase{"###,###.#", 999999.875f, "999,999.9"},
                                           PatternCase{"###,###.#", -99999.8984375f, "-99,999.9"},
                                           PatternCase{"###,###.#", -0.04f, "     -0.0"},
                                           PatternCase{"-###,###.#", 1234.5f, "-  1,234.5"},
                                           PatternCase{"<###,###.#>", -1234.5f, "< -1,234.5>"},
                                           PatternCase{"$#,###,###", 1234567.0f, "$1,234,567"},
                                           PatternCase{" Capital:        #,###,###", -999999.0f,
                                                       " Capital:         -999,999"},
                                           PatternCase{"#,###,###.#", 1000.05, "    1,000.1"}));

// The digits come from the exact binary value through sixteen significant
// digits, so the width of the value decides a rounding on the half.
INSTANTIATE_TEST_SUITE_P(SixteenDigits, OneValue,
                         testing::Values(
                             // The double nearest 0.35 is 0.34999999999999997...: 0.3500000000000000.
                             PatternCase{"#.#", 0.35, "0.4"},
                             // 999999.95 is stored as 999999.94999999995...: 999999.9500000000.
                             PatternCase{"###,###.#", 999999.95, "%1,000,000.0"},
                             // 1 + 2^-16 and 1 + 3 * 2^-16 end in a 5 at the seventeenth
                             // digit: the tie goes to the even sixteenth.
                             PatternCase{"#.###############", 1.0000152587890625, "1.000015258789062"},
                             PatternCase{"#.###############", 1.0000457763671875, "1.000045776367188"},
                             // Below zero only: a negative zero has no sign.
                             PatternCase{"###,###", -0.0f, "      0"},
                             PatternCase{"###,###.#", -0.05f, "     -0.1"},
                             PatternCase{"#,###,###.#", 0.04999999999999999, "        0.0"},
                             PatternCase{"#,###,###.#", 0.049999999999999996, "        0.1"}));

// Each field shape of the screens at the widest values that fit, and one
// past them, on either side of zero.
INSTANTIATE_TEST_SUITE_P(
    FieldShapes, OneValue,
    testing::Values(PatternCase{"##", 99.0f, "99"}, PatternCase{"##", 100.0f, "%100"},
                      PatternCase{"##", -9.0f, "-9"}, PatternCase{"##", -10.0f, "%-10"},
                      PatternCase{"###", 999.0f, "999"}, PatternCase{"###", 999.5f, "%1000"},
                      PatternCase{"###", -99.0f, "-99"}, PatternCase{"###", -100.0f, "%-100"},
                      PatternCase{"#.#", 9.9f, "9.9"}, PatternCase{"#.#", 9.95f, "9.9"},
                      PatternCase{"#.#", 10.0f, "%10.0"}, PatternCase{"#.#", -0.9f, "-.9"},
                      PatternCase{"#.#", -1.0f, "%-1.0"},
                      PatternCase{"###,###", 999999.0f, "999,999"},
                      PatternCase{"###,###", 999999.5f, "%1,000,000"},
                      PatternCase{"###,###", -99999.0f, "-99,999"},
                      PatternCase{"###,###", -100000.0f, "%-100,000"},
                      PatternCase{"#,###,###", 9999999.0f, "9,999,999"},
                      PatternCase{"#,###,###", 10000000.0f, "%10,000,000"},
                      PatternCase{"#,###,###", -999999.0, " -999,999"},
                      PatternCase{"#,###,###", -1000000.0, "%-1,000,000"},
                      PatternCase{"###,###.#", 999999.9, "999,999.9"},
                      PatternCase{"###,###.#", 1000000.0f, "%1,000,000.0"},
                      PatternCase{"###,###.#", -99999.9, "-99,999.9"},
                      PatternCase{"###,###.#", -99999.95, "%-100,000.0"},
                      PatternCase{"#,###,###.#", 9999999.9, "9,999,999.9"},
                      PatternCase{"#,###,###.#", 9999999.96, "%10,000,000.0"},
                      PatternCase{"#,###,###.#", -999999.9, " -999,999.9"},
                      PatternCase{"#,###,###.#", -999999.96, "%-1,000,000.0"},
                      PatternCase{"##,###,###.#", 99999999.9, "99,999,999.9"},
                      PatternCase{"##,###,###.#", 99999999.95, "%100,000,000.0"},
                      PatternCase{"##,###,###.#", -9999999.9, "-9,999,999.9"},
                      PatternCase{"##,###,###.#", -10000000.0, "%-10,000,000.0"}));

// Up to four positions too many the value is written whole behind "%"; one
// more and it turns exponential, "E" for a single and "D" for a double, with
// a blank in the sign's place of a positive mantissa.
INSTANTIATE_TEST_SUITE_P(
    Overflow, OneValue,
    testing::Values(
        PatternCase{"###,###", 123456789.0, "%123,456,789"},       // four over
        PatternCase{"###,###", -123456789.0, "%-123457D+03"},      // five over
        PatternCase{"###,###", 1234567890.0f, "% 123457E+04"},     // 1234567936 in single
        PatternCase{"###,###", 1234565000.0, "% 123457D+04"},      // half up on the sixth digit
        PatternCase{"#.#", 12345.0f, "%12345.0"},                  // four over
        PatternCase{"#.#", 123456.0f, "%0.1E+06"},                 // no digit before the point
        PatternCase{"#.#", -99999.5, "%-.1D+06"},                  // rounding adds a digit
        PatternCase{"##", 999999.0f, "%999999"},
        PatternCase{"##", 999999.5f, "% 1E+06"},
        PatternCase{"##", 1500000.0, "% 2D+06"},
        PatternCase{"##", 1499999.875f, "% 1E+06"},
        PatternCase{"#", 123456.0f, "%1E+05"},                     // no decimals and no width to spare
        PatternCase{"#", -1234567.0, "%-1D+06"},
        PatternCase{"###,###.#", -1.0e10f, "%-100000.0E+05"},
        PatternCase{"##,###,###.#", 1.0e15, "% 100000000.0D+07"},
        // Never cut: the exponent takes a third digit when it needs one.
        PatternCase{"##", 1.0e300, "% 1D+300"},
        PatternCase{"##", std::numeric_limits<double>::max(), "% 2D+308"},
        PatternCase{"##", std::numeric_limits<float>::max(), "% 3E+38"},
        // A wide grouped field can need more positions than the mantissa
        // has: the point then moves left.
        PatternCase{"#,###,###,###,###,###,###,###,###,###,###", -1.0e34,
                    "%-9999999999999999000000000000000000000000D-06"}));

// The grammar of a field: "#" first, then "#" and "," in any order, then
// perhaps a point and its "#"; anything else is literal.
INSTANTIATE_TEST_SUITE_P(
    FieldGrammar, OneValue,
    testing::Values(PatternCase{"#,#", 1234.0f, "%1,234"},          // commas group wherever they stand
                      PatternCase{"##,", 999.0f, "999"},               // a trailing comma belongs to the field
                      PatternCase{"##,", 1000.0f, "%1,000"},
                      PatternCase{"#.", 5.0f, "5."},                   // a point with no decimals
                      PatternCase{".#", 5.0f, ".5"},                   // a point before any "#" is literal
                      PatternCase{"#.#.", 2.5f, "2.5."},               // the second point is literal
                      PatternCase{"##.##", 1.005, " 1.01"},            // 1.00499999999999989 is 1.005000000000000
                      PatternCase{"#.###", 0.0005f, "0.001"},
                      PatternCase{"#.###", 0.0004999f, "0.000"},
                      PatternCase{"X#,", 7.0f, "X 7"},
                      PatternCase{"|#.#|", 0.25f, "|0.3|"}));

TEST(FormatPattern, FillsEveryFieldOfAReportLineInOrder) {
    EXPECT_EQ(formatPattern("       Sales                 ###,###.#     ###,###.#     ###,###.#",
                            {660000.0f, 726000.0f, 798600.0f}),
              "       Sales                 660,000.0     726,000.0     798,600.0");
    EXPECT_EQ(formatPattern("  Cash               #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ",
                            {50000.0, 54276.1015625, 61346.30078125, -69696.3984375}),
              "  Cash                  50,000.0  |     54,276.1      61,346.3     -69,696.4 ");
}

TEST(FormatPattern, AValueTooWideMovesTheRestOfTheLineRight) {
    EXPECT_EQ(formatPattern("       Sales                 ###,###.#     ###,###.#     ###,###.#",
                            {1.0f, 1234567.0f, -2.0f}),
              "       Sales                       1.0     %1,234,567.0          -2.0");
}

TEST(FormatPattern, KeepsTheLiteralsAroundAndBetweenFields) {
    EXPECT_EQ(formatPattern("a##b#.#c", {12.0f, 0.75f}), "a12b0.8c");
    EXPECT_EQ(formatPattern("no fields at all", {}), "no fields at all");
    EXPECT_EQ(formatPattern("", {}), "");
}

TEST(FormatPattern, TakesTheValuesFromASpan) {
    const std::vector<PatternValue> values{1.0f, 2.0};
    EXPECT_EQ(formatPattern("#|#.#", values), "1|2.0");
}

// No figure of the program is left without a value or is not finite; should
// one be, the text must still say so rather than show invented digits.
TEST(FormatPattern, MarksWhatNoFigureOfTheProgramShouldBe) {
    EXPECT_EQ(formatPattern("## ##", {1.0f}), " 1 ##");
    EXPECT_EQ(formatPattern("##", {std::numeric_limits<double>::infinity()}), "%Inf");
    EXPECT_EQ(formatPattern("##", {-std::numeric_limits<float>::infinity()}), "%-Inf");
    EXPECT_EQ(formatPattern("##", {std::nan("")}), "%NaN");
}

}  // namespace
}  // namespace trellis
