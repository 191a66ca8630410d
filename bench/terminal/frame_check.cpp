#include "frame_check.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace trellis::bench {

namespace {

constexpr char escape = '\x1b';

std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        int value = 0;
        std::from_chars(parameters.data() + start, parameters.data() + end, value);
        result.push_back(value);
        if (end == parameters.size()) return result;
        start = end + 1;
    }
}

int numberOr(std::string_view parameters, int fallback) {
    const int value = numbers(parameters).front();
    return value == 0 ? fallback : value;
}

std::string printable(std::string_view bytes) {
    std::string text;
    for (char byte : bytes) {
        if (byte == escape) {
            text += "ESC";
        } else {
            text += byte;
        }
    }
    return text;
}

// The program sends nothing but ASCII; anything else reads as "?".
char asText(std::uint32_t code) { return code < 0x80 ? static_cast<char>(code) : '?'; }

}  // namespace

FrameChecker::FrameChecker(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)), emulator_({rows, columns}) {}

FrameChecker::ShownCell& FrameChecker::at(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
}

// A blank shows only its background.
bool FrameChecker::looksAlike(const ShownCell& a, const ShownCell& b) {
    if (a.character != b.character || a.pen.background != b.pen.background) return false;
    return a.character == ' ' || a.pen.foreground == b.pen.foreground;
}

void FrameFindings::add(const FrameFindings& frame, const std::string& where) {
    bytes += frame.bytes;
    cellsChanged += frame.cellsChanged;
    charactersSent += frame.charactersSent;
    unchangedCellsSent += frame.unchangedCellsSent;
    cellsRestoredAfterErase += frame.cellsRestoredAfterErase;
    colourChanges += frame.colourChanges;
    colourChangesOfNothing += frame.colourChangesOfNothing;
    colourChangesUnused += frame.colourChangesUnused;
    for (const std::string& fault : frame.faults) faults.push_back(where + ": " + fault);
}

FrameFindings FrameChecker::take(std::string_view frame) {
    FrameFindings findings;
    findings.bytes = frame.size();
    const std::vector<ShownCell> before = cells_;
    erasedThisFrame_.assign(cells_.size(), false);
    writtenThisFrame_.assign(cells_.size(), false);
    follow(frame, findings, before);

    for (std::size_t cell = 0; cell < cells_.size(); ++cell) {
        if (!looksAlike(before[cell], cells_[cell])) ++findings.cellsChanged;
    }
    emulator_.take(frame);
    compareWithEmulator(findings);
    return findings;
}

void FrameChecker::follow(std::string_view frame, FrameFindings& findings, const std::vector<ShownCell>& before) {
    std::size_t next = 0;
    while (next < frame.size()) {
        const char byte = frame[next++];
        if (byte == escape) {
            if (next >= frame.size() || frame[next] != '[') {
                findings.faults.push_back("an escape sequence other than a control sequence");
                continue;
            }
            const std::size_t start = ++next;
            while (next < frame.size() && (frame[next] < 0x40 || frame[next] > 0x7E)) ++next;
            if (next >= frame.size()) {
                findings.faults.push_back("a control sequence cut off at the end of the frame");
                break;
            }
            controlSequence(frame.substr(start, next - start), frame[next], findings);
            ++next;
        } else if (byte == '\b') {
            cursor_.column = std::max(cursor_.column - 1, 1);
            pendingWrap_ = false;
        } else if (byte == '\a') {
            // The bell leaves the screen as it is.
        } else if (byte >= 0x20 && byte < 0x7F) {
            put(byte, findings, before);
        } else {
            char text[48];
            std::snprintf(text, sizeof text, "the control character %d", static_cast<unsigned char>(byte));
            findings.faults.emplace_back(text);
        }
    }
}

void FrameChecker::put(char character, FrameFindings& findings, const std::vector<ShownCell>& before) {
    if (pendingWrap_) {
        pendingWrap_ = false;
        cursor_.column = 1;
        if (cursor_.row == rows_) {
            findings.faults.push_back("a character past the last cell scrolls the screen");
        } else {
            ++cursor_.row;
        }
    }
    const auto index = static_cast<std::size_t>((cursor_.row - 1) * columns_ + cursor_.column - 1);
    const ShownCell written{character, pen_};
    ++findings.charactersSent;
    if (writtenThisFrame_[index] || (!erasedThisFrame_[index] && looksAlike(cells_[index], written))) {
        ++findings.unchangedCellsSent;
    } else if (erasedThisFrame_[index] && looksAlike(before[index], written)) {
        ++findings.cellsRestoredAfterErase;
    }
    writtenThisFrame_[index] = true;
    cells_[index] = written;
    penUsed_ = true;
    if (cursor_.column == columns_) {
        pendingWrap_ = true;
    } else {
        ++cursor_.column;
    }
}

void FrameChecker::erase(int row, int fromColumn, int toColumn) {
    for (int column = fromColumn; column <= toColumn; ++column) {
        at(row, column) = ShownCell{' ', pen_};
        erasedThisFrame_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)] = true;
    }
    penUsed_ = true;
}

void FrameChecker::controlSequence(std::string_view parameters, char final, FrameFindings& findings) {
    if (final == 'm') return selectGraphicRendition(parameters, findings);
    if (parameters == "?25" && (final == 'h' || final == 'l')) return;
    if (parameters.ends_with(' ') && final == 'q') return;
    pendingWrap_ = false;
    switch (final) {
    case 'H': {
        const std::vector<int> place = numbers(parameters);
        cursor_.row = std::clamp(place[0] == 0 ? 1 : place[0], 1, rows_);
        cursor_.column = std::clamp(place.size() > 1 && place[1] != 0 ? place[1] : 1, 1, columns_);
        return;
    }
    case 'C':
        cursor_.column = std::min(cursor_.column + numberOr(parameters, 1), columns_);
        return;
    case 'D':
        cursor_.column = std::max(cursor_.column - numberOr(parameters, 1), 1);
        return;
    case 'K':
        if (parameters.empty() || parameters == "0") return erase(cursor_.row, cursor_.column, columns_);
        break;
    case 'J':
        if (parameters == "2") {
            for (int row = 1; row <= rows_; ++row) erase(row, 1, columns_);
            return;
        }
        break;
    default:
        break;
    }
    findings.faults.push_back("an unexpected control sequence " + printable(std::string(1, escape) + "[" +
                                                                            std::string(parameters) + final));
}

void FrameChecker::selectGraphicRendition(std::string_view parameters, FrameFindings& findings) {
    Pen pen = pen_;
    for (int number : numbers(parameters)) {
        if (number == 0) {
            pen = Pen{};
        } else if (number >= 30 && number <= 37) {
            pen.foreground = number - 30;
        } else if (number >= 90 && number <= 97) {
            pen.foreground = number - 90 + 8;
        } else if (number >= 40 && number <= 47) {
            pen.background = number - 40;
        } else if (number >= 100 && number <= 107) {
            pen.background = number - 100 + 8;
        } else if (number == 39) {
            pen.foreground = -1;
        } else if (number == 49) {
            pen.background = -1;
        } else {
            findings.faults.push_back("an unexpected graphic rendition " + std::to_string(number));
        }
    }
    ++findings.colourChanges;
    if (pen == pen_) ++findings.colourChangesOfNothing;
    if (!penUsed_) ++findings.colourChangesUnused;
    pen_ = pen;
    penUsed_ = false;
}

void FrameChecker::compareWithEmulator(FrameFindings& findings) const {
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            const pty::EmulatedCell cell = emulator_.cell(row, column);
            const ShownCell emulated{asText(cell.character), Pen{cell.foreground, cell.background}};
            const ShownCell& modelled = cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
            if (cell.reverse || cell.bold || !looksAlike(emulated, modelled)) {
                findings.faults.push_back("the emulator shows another cell at row " + std::to_string(row) +
                                          ", column " + std::to_string(column));
                return;
            }
        }
    }
    const pty::CursorState emulated = emulator_.cursor();
    if (emulated.row != cursor_.row || emulated.column != cursor_.column) {
        findings.faults.push_back("the emulator's cursor is elsewhere");
    }
}

std::string FrameChecker::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) text += asText(emulator_.cell(row, column).character);
    return text;
}

std::string FrameChecker::dump() const {
    std::string text;
    for (int row = 1; row <= rows_; ++row) text += rowText(row) + "\n";
    return text;
}

}  // namespace trellis::bench
