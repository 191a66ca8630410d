#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// What the program is started with beyond its path: its arguments, and
// variables ("NAME=value") set in its environment over the caller's.
struct Invocation {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

// Whether the terminal is the controlling terminal of the program's session,
// which the kernel tells of a hang-up by a signal.
enum class Control { Controlling, NotControlling };

// Starts the program in a session of its own with the slave end as its
// standard streams and, unless told otherwise, its controlling terminal, in
// the caller's environment but for the terminal type given and no size
// variables that could contradict the window size. `lastStep` runs in the
// new process just before the program is executed; when it fails, the
// process ends with status 126 instead.
pid_t startInTerminal(const std::string& program, int slave, const std::function<bool()>& lastStep = {},
                      const TerminalType& type = {}, const Invocation& invocation = {},
                      Control control = Control::Controlling);

// What the shell of `startUnderShell` tells of its job, in one write each.
struct ShellReport {
    enum Kind : int { Started, Stopped, Ended };
    Kind kind = Started;
    // The job's process id once started, the signal that stopped it, or
    // its wait status once ended.
    int value = 0;
};

// The program as a job of a shell with job control: the shell leads the
// terminal's session and runs the program in a process group of its own in
// the foreground, so that the kernel stops it on a stop signal rather than
// discarding the signal. When the program stops, the shell takes the
// terminal back and reports it; a byte on `commands` brings the program
// to the foreground again and continues it, as `fg` does. The shell ends
// with its job. The program is started as `startInTerminal` starts it.
struct ShellWithJob {
    pid_t shell = -1;
    pid_t job = -1;
    int reports = -1;   // ShellReports, read end, not blocking
    int commands = -1;  // write end
};
ShellWithJob startUnderShell(const std::string& program, int slave, const TerminalType& type = {},
                             const Invocation& invocation = {});

// Throws the error of the system call just failed.
[[noreturn]] void fail(const char* what);

}  // namespace trellis::pty
