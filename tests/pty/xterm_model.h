#pragma once

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace trellis::pty {

// A colour sent as red, green and blue, beside the numbered ones.
inline constexpr int directColourFlag = 1 << 24;
constexpr int directColour(int red, int green, int blue) { return directColourFlag | red << 16 | green << 8 | blue; }

// Colours as a cell shows them, by the terminal's own numbers: 0 to 7 and
// the bright 8 to 15, 16 to 255 of the 256-colour cube and grey ramp, a
// direct colour, -1 for the terminal's default. Bold brightens the eight,
// as xterm does by default; reverse video is undone. Where both colours
// are the terminal's own, as on a terminal without colours, no colour
// tells bold and reverse video apart: they are kept as attributes.
struct Pen {
    enum Attribute : int { Bold = 1, Reverse = 2 };
    int foreground = -1;
    int background = -1;
    int attributes = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// The attributes a cell shows in the terminal's own colours.
constexpr int ownColourAttributes(int foreground, int background, bool bold, bool reverse) {
    if (foreground != -1 || background != -1) return 0;
    return (bold ? Pen::Bold : 0) | (reverse ? Pen::Reverse : 0);
}

struct ShownCell {
    char character = ' ';
    Pen pen;
};

// Just enough of an xterm to follow what the program sends, byte by byte:
// printable characters with a deferred wrap at the last column, REP, CUP,
// VPA, CHA, CUF, CUB, CUU, CUD, carriage return, line feed (no newline
// mode), backspace, a tab to the stops every 8 columns, the bell, EL, ED 2,
// the colour, bold and reverse SGRs, DECTCEM and DECSCUSR. Anything else is told to the observer as
// unexpected, so that a test or a benchmark can tell the program sent
// something a real terminal might take differently: so is any relative
// move or repeat while the wrap is pending, and an erase under reverse
// video, which erases in the colours as sent, the reverse undone, as the
// Linux console and rxvt erase. A terminal without back colour erase
// erases in its default colours. Rows and columns count from 1.
class XtermModel {
public:
    // Told of each step that changes a cell or the pen, before it does.
    struct Observer {
        virtual ~Observer() = default;
        virtual void printing(std::size_t /*index*/, const ShownCell& /*written*/) {}
        virtual void erasing(std::size_t /*index*/) {}
        virtual void penChanging(const Pen& /*from*/, const Pen& /*to*/) {}
        virtual void unexpected(std::string what) = 0;
        // A character written past the last cell, with the wrap pending.
        virtual void scrolling() { unexpected("a character past the last cell scrolls the screen"); }
    };

    XtermModel(int rows, int columns, ShownCell fill = {}, bool backColourErase = true)
        : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns), fill),
          backColourErase_(backColourErase) {}

    void feed(std::string_view bytes, Observer& observer) {
        std::size_t next = 0;
        while (next < bytes.size()) {
            const char byte = bytes[next++];
            // Only a character just printed can be repeated.
            const char previous = lastPrinted_;
            lastPrinted_ = 0;
            if (byte == escape && next < bytes.size() && bytes[next] == ']') {
                next = operatingSystemCommand(bytes, next + 1, observer);
                continue;
            }
            if (byte == escape) {
                if (next >= bytes.size() || bytes[next] != '[') {
                    observer.unexpected("an escape sequence other than a control sequence");
                    continue;
                }
                const std::size_t start = ++next;
                while (next < bytes.size() && (bytes[next] < 0x40 || bytes[next] > 0x7E)) ++next;
                if (next >= bytes.size()) {
                    observer.unexpected("a control sequence cut off at the end of the frame");
                    break;
                }
                controlSequence(bytes.substr(start, next - start), bytes[next], previous, observer);
                ++next;
            } else if (byte == '\b') {
                relativeMove(observer);
                cursor_.column = std::max(cursor_.column - 1, 1);
            } else if (byte == '\t') {
                relativeMove(observer);
                cursor_.column = std::min((cursor_.column - 1) / tabWidth * tabWidth + tabWidth + 1, columns_);
            } else if (byte == '\r') {
                pendingWrap_ = false;
                cursor_.column = 1;
            } else if (byte == '\n') {
                relativeMove(observer);
                if (cursor_.row == rows_) {
                    observer.scrolling();
                } else {
                    ++cursor_.row;
                }
            } else if (byte == '\a') {
                ++bells_;
            } else if (byte >= 0x20 && byte < 0x7F) {
                put(byte, observer);
            } else {
                char text[48];
                std::snprintf(text, sizeof text, "the control character %d", static_cast<unsigned char>(byte));
                observer.unexpected(text);
            }
        }
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    std::size_t indexOf(int row, int column) const { return static_cast<std::size_t>((row - 1) * columns_ + column - 1); }
    const ShownCell& at(int row, int column) const { return cells_[indexOf(row, column)]; }
    const std::vector<ShownCell>& cells() const { return cells_; }
    int cursorRow() const { return cursor_.row; }
    int cursorColumn() const { return cursor_.column; }
    bool cursorShown() const { return cursorShown_; }
    // The DECSCUSR number last chosen, 0 before any.
    int cursorStyle() const { return cursorStyle_; }
    // The cursor colour last set by OSC 12, empty before any and after
    // OSC 112 gave the terminal's own back.
    const std::string& cursorColour() const { return cursorColour_; }
    // A character was written in the last column and the cursor waits
    // there for the next.
    bool pendingWrap() const { return pendingWrap_; }
    // What a cell written now shows.
    Pen pen() const { return shownPen(); }
    int bells() const { return bells_; }

private:
    static constexpr char escape = '\x1b';
    // The tab stops a terminal starts with: every 8 columns, and the last.
    static constexpr int tabWidth = 8;

    struct Position {
        int row = 1;
        int column = 1;
    };

    // An operating system command from just after ESC ], ended by BEL: the
    // cursor colour set (12) or given back (112), nothing else. Returns
    // where the next byte is.
    std::size_t operatingSystemCommand(std::string_view bytes, std::size_t start, Observer& observer) {
        const std::size_t end = bytes.find('\a', start);
        if (end == std::string_view::npos) {
            observer.unexpected("an operating system command cut off at the end of the frame");
            return bytes.size();
        }
        const std::string_view command = bytes.substr(start, end - start);
        if (command.starts_with("12;")) {
            cursorColour_ = std::string(command.substr(3));
        } else if (command == "112") {
            cursorColour_.clear();
        } else {
            observer.unexpected("an operating system command other than the cursor colour's");
        }
        return end + 1;
    }

    static std::vector<int> numbers(std::string_view parameters) {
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

    static int numberOr(std::string_view parameters, int fallback) {
        const int value = numbers(parameters).front();
        return value == 0 ? fallback : value;
    }

    static std::string printable(std::string_view bytes) {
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

    // Terminals differ in where a move from a pending wrap goes.
    void relativeMove(Observer& observer) {
        if (pendingWrap_) observer.unexpected("a relative move or a repeat while the wrap is pending");
        pendingWrap_ = false;
    }

    // What a cell written now shows.
    Pen shownPen() const {
        Pen shown{bold_ && sentForeground_ >= 0 && sentForeground_ < 8 ? sentForeground_ + 8 : sentForeground_,
                  sentBackground_};
        if (reverse_) std::swap(shown.foreground, shown.background);
        shown.attributes = ownColourAttributes(sentForeground_, sentBackground_, bold_, reverse_);
        return shown;
    }

    void put(char character, Observer& observer) {
        if (pendingWrap_) {
            pendingWrap_ = false;
            cursor_.column = 1;
            if (cursor_.row == rows_) {
                observer.scrolling();
            } else {
                ++cursor_.row;
            }
        }
        const std::size_t index = indexOf(cursor_.row, cursor_.column);
        const ShownCell written{character, shownPen()};
        lastPrinted_ = character;
        observer.printing(index, written);
        cells_[index] = written;
        if (cursor_.column == columns_) {
            pendingWrap_ = true;
        } else {
            ++cursor_.column;
        }
    }

    void erase(int row, int fromColumn, int toColumn, Observer& observer) {
        if (reverse_) observer.unexpected("an erase under reverse video");
        // An erase leaves blanks of no attribute.
        Pen erased = shownPen();
        if (reverse_) std::swap(erased.foreground, erased.background);
        const ShownCell blank{' ', backColourErase_ ? Pen{erased.foreground, erased.background} : Pen{}};
        for (int column = fromColumn; column <= toColumn; ++column) {
            observer.erasing(indexOf(row, column));
            cells_[indexOf(row, column)] = blank;
        }
    }

    void controlSequence(std::string_view parameters, char final, char previous, Observer& observer) {
        if (final == 'm') return selectGraphicRendition(parameters, observer);
        if (parameters == "?25" && (final == 'h' || final == 'l')) {
            cursorShown_ = final == 'h';
            return;
        }
        if (parameters.ends_with(' ') && final == 'q') {
            cursorStyle_ = numbers(parameters.substr(0, parameters.size() - 1)).front();
            return;
        }
        if (final == 'b') {
            if (previous == 0) {
                observer.unexpected("a repeat that follows no character");
                return;
            }
            relativeMove(observer);
            for (int count = numberOr(parameters, 1); count > 0; --count) put(previous, observer);
            return;
        }
        if (final != 'H' && final != 'K' && final != 'J') relativeMove(observer);
        pendingWrap_ = false;
        switch (final) {
        case 'H': {
            const std::vector<int> place = numbers(parameters);
            cursor_.row = std::clamp(place[0] == 0 ? 1 : place[0], 1, rows_);
            cursor_.column = std::clamp(place.size() > 1 && place[1] != 0 ? place[1] : 1, 1, columns_);
            return;
        }
        case 'd':
            cursor_.row = std::clamp(numberOr(parameters, 1), 1, rows_);
            return;
        case 'G':
            cursor_.column = std::clamp(numberOr(parameters, 1), 1, columns_);
            return;
        case 'A':
            cursor_.row = std::max(cursor_.row - numberOr(parameters, 1), 1);
            return;
        case 'B':
            cursor_.row = std::min(cursor_.row + numberOr(parameters, 1), rows_);
            return;
        case 'C':
            cursor_.column = std::min(cursor_.column + numberOr(parameters, 1), columns_);
            return;
        case 'D':
            cursor_.column = std::max(cursor_.column - numberOr(parameters, 1), 1);
            return;
        case 'K':
            if (parameters.empty() || parameters == "0") return erase(cursor_.row, cursor_.column, columns_, observer);
            break;
        case 'J':
            if (parameters == "2") {
                for (int row = 1; row <= rows_; ++row) erase(row, 1, columns_, observer);
                return;
            }
            break;
        default:
            break;
        }
        observer.unexpected("an unexpected control sequence " +
                            printable(std::string(1, escape) + "[" + std::string(parameters) + final));
    }

    // 38 and 48 take a colour of 256 as 5;n or a direct one as 2;r;g;b.
    static bool extendedColour(const std::vector<int>& list, std::size_t& at, int& colour) {
        if (at + 2 < list.size() && list[at + 1] == 5) {
            colour = list[at + 2];
            at += 2;
            return true;
        }
        if (at + 4 < list.size() && list[at + 1] == 2) {
            colour = directColour(list[at + 2], list[at + 3], list[at + 4]);
            at += 4;
            return true;
        }
        return false;
    }

    void selectGraphicRendition(std::string_view parameters, Observer& observer) {
        const Pen before = shownPen();
        const std::vector<int> list = numbers(parameters);
        for (std::size_t at = 0; at < list.size(); ++at) {
            const int number = list[at];
            if (number == 0) {
                sentForeground_ = -1;
                sentBackground_ = -1;
                bold_ = false;
                reverse_ = false;
            } else if (number == 1 || number == 22) {
                bold_ = number == 1;
            } else if (number == 7 || number == 27) {
                reverse_ = number == 7;
            } else if (number >= 30 && number <= 37) {
                sentForeground_ = number - 30;
            } else if (number >= 90 && number <= 97) {
                sentForeground_ = number - 90 + 8;
            } else if (number >= 40 && number <= 47) {
                sentBackground_ = number - 40;
            } else if (number >= 100 && number <= 107) {
                sentBackground_ = number - 100 + 8;
            } else if (number == 39) {
                sentForeground_ = -1;
            } else if (number == 49) {
                sentBackground_ = -1;
            } else if (!((number == 38 && extendedColour(list, at, sentForeground_)) ||
                         (number == 48 && extendedColour(list, at, sentBackground_)))) {
                observer.unexpected("an unexpected graphic rendition " + std::to_string(number));
            }
        }
        observer.penChanging(before, shownPen());
    }

    int rows_;
    int columns_;
    std::vector<ShownCell> cells_;
    Position cursor_;
    bool pendingWrap_ = false;
    bool backColourErase_;
    // The graphic rendition as sent: colours, bold, reverse video.
    int sentForeground_ = -1;
    int sentBackground_ = -1;
    bool bold_ = false;
    bool reverse_ = false;
    char lastPrinted_ = 0;
    bool cursorShown_ = true;
    int cursorStyle_ = 0;
    std::string cursorColour_;
    int bells_ = 0;
};

}  // namespace trellis::pty
