#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/key_code.h"

namespace trellis {

// The forms in which terminals send keys. The key decoder reads a key's
// bytes to the end of its form, then looks the key up in `terminalKeys`.
enum class KeyForm {
    Tilde,             // Esc [ number ~
    ControlSequence,   // Esc [ letter
    SingleShift,       // Esc O letter
    LinuxFunctionKey,  // Esc [ [ letter
    AfterEscape,       // Esc and then one character: what Alt sends where Alt sends Esc
    Character,         // one byte below 128, as typed
    EightBitByte,      // one byte from 128 up that begins no UTF-8 character
    Utf8Character,     // a character of two bytes or more, by its code point
};

// One way a key is sent: its form, the number, letter or character that
// tells it apart within the form, the key, and the terminals that send it.
struct TerminalKey {
    KeyForm form;
    std::uint32_t code;
    KeyCode key;
    std::string_view terminals;
};

// Every key the screens compare, as each terminal sends it. A form's codes
// that are not here are keys no screen compares (`key::Unlisted`), but for
// a character below 128, which is itself, and a character after Esc, which
// is as if the Esc had not come. A terminal that sends a key in a way of
// its own is one more row.
inline constexpr TerminalKey terminalKeys[] = {
    // Esc [ number ~: the editing keys and F5 to F12 are the same everywhere.
    {KeyForm::Tilde, 1, key::Home, "Linux console, GNU screen, tmux, xterm's VT220 keyboard"},
    {KeyForm::Tilde, 2, key::Insert, "xterm, VTE, rxvt, Linux console, GNU screen, tmux"},
    {KeyForm::Tilde, 3, key::Del, "xterm, VTE, rxvt, Linux console, GNU screen, tmux; keypad Del with Num Lock off"},
    {KeyForm::Tilde, 4, key::End, "Linux console, GNU screen, tmux, xterm's VT220 keyboard"},
    {KeyForm::Tilde, 5, key::PgUp, "xterm, VTE, rxvt, Linux console, GNU screen, tmux"},
    {KeyForm::Tilde, 6, key::PgDn, "xterm, VTE, rxvt, Linux console, GNU screen, tmux; keypad PgDn with Num Lock off"},
    {KeyForm::Tilde, 7, key::Home, "rxvt"},
    {KeyForm::Tilde, 8, key::End, "rxvt; keypad End with Num Lock off"},
    {KeyForm::Tilde, 11, key::F1, "rxvt"},
    {KeyForm::Tilde, 12, key::F2, "rxvt"},
    {KeyForm::Tilde, 13, key::F3, "rxvt"},
    {KeyForm::Tilde, 14, key::F4, "rxvt"},
    {KeyForm::Tilde, 15, key::F5, "xterm, VTE, rxvt, GNU screen, tmux"},
    {KeyForm::Tilde, 17, key::F6, "xterm, VTE, rxvt, Linux console, GNU screen, tmux"},
    {KeyForm::Tilde, 18, key::F7, "xterm, VTE, rxvt, Linux console, GNU screen, tmux"},
    {KeyForm::Tilde, 19, key::F8, "xterm, VTE, rxvt, Linux console, GNU screen, tmux"},
    {KeyForm::Tilde, 20, key::F9, "xterm, VTE, rxvt, Linux console, GNU screen, tmux"},
    {KeyForm::Tilde, 21, key::F10, "xterm, VTE, rxvt, Linux console, GNU screen, tmux"},
    {KeyForm::Tilde, 23, key::F11, "xterm, VTE, rxvt, Linux console, GNU screen, tmux"},
    {KeyForm::Tilde, 24, key::F12, "xterm, VTE, rxvt, Linux console, GNU screen, tmux"},

    // Esc [ letter: the cursor keys in normal cursor mode, and the keypad's
    // with Num Lock off.
    {KeyForm::ControlSequence, 'A', key::Up, "xterm, VTE, Linux console, rxvt, in normal cursor mode"},
    {KeyForm::ControlSequence, 'B', key::Down, "xterm, VTE, Linux console, rxvt, in normal cursor mode"},
    {KeyForm::ControlSequence, 'C', key::Right, "xterm, VTE, Linux console, rxvt, in normal cursor mode"},
    {KeyForm::ControlSequence, 'D', key::Left, "xterm, VTE, Linux console, rxvt, in normal cursor mode"},
    {KeyForm::ControlSequence, 'H', key::Home, "xterm, VTE, in normal cursor mode"},
    {KeyForm::ControlSequence, 'F', key::End, "xterm, VTE, in normal cursor mode; keypad End with Num Lock off"},

    // Esc O letter: F1 to F4, the cursor keys in application cursor mode,
    // and the keypad in application keypad mode, where each key has a
    // letter of its own; rxvt sends those with Num Lock off, so each stands
    // for its key with Num Lock off (with Num Lock on it sends digits).
    {KeyForm::SingleShift, 'P', key::F1, "xterm, VTE, GNU screen, tmux"},
    {KeyForm::SingleShift, 'Q', key::F2, "xterm, VTE, GNU screen, tmux"},
    {KeyForm::SingleShift, 'R', key::F3, "xterm, VTE, GNU screen, tmux"},
    {KeyForm::SingleShift, 'S', key::F4, "xterm, VTE, GNU screen, tmux"},
    {KeyForm::SingleShift, 'A', key::Up, "xterm, VTE, GNU screen, tmux, in application cursor mode"},
    {KeyForm::SingleShift, 'B', key::Down, "xterm, VTE, GNU screen, tmux, in application cursor mode"},
    {KeyForm::SingleShift, 'C', key::Right, "xterm, VTE, GNU screen, tmux, in application cursor mode"},
    {KeyForm::SingleShift, 'D', key::Left, "xterm, VTE, GNU screen, tmux, in application cursor mode"},
    {KeyForm::SingleShift, 'H', key::Home, "xterm, VTE, in application cursor mode"},
    {KeyForm::SingleShift, 'F', key::End, "xterm, VTE, in application cursor mode; keypad End"},
    {KeyForm::SingleShift, 'M', key::Enter, "xterm, VTE, rxvt: keypad Enter in application keypad mode"},
    {KeyForm::SingleShift, 'p', key::Insert, "rxvt: keypad 0, application keypad, Num Lock off"},
    {KeyForm::SingleShift, 'q', key::End, "rxvt: keypad 1, application keypad, Num Lock off"},
    {KeyForm::SingleShift, 'r', key::Down, "rxvt: keypad 2, application keypad, Num Lock off"},
    {KeyForm::SingleShift, 's', key::PgDn, "rxvt: keypad 3, application keypad, Num Lock off"},
    {KeyForm::SingleShift, 't', key::Left, "rxvt: keypad 4, application keypad, Num Lock off"},
    {KeyForm::SingleShift, 'v', key::Right, "rxvt: keypad 6, application keypad, Num Lock off"},
    {KeyForm::SingleShift, 'w', key::Home, "rxvt: keypad 7, application keypad, Num Lock off"},
    {KeyForm::SingleShift, 'x', key::Up, "rxvt: keypad 8, application keypad, Num Lock off"},
    {KeyForm::SingleShift, 'y', key::PgUp, "rxvt: keypad 9, application keypad, Num Lock off"},
    {KeyForm::SingleShift, 'n', key::Del, "rxvt: keypad point, application keypad, Num Lock off"},
    {KeyForm::SingleShift, 'j', KeyCode::ordinary('*'), "xterm, rxvt: keypad *, application keypad"},
    {KeyForm::SingleShift, 'k', KeyCode::ordinary('+'), "xterm, rxvt: keypad +, application keypad"},
    {KeyForm::SingleShift, 'l', KeyCode::ordinary(','), "xterm, rxvt: keypad comma, application keypad"},
    {KeyForm::SingleShift, 'm', key::Minus, "xterm, rxvt: keypad -, application keypad"},
    {KeyForm::SingleShift, 'o', KeyCode::ordinary('/'), "xterm, rxvt: keypad /, application keypad"},
    {KeyForm::SingleShift, 'X', KeyCode::ordinary('='), "xterm: keypad =, application keypad"},

    // Esc [ [ letter: F1 to F5.
    {KeyForm::LinuxFunctionKey, 'A', key::F1, "Linux console"},
    {KeyForm::LinuxFunctionKey, 'B', key::F2, "Linux console"},
    {KeyForm::LinuxFunctionKey, 'C', key::F3, "Linux console"},
    {KeyForm::LinuxFunctionKey, 'D', key::F4, "Linux console"},
    {KeyForm::LinuxFunctionKey, 'E', key::F5, "Linux console"},

    // F10 where the terminal keeps F10 for its menu.
    {KeyForm::AfterEscape, '0', key::F10, "any: Esc and then 0; Alt+0 where Alt sends Esc first"},
    {KeyForm::EightBitByte, 0xB0, key::F10, "xterm without UTF-8: Alt+0, the 0 with its eighth bit set"},
    {KeyForm::Utf8Character, 0xB0, key::F10, "xterm, uxterm in UTF-8: Alt+0, sent as the degree sign"},

    // Characters that are not themselves.
    {KeyForm::Character, '\n', key::Enter, "tmux: keypad Enter"},
    {KeyForm::Character, 0, key::Unlisted, "any: Ctrl+Space, which has no character"},
};

// The key of the form and code, if a row names one.
constexpr std::optional<KeyCode> terminalKey(KeyForm form, std::uint32_t code) {
    for (const TerminalKey& row : terminalKeys) {
        if (row.form == form && row.code == code) return row.key;
    }
    return std::nullopt;
}

}  // namespace trellis
