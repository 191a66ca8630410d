#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_grid.h"
#include "terminal/frame_renderer.h"

namespace trellis::testing {

// Just enough of a terminal to replay what the renderer sends: printable
// characters with a deferred wrap at the last column, CUP, CUF, CUB,
// backspace, EL, ED 2, the colour SGRs, DECTCEM and DECSCUSR. Anything else
// is kept in `unknown`, so a test can tell the renderer sent something a
// real terminal might take differently.
struct EmulatedTerminal {
    EmulatedTerminal(int rows, int columns, Cell fill = {}) : rows(rows), columns(columns) {
        cells.assign(static_cast<std::size_t>(rows), std::vector<Cell>(static_cast<std::size_t>(columns), fill));
    }

    int rows;
    int columns;
    std::vector<std::vector<Cell>> cells;
    int row = 1;
    int column = 1;
    bool pendingWrap = false;
    Cell pen{};
    bool cursorShown = true;
    int cursorStyle = 0;
    int bells = 0;
    bool scrolled = false;
    std::vector<std::string> unknown;

    const Cell& at(int r, int c) const { return cells[r - 1][c - 1]; }

    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const char byte = bytes[i];
            if (byte == '\x1b') {
                i = controlSequence(bytes, i);
            } else if (byte == '\b') {
                pendingWrap = false;
                if (column > 1) --column;
            } else if (byte == '\a') {
                ++bells;
            } else if (static_cast<unsigned char>(byte) >= 32 && static_cast<unsigned char>(byte) < 127) {
                print(byte);
            } else {
                unknown.push_back(std::string(1, byte));
            }
        }
    }

private:
    void print(char character) {
        if (pendingWrap) {
            pendingWrap = false;
            column = 1;
            if (row == rows) {
                scrolled = true;
            } else {
                ++row;
            }
        }
        Cell& cell = cells[row - 1][column - 1];
        cell = pen;
        cell.character = character;
        if (column == columns) {
            pendingWrap = true;
        } else {
            ++column;
        }
    }

    std::size_t controlSequence(std::string_view bytes, std::size_t escape) {
        std::size_t i = escape + 1;
        if (i >= bytes.size() || bytes[i] != '[') {
            unknown.push_back(std::string(bytes.substr(escape, 2)));
            return i;
        }
        ++i;
        const std::size_t start = i;
        while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e)) ++i;
        const std::string body(bytes.substr(start, i - start));
        const char final = i < bytes.size() ? bytes[i] : '\0';
        apply(body, final);
        return i;
    }

    static std::vector<int> numbers(const std::string& body) {
        std::vector<int> values;
        std::string current;
        for (char c : body) {
            if (c == ';') {
                values.push_back(current.empty() ? 0 : std::stoi(current));
                current.clear();
            } else {
                current += c;
            }
        }
        values.push_back(current.empty() ? 0 : std::stoi(current));
        return values;
    }

    static std::optional<std::uint8_t> paletteColour(int terminalColour) {
        if (terminalColour < 0 || terminalColour > 7) return std::nullopt;
        return static_cast<std::uint8_t>(terminalColourOrder[static_cast<std::size_t>(terminalColour)]);
    }

    bool selectGraphic(const std::vector<int>& codes) {
        for (int code : codes) {
            if (code == 0) {
                pen = Cell{};
            } else if (code >= 30 && code <= 37) {
                pen.foreground = *paletteColour(code - 30);
            } else if (code >= 90 && code <= 97) {
                pen.foreground = static_cast<std::uint8_t>(*paletteColour(code - 90) + 8);
            } else if (code >= 40 && code <= 47) {
                pen.background = *paletteColour(code - 40);
            } else {
                return false;
            }
        }
        return true;
    }

    void apply(const std::string& body, char final) {
        const std::string whole = body + final;
        if (whole == "?25h" || whole == "?25l") {
            cursorShown = final == 'h';
            return;
        }
        if (final == 'q' && body.size() >= 2 && body.back() == ' ') {
            cursorStyle = std::stoi(body.substr(0, body.size() - 1));
            return;
        }
        const std::vector<int> n = numbers(body);
        const int first = n[0];
        switch (final) {
        case 'H':
            row = std::clamp(first == 0 ? 1 : first, 1, rows);
            column = std::clamp(n.size() > 1 && n[1] != 0 ? n[1] : 1, 1, columns);
            pendingWrap = false;
            return;
        case 'C':
            column = std::min(columns, column + std::max(first, 1));
            pendingWrap = false;
            return;
        case 'D':
            column = std::max(1, column - std::max(first, 1));
            pendingWrap = false;
            return;
        case 'K':
            if (body.empty()) {
                for (int c = column; c <= columns; ++c) cells[row - 1][c - 1] = Cell{' ', pen.foreground, pen.background};
                return;
            }
            break;
        case 'J':
            if (body == "2") {
                for (auto& line : cells) line.assign(line.size(), Cell{' ', pen.foreground, pen.background});
                return;
            }
            break;
        case 'm':
            if (selectGraphic(n)) return;
            break;
        default:
            break;
        }
        unknown.push_back(whole);
    }
};

}  // namespace trellis::testing
