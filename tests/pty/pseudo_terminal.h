#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace trellis::pty {

// The two ends of a pseudo-terminal, both closed on exec. The master end,
// the terminal emulator's, does not block.
struct TerminalEnds {
    int master = -1;
    int slave = -1;
};

TerminalEnds openTerminal(int rows, int columns);

// What the program is told of the terminal it runs in: TERM, and the colour
// depth COLORTERM claims; nothing leaves the variable unset.
struct TerminalType {
    std::optional<std::string> term = "xterm-256color";
    std::optional<std::string> colourTerm;
};

// Starts the program with the slave end as its controlling terminal and
// standard streams, in the caller's environment but for the terminal type
// given and no size variables that could contradict the window size.
// `lastStep` runs in the new process just before the program is executed;
// when it fails, the process ends with status 126 instead.
pid_t startInTerminal(const std::string& program, int slave, const std::function<bool()>& lastStep = {},
                      const TerminalType& type = {});

// Throws the error of the system call just failed.
[[noreturn]] void fail(const char* what);

}  // namespace trellis::pty
