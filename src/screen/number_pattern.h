#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace trellis {

// A number printed through a pattern keeps the width it was computed in:
// the exponential form marks a single with "E" and a double with "D".
enum class Precision { Single, Double };

struct PatternValue {
    double value;
    Precision precision;

    PatternValue(float single) : value(single), precision(Precision::Single) {}
    PatternValue(double number) : value(number), precision(Precision::Double) {}
    // Every number written must say which width it is.
    template <typename Other>
    PatternValue(Other) = delete;
};

// The text of a pattern with its numeric fields filled in order by the values.
// A numeric field is one "#" followed by any run of "#" and ",", optionally
// followed by "." and a run of "#"; everything else is written unchanged.
std::string formatPattern(std::string_view pattern, std::span<const PatternValue> values);
std::string formatPattern(std::string_view pattern, std::initializer_list<PatternValue> values);

}  // namespace trellis
