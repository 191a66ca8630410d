/*
 * Feeds a program's output to libvterm and reads back the cells, cursor and pen, turning
 * libvterm's zero-based positions and tagged colours into one-based positions and the hand-written
 * model's colour numbers. Bytes enter through take, during which libvterm calls back for the bell,
 * cursor visibility and replies. Colours are read in layers: cell gives them as held, shownPen
 * applies bold and reverse video, and colours maps the result onto the text palette.
 */
#include "pty/vterm_screen.h"

#include "pty/sent_palette.h"

#include <array>
#include <utility>

namespace trellis::pty {

namespace {

// The size of the code picks the number of bytes, and each byte after the first carries six bits:
// U+2500 becomes E2 94 80.
void appendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

VtermScreen::VtermScreen(TerminalSize size) : size_(size) {
    vterm_ = vterm_new(size.rows, size.columns);
    vterm_set_utf8(vterm_, 1);
    // libvterm keeps this pointer for its callbacks, so the object must stay at one address; hence
    // no copying.
    vterm_output_set_callback(vterm_, &VtermScreen::onReply, this);
    screen_ = vterm_obtain_screen(vterm_);
    // Static because libvterm keeps the table's address rather than a copy. Callbacks left null
    // are simply not called.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = &VtermScreen::onTerminalProperty;
        c.bell = &VtermScreen::onBell;
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    // The screen needs a reset before first use. Coming after the callbacks are set, it also
    // reports the initial cursor visibility to onTerminalProperty.
    vterm_screen_reset(screen_, 1);
}

// Frees the screen and state too, as they belong to the VTerm.
VtermScreen::~VtermScreen() { vterm_free(vterm_); }

// Returns 1 even for properties not recorded here, since 0 would tell libvterm to refuse the
// change.
int VtermScreen::onTerminalProperty(VTermProp property, VTermValue* value, void* self) {
    if (property == VTERM_PROP_CURSORVISIBLE) static_cast<VtermScreen*>(self)->cursorVisible_ = value->boolean;
    return 1;
}

int VtermScreen::onBell(void* self) {
    ++static_cast<VtermScreen*>(self)->bells_;
    return 1;
}

void VtermScreen::onReply(const char* bytes, size_t length, void* self) {
    const auto& reply = static_cast<VtermScreen*>(self)->reply_;
    // Calling an empty std::function would throw. The view is good only during the call, so a
    // receiver that keeps the bytes must copy them.
    if (reply) reply(std::string_view(bytes, length));
}

void VtermScreen::take(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

void VtermScreen::resize(TerminalSize size) {
    size_ = size;
    vterm_set_size(vterm_, size.rows, size.columns);
}

void VtermScreen::setPaletteColour(int number, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    VTermColor colour{};
    vterm_color_rgb(&colour, red, green, blue);
    vterm_state_set_palette_color(vterm_obtain_state(vterm_), number, &colour);
}

std::string VtermScreen::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= size_.columns; ++column) appendUtf8(text, cell(row, column).character);
    return text;
}

// A colour the emulator holds as red, green and blue was sent so.
int VtermScreen::terminalNumber(const VTermColor& colour) {
    // Tested first because a default colour still carries an ordinary colour value beside its
    // default flag.
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return EmulatedCell::defaultColour;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return directColour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

EmulatedCell VtermScreen::cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    // A cell never written holds 0; reading it as a space keeps blanks in rowText.
    return {cell.chars[0] == 0 ? U' ' : cell.chars[0], terminalNumber(cell.fg), terminalNumber(cell.bg),
            cell.attrs.reverse != 0, cell.attrs.bold != 0};
}

// Bold brightens the first eight, as xterm shows it by default.
Pen VtermScreen::shownPen(int row, int column) const {
    const EmulatedCell shown = cell(row, column);
    // Brightening comes before the swap because bold acts on the foreground as sent: bold 4 on 7
    // in reverse video shows as 7 on 12.
    const bool brightened = shown.bold && shown.foreground >= 0 && shown.foreground < 8;
    Pen pen{brightened ? shown.foreground + 8 : shown.foreground, shown.background};
    if (shown.reverse) std::swap(pen.foreground, pen.background);
    pen.attributes = ownColourAttributes(shown.foreground, shown.background, shown.bold, shown.reverse);
    return pen;
}

CellColours VtermScreen::colours(int row, int column) const {
    const Pen pen = shownPen(row, column);
    // Defaults must be caught here, as textPaletteNumber gives -1 for a negative number. A bold 4
    // arrives as 12 and becomes palette number 9.
    const auto paletteNumber = [](int terminal, int whenDefault) {
        return terminal == EmulatedCell::defaultColour ? whenDefault : textPaletteNumber(terminal);
    };
    return {paletteNumber(pen.foreground, 7), paletteNumber(pen.background, 0)};
}

CursorState VtermScreen::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return {position.row + 1, position.col + 1, cursorVisible_};
}

// Asks the emulator's state, not a cell, because the pen affects only what is written next.
bool VtermScreen::penIsPlain() const {
    const VTermState* state = vterm_obtain_state(vterm_);
    const auto attribute = [state](VTermAttr which) {
        VTermValue value{};
        vterm_state_get_penattr(state, which, &value);
        return value;
    };
    for (VTermAttr flag :
         {VTERM_ATTR_BOLD, VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE, VTERM_ATTR_STRIKE}) {
        if (attribute(flag).boolean) return false;
    }
    VTermValue foreground = attribute(VTERM_ATTR_FOREGROUND);
    VTermValue background = attribute(VTERM_ATTR_BACKGROUND);
    return attribute(VTERM_ATTR_UNDERLINE).number == 0 && VTERM_COLOR_IS_DEFAULT_FG(&foreground.color) &&
           VTERM_COLOR_IS_DEFAULT_BG(&background.color);
}

}  // namespace trellis::pty
