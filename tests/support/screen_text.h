#pragma once

#include <string>
#include <string_view>

namespace trellis::support {

// The width of the program's screen, as a test reads it from outside.
inline constexpr int screenWidth = 80;

// The text padded with blanks to the width of a row, as the screen holds it.
inline std::string padded(std::string_view text, int width = screenWidth) {
    std::string row(text);
    if (static_cast<int>(row.size()) < width) row.append(static_cast<std::size_t>(width) - row.size(), ' ');
    return row;
}

}  // namespace trellis::support
