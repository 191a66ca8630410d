#include "pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <vector>

extern char** environ;

namespace trellis::pty {

namespace {

void closeOnExec(int fd) {
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) fail("fcntl");
}

std::vector<std::string> childEnvironment(const std::string& terminalType) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (variable.starts_with("TERM=") || variable.starts_with("COLORTERM=") || variable.starts_with("COLUMNS=") ||
            variable.starts_with("LINES=")) {
            continue;
        }
        result.emplace_back(variable);
    }
    result.push_back("TERM=" + terminalType);
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

TerminalEnds openTerminal(int rows, int columns) {
    TerminalEnds ends;
    winsize window{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    if (openpty(&ends.master, &ends.slave, nullptr, nullptr, &window) != 0) fail("openpty");
    closeOnExec(ends.master);
    closeOnExec(ends.slave);
    if (fcntl(ends.master, F_SETFL, O_NONBLOCK) != 0) fail("fcntl");
    return ends;
}

// All the new process needs is made before the fork, so that it allocates
// nothing between the fork and the program.
pid_t startInTerminal(const std::string& program, int slave, const std::function<bool()>& lastStep,
                      const std::string& terminalType) {
    std::vector<std::string> environment = childEnvironment(terminalType);
    std::vector<char*> envp = pointers(environment);
    std::vector<std::string> arguments{program};
    std::vector<char*> argv = pointers(arguments);

    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        if (login_tty(slave) != 0) _exit(126);
        if (lastStep && !lastStep()) _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return child;
}

void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace trellis::pty
