/*
 * Counts the bytes of the shortest cursor move between two cells, numbered from 1, and sends
 * nothing. cheapestMove weighs one absolute move against a column part plus a row part, each the
 * least of its own forms. The caller's rewritable says whether cells may be passed by writing them
 * again.
 */
#pragma once

#include <algorithm>
#include <cstddef>

namespace trellis::bench {

// ESC [ n final, the count left out where it is 1.
inline std::size_t countedSequenceBytes(int count) { return count == 1 ? 3 : 3 + digits(count); }

// The cheapest way along a row.
template <typename Rewritable>
std::size_t cheapestAlongRow(int row, int from, int to, const Rewritable& rewritable) {
    if (from == to) return 0;
    std::size_t best = to == 1 ? 3 : 3 + digits(to);  // CHA
    if (to > from) {
        best = std::min(best, countedSequenceBytes(to - from));
        if (rewritable(row, from, to)) best = std::min(best, static_cast<std::size_t>(to - from));
    } else {
        best = std::min({best, static_cast<std::size_t>(from - to), countedSequenceBytes(from - to)});
        // Carriage return, then forward from column 1; the recursion goes one level deep, as
        // nothing lies left of 1. From 80 to 3 this costs 3 bytes over rewritable cells, against 4
        // for CHA.
        best = std::min(best, 1 + cheapestAlongRow(row, 1, to, rewritable));
    }
    return best;
}

inline std::size_t cheapestAlongColumn(int from, int to) {
    if (from == to) return 0;
    std::size_t best = to == 1 ? 3 : 3 + digits(to);  // VPA
    if (to > from) {
        best = std::min({best, static_cast<std::size_t>(to - from), countedSequenceBytes(to - from)});
    } else {
        best = std::min(best, countedSequenceBytes(from - to));
    }
    return best;
}

template <typename Rewritable>
std::size_t cheapestMove(int fromRow, int fromColumn, bool pastRowEnd, int toRow, int toColumn,
                         const Rewritable& rewritable) {
    if (!pastRowEnd && fromRow == toRow && fromColumn == toColumn) return 0;
    std::size_t best = toRow == 1 && toColumn == 1 ? 3 : 3 + digits(toRow) + (toColumn == 1 ? 0 : 1 + digits(toColumn));
    const std::size_t vertical = cheapestAlongColumn(fromRow, toRow);
    // The carriage return makes the starting column irrelevant, so this holds past the row end
    // too.
    best = std::min(best, 1 + vertical + cheapestAlongRow(toRow, 1, toColumn, rewritable));
    if (!pastRowEnd) {
        best = std::min(best, vertical + cheapestAlongRow(toRow, fromColumn, toColumn, rewritable));
        // Moving along the old row first lets its rewritable cells serve instead of the new row's.
        best = std::min(best, cheapestAlongRow(fromRow, fromColumn, toColumn, rewritable) + vertical);
    }
    return best;
}

}  // namespace trellis::bench
