#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <vterm.h>

#include "pty/xterm_model.h"

namespace trellis::pty {

struct TerminalSize {
    int rows = 25;
    int columns = 80;
};

// Palette numbers of the 16-colour text palette, as the user sees them,
// whether sent as one of the terminal's sixteen, as the nearest of its 256
// or as the palette's exact value: the terminal's default colours count as
// 7 on 0, bold brightens the first eight, reverse video is undone.
struct CellColours {
    int foreground = -1;
    int background = -1;

    friend bool operator==(const CellColours&, const CellColours&) = default;
};

struct CursorState {
    int row = 0;
    int column = 0;
    bool visible = false;
};

// One cell as the emulator holds it, colours by the terminal's own numbers
// as the hand-written model counts them (a direct colour by its value).
struct EmulatedCell {
    // The terminal's default colour.
    static constexpr int defaultColour = -1;

    std::uint32_t character = U' ';
    int foreground = defaultColour;
    int background = defaultColour;
    bool reverse = false;
    bool bold = false;
};

// libvterm's emulation of an xterm screen fed with a program's output, the
// alternate screen allowed. Rows and columns count from 1.
class VtermScreen {
public:
    explicit VtermScreen(TerminalSize size);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void take(std::string_view bytes);
    // Where the emulator's answers to the program's queries go; without
    // it they are dropped.
    void answerWith(std::function<void(std::string_view)> reply) { reply_ = std::move(reply); }
    void resize(TerminalSize size);
    // Makes the terminal's colour `number` (0 to 15) the given red, green and
    // blue, so that a cell in those exact values reads back as that number.
    void setPaletteColour(int number, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    // The whole row, every column, blanks included, in UTF-8.
    std::string rowText(int row) const;
    EmulatedCell cell(int row, int column) const;
    CellColours colours(int row, int column) const;
    // The colours the cell shows, by the terminal's own numbers.
    Pen shownPen(int row, int column) const;
    CursorState cursor() const;
    // Whether what is written next comes in the terminal's own colours,
    // with no attribute set.
    bool penIsPlain() const;
    int bells() const { return bells_; }
    TerminalSize size() const { return size_; }

private:
    static int onTerminalProperty(VTermProp property, VTermValue* value, void* self);
    static int onBell(void* self);
    static void onReply(const char* bytes, size_t length, void* self);

    static int terminalNumber(const VTermColor& colour);

    TerminalSize size_;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::function<void(std::string_view)> reply_;
    bool cursorVisible_ = true;
    int bells_ = 0;
};

}  // namespace trellis::pty
