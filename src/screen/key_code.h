#pragma once

#include <cstdint>
#include <string_view>

namespace trellis {

// One key press as the screens see it: an ordinary key is its character
// code (1 to 255); an extended key is the character 0 with the key's PC scan
// code, so the cursor block and the keypad give the same codes.
struct KeyCode {
    std::uint8_t character = 0;
    std::uint8_t scanCode = 0;

    static constexpr KeyCode ordinary(std::uint8_t character) { return {character, 0}; }
    static constexpr KeyCode extended(std::uint8_t scanCode) { return {0, scanCode}; }

    constexpr bool isExtended() const { return character == 0; }
    constexpr bool isDigit() const { return character >= '0' && character <= '9'; }
    // The range that the main menu and the "Input OK?" question accept: "0" to "z".
    constexpr bool isSelectable() const { return character >= 48 && character <= 122; }

    friend constexpr bool operator==(KeyCode, KeyCode) = default;
};

namespace key {
inline constexpr KeyCode Interrupt = KeyCode::ordinary(3);  // Ctrl+C
inline constexpr KeyCode Bell = KeyCode::ordinary(7);
inline constexpr KeyCode CtrlH = KeyCode::ordinary(8);
inline constexpr KeyCode Tab = KeyCode::ordinary(9);
inline constexpr KeyCode Enter = KeyCode::ordinary(13);
inline constexpr KeyCode Escape = KeyCode::ordinary(27);
inline constexpr KeyCode Space = KeyCode::ordinary(32);
inline constexpr KeyCode Minus = KeyCode::ordinary('-');
inline constexpr KeyCode Point = KeyCode::ordinary('.');
// The Backspace key sends 127; Ctrl+H, the older form, sends 8.
inline constexpr KeyCode Backspace = KeyCode::ordinary(127);

inline constexpr KeyCode F1 = KeyCode::extended(59);
inline constexpr KeyCode F2 = KeyCode::extended(60);
inline constexpr KeyCode F3 = KeyCode::extended(61);
inline constexpr KeyCode F4 = KeyCode::extended(62);
inline constexpr KeyCode F5 = KeyCode::extended(63);
inline constexpr KeyCode F6 = KeyCode::extended(64);
inline constexpr KeyCode F7 = KeyCode::extended(65);
inline constexpr KeyCode F8 = KeyCode::extended(66);
inline constexpr KeyCode F9 = KeyCode::extended(67);
inline constexpr KeyCode F10 = KeyCode::extended(68);
inline constexpr KeyCode Home = KeyCode::extended(71);
inline constexpr KeyCode Up = KeyCode::extended(72);
inline constexpr KeyCode PgUp = KeyCode::extended(73);
inline constexpr KeyCode Left = KeyCode::extended(75);
inline constexpr KeyCode Right = KeyCode::extended(77);
inline constexpr KeyCode End = KeyCode::extended(79);
inline constexpr KeyCode Down = KeyCode::extended(80);
inline constexpr KeyCode PgDn = KeyCode::extended(81);
inline constexpr KeyCode Insert = KeyCode::extended(82);
inline constexpr KeyCode Del = KeyCode::extended(83);
inline constexpr KeyCode F11 = KeyCode::extended(133);
inline constexpr KeyCode F12 = KeyCode::extended(134);
// What an escape sequence, a modified key or a multi-byte character that
// no screen compares becomes: consumed whole, as one key nobody expects.
inline constexpr KeyCode Unlisted = KeyCode::extended(0);

// A key as a person calls it.
struct NamedKey {
    KeyCode code;
    std::string_view name;
};

// Every key named above, for whatever must know them all: no extended key
// outside this list may reach a screen.
inline constexpr NamedKey all[] = {
    {Interrupt, "Ctrl+C"}, {Bell, "Ctrl+G"}, {CtrlH, "Ctrl+H"}, {Tab, "Tab"}, {Enter, "Enter"},
    {Escape, "Esc"}, {Space, "Space"}, {Minus, "-"}, {Point, "."}, {Backspace, "Backspace"},
    {F1, "F1"}, {F2, "F2"}, {F3, "F3"}, {F4, "F4"}, {F5, "F5"}, {F6, "F6"},
    {F7, "F7"}, {F8, "F8"}, {F9, "F9"}, {F10, "F10"}, {F11, "F11"}, {F12, "F12"},
    {Home, "Home"}, {Up, "Up"}, {PgUp, "PgUp"}, {Left, "Left"}, {Right, "Right"},
    {End, "End"}, {Down, "Down"}, {PgDn, "PgDn"}, {Insert, "Ins"}, {Del, "Del"},
    {Unlisted, "Unlisted"},
};
}  // namespace key

}  // namespace trellis
