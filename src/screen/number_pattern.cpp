#include "screen/number_pattern.h"

namespace trellis {

// Placeholder until the number patterns land: the pattern unchanged.
std::string formatPattern(std::string_view pattern, std::span<const PatternValue>) {
    return std::string(pattern);
}

std::string formatPattern(std::string_view pattern, std::initializer_list<PatternValue> values) {
    return formatPattern(pattern, std::span<const PatternValue>(values.begin(), values.size()));
}

}  // namespace trellis
