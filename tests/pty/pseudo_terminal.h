#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace trellis::pty {

// The two ends of a pseudo-terminal, both closed on exec. The master end,
// the terminal emulator's, does not block.
struct TerminalEnds {
    int master = -1;
    int slave = -1;
};

TerminalEnds openTerminal(int rows, int columns);

// Starts the program with the slave end as its controlling terminal and
// standard streams, in the caller's environment but for the terminal type,
// an xterm's unless told, no COLORTERM and no size variables that could contradict the
// window size. `lastStep` runs in the new process just before the program
// is executed; when it fails, the process ends with status 126 instead.
pid_t startInTerminal(const std::string& program, int slave, const std::function<bool()>& lastStep = {},
                      const std::string& terminalType = "xterm-256color");

// Throws the error of the system call just failed.
[[noreturn]] void fail(const char* what);

}  // namespace trellis::pty
