/*
 * Holds the input bytes of single keys as views over string literals, which live as long as the
 * program.
 */
#pragma once

#include <string_view>

namespace trellis::pty::keys {

// The bytes an xterm sends for the keys the program knows.
inline constexpr std::string_view Enter = "\r";
inline constexpr std::string_view Tab = "\t";
// DEL, not the 0x08 that moves a terminal's cursor back.
inline constexpr std::string_view Backspace = "\x7f";
inline constexpr std::string_view CtrlC = "\x03";
inline constexpr std::string_view CtrlZ = "\x1a";
inline constexpr std::string_view Esc = "\x1b";
// The normal cursor-key form; in application cursor mode an xterm sends ESC O and the letter
// instead.
inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view Right = "\x1b[C";
inline constexpr std::string_view Left = "\x1b[D";
inline constexpr std::string_view Home = "\x1b[H";
inline constexpr std::string_view End = "\x1b[F";
inline constexpr std::string_view Del = "\x1b[3~";
inline constexpr std::string_view PgUp = "\x1b[5~";
inline constexpr std::string_view PgDn = "\x1b[6~";
inline constexpr std::string_view F10 = "\x1b[21~";

}  // namespace trellis::pty::keys
