#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/input_fields.h"
#include "screen/text_screen.h"

namespace trellis::entry_tests {

// The key help line both input screens show on row 24.
inline const std::string keyHelp =
    "     <Enter> = Next Field       <Del> = Clear Field       <F10> = Continue      ";

inline KeyCode k(char character) { return KeyCode::ordinary(static_cast<std::uint8_t>(character)); }

// What a field shows: its value's places, as many as its pattern has.
template <typename Name, typename Record>
std::string shownIn(const TextScreen& screen, const InputField<Name, Record>& field) {
    return screen.rowText(field.row).substr(static_cast<std::size_t>(field.column - 1), field.pattern.size());
}

// Cells that hold a number: an input field's value in the field colours,
// or a total in the normal colours.
struct NumberCells {
    int row;
    int first;
    int last;
    bool inFieldColours = true;

    bool holds(int r, int column) const { return r == row && column >= first && column <= last; }
};

// A cell's colours as one letter: n normal, f field (0 on 7), s status,
// ? anything else. In monochrome the status colours are the field colours.
inline char colourLetter(const TextScreen& screen, const Cell& cell) {
    const DisplayState& display = screen.display();
    if (cell.foreground == display.normalForeground && cell.background == display.normalBackground) return 'n';
    if (display.inColour() && cell.foreground == colour::BrightWhite && cell.background == colour::Brown) return 's';
    if (cell.foreground == colour::Black && cell.background == colour::LightGrey) return display.inColour() ? 'f' : 's';
    return '?';
}

// Compares the whole screen row by row: its text (rows not given are
// blank), and its colours: the numbers as given, row 24 in the status
// colours, every other cell in the normal colours.
inline void expectPicture(const TextScreen& screen, const std::vector<std::string>& rows,
                          const std::vector<NumberCells>& numbers) {
    for (int row = 1; row <= screenRows; ++row) {
        std::string expectedText = row <= static_cast<int>(rows.size()) ? rows[row - 1] : "";
        expectedText.resize(screenColumns, ' ');
        const std::string shownText = screen.rowText(row);
        std::string expectedColours;
        std::string shownColours;
        for (int column = 1; column <= screenColumns; ++column) {
            const NumberCells* number = nullptr;
            for (const NumberCells& cells : numbers) {
                if (cells.holds(row, column)) number = &cells;
            }
            const bool monochromeField = !screen.display().inColour();
            char expected = 'n';
            if (row == 24) expected = 's';
            if (number && number->inFieldColours) expected = monochromeField ? 's' : 'f';
            expectedColours += expected;
            shownColours += colourLetter(screen, screen.grid().at(row, column));
        }
        EXPECT_EQ(shownText, expectedText) << "row " << row;
        EXPECT_EQ(shownColours, expectedColours) << "colours of row " << row;
    }
}

}  // namespace trellis::entry_tests
