#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "model/projection_model.h"
#include "screen/screen_toolkit.h"
#include "screen/text_screen.h"

namespace trellis {

// Whether the display check tests a row's amounts against the report's
// bounds before it is drawn. Totals, printed one digit wider than the other
// amounts, are not tested.
enum class Checked { Yes, No };

// One line of a report: its pattern and, for a line of amounts, the table
// row whose cells fill the pattern's fields.
template <typename Row>
struct ReportLine {
    std::string_view pattern;
    std::optional<Row> tableRow;
    Checked checked = Checked::No;

    static constexpr ReportLine text(std::string_view line) { return {line, std::nullopt}; }
    static constexpr ReportLine amounts(std::string_view pattern, Row row) { return {pattern, row, Checked::Yes}; }
    static constexpr ReportLine totals(std::string_view pattern, Row row) { return {pattern, row, Checked::No}; }
};

template <typename Number>
struct DisplayBounds {
    Number lowest;
    Number highest;
};

// The widest amounts that "###,###.#" shows, as the singles nearest to
// -99,999.9 and 999,999.9; the statements compare their cells in single.
inline constexpr DisplayBounds<float> statementBounds{-99999.8984375f, 999999.875f};

inline constexpr StatusLine pressAnyKeyLine =
    "                                                         Press any key.         ";

// Whether every cell of years 1 to 3 in the row lies within the bounds,
// compared in the table's own precision. An amount outside would be printed
// wider than its field and push the rest of its line out of place.
template <typename Number, typename Row>
bool rowFitsDisplay(const ProjectionGrid<Number, Row>& table, Row row, DisplayBounds<Number> bounds) {
    for (int year = 1; year <= 3; ++year) {
        const Number cell = table(row, year);
        if (cell > bounds.highest || cell < bounds.lowest) return false;
    }
    return true;
}

// The display check of a report's lines: every row they print and check.
template <typename Number, typename Row, std::size_t Count>
bool fitsDisplay(const ProjectionGrid<Number, Row>& table, const std::array<ReportLine<Row>, Count>& lines,
                 DisplayBounds<Number> bounds) {
    for (const ReportLine<Row>& line : lines) {
        if (line.checked == Checked::Yes && !rowFitsDisplay(table, *line.tableRow, bounds)) return false;
    }
    return true;
}

// The columns of a table that a report prints, from the first to year 3:
// the statements show the three years, the balance sheet the opening
// position before them.
enum class FirstColumn { Start = 0, Year1 = 1 };

// The amounts of one table row, from the first column to year 3.
template <typename Number, typename Row>
std::vector<PatternValue> rowAmounts(const ProjectionGrid<Number, Row>& table, Row row, FirstColumn first) {
    std::vector<PatternValue> amounts;
    for (int column = static_cast<int>(first); column <= 3; ++column) amounts.emplace_back(table(row, column));
    return amounts;
}

// Each line with its line end, its table row's amounts filling the fields.
template <typename Number, typename Row, std::size_t Count>
void drawYearLines(TextScreen& screen, const ProjectionGrid<Number, Row>& table,
                   const std::array<ReportLine<Row>, Count>& lines, FirstColumn first) {
    for (const ReportLine<Row>& line : lines) {
        if (line.tableRow) {
            screen.writeLine(formatPattern(line.pattern, rowAmounts(table, *line.tableRow, first)));
        } else {
            screen.writeLine(line.pattern);
        }
    }
}

}  // namespace trellis
