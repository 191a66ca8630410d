#pragma once

#include <array>
#include <cstdint>

namespace trellis {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The sixteen colours of the text palette as the screens mean them, whatever
// theme the terminal's own sixteen carry.
inline constexpr std::array<Rgb, 16> textPalette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// Entries 16 to 255 of a 256-colour terminal: a 6x6x6 cube, then a ramp of
// 24 greys. Themes repaint the first sixteen, never these.
constexpr Rgb indexedColour(int index) {
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    const auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
    const int cube = index - 16;
    return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

// The fifth root of a number from 0 to 1, by Newton's steps down from 1,
// which come closer each time until the rounding stops them.
constexpr double fifthRoot(double number) {
    double root = 1.0;
    for (;;) {
        const double squared = root * root;
        const double next = (4.0 * root + number / (squared * squared)) / 5.0;
        if (!(next < root)) return root;
        root = next;
    }
}

// A number from 0 to 1 to the power 2.4, as its square times the fifth root
// of its square. Worked out here rather than by std::pow, whose first call
// brings some 200 KiB of the mathematics library into the program's memory.
constexpr double toThePower2Point4(double number) {
    const double squared = number * number;
    return squared * fifthRoot(squared);
}

// How light a colour looks, 0 for black to 1 for white, as the contrast
// ratio of two colours counts it (WCAG 2): each channel made linear, then
// weighed as the eye weighs it.
constexpr double relativeLuminance(Rgb colour) {
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : toThePower2Point4((value + 0.055) / 1.055);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

constexpr int squaredDistance(Rgb a, Rgb b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

// The cube or ramp entry nearest the colour; of two as near, the first.
constexpr int nearestIndexedColour(Rgb colour) {
    int nearest = 16;
    for (int index = 17; index < 256; ++index) {
        if (squaredDistance(indexedColour(index), colour) < squaredDistance(indexedColour(nearest), colour)) {
            nearest = index;
        }
    }
    return nearest;
}

// The text palette as a 256-colour terminal shows it.
inline constexpr std::array<int, 16> indexedTextPalette = [] {
    std::array<int, 16> entries{};
    for (std::size_t number = 0; number < entries.size(); ++number) {
        entries[number] = nearestIndexedColour(textPalette[number]);
    }
    return entries;
}();

}  // namespace trellis
