#include "pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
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

// Whether `variable` ("NAME=value") sets one of the names of `set`.
bool setByAny(std::string_view variable, const std::vector<std::string>& set) {
    for (const std::string& other : set) {
        const std::string_view name = std::string_view(other).substr(0, other.find('=') + 1);
        if (variable.starts_with(name)) return true;
    }
    return false;
}

std::vector<std::string> childEnvironment(const TerminalType& type, const std::vector<std::string>& added) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (variable.starts_with("TERM=") || variable.starts_with("COLORTERM=") || variable.starts_with("COLUMNS=") ||
            variable.starts_with("LINES=") || setByAny(variable, added)) {
            continue;
        }
        result.emplace_back(variable);
    }
    if (type.term) result.push_back("TERM=" + *type.term);
    if (type.colourTerm) result.push_back("COLORTERM=" + *type.colourTerm);
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// The program's path, arguments and environment as execve takes them, all
// made before the fork, so that the new process allocates nothing between
// the fork and the program.
class ProgramImage {
public:
    ProgramImage(const std::string& program, const TerminalType& type, const Invocation& invocation)
        : environment_(childEnvironment(type, invocation.environment)), arguments_{program} {
        arguments_.insert(arguments_.end(), invocation.arguments.begin(), invocation.arguments.end());
        envp_ = pointers(environment_);
        argv_ = pointers(arguments_);
    }
    ProgramImage(const ProgramImage&) = delete;
    ProgramImage& operator=(const ProgramImage&) = delete;

    const char* path() const { return arguments_.front().c_str(); }
    char* const* argv() const { return argv_.data(); }
    char* const* envp() const { return envp_.data(); }

private:
    std::vector<std::string> environment_;
    std::vector<std::string> arguments_;
    std::vector<char*> envp_;
    std::vector<char*> argv_;
};

void report(int reports, ShellReport::Kind kind, int value) {
    const ShellReport record{kind, value};
    if (write(reports, &record, sizeof record) != sizeof record) _exit(125);
}

// The shell's side, after the fork: only system calls, nothing allocated.
// It ignores the signal that would stop it for taking the terminal back
// from the background; its job gets the default back before the program.
[[noreturn]] void runShell(const char* program, char* const* argv, char* const* envp, int reports, int commands) {
    signal(SIGTTOU, SIG_IGN);
    const pid_t job = fork();
    if (job < 0) _exit(125);
    if (job == 0) {
        // Both sides make the group and give it the terminal, whichever
        // runs first, so the program never starts in the background.
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpid());
        signal(SIGTTOU, SIG_DFL);
        execve(program, argv, envp);
        _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    report(reports, ShellReport::Started, job);
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) != job) {
            if (errno == EINTR) continue;
            _exit(125);
        }
        if (!WIFSTOPPED(status)) {
            report(reports, ShellReport::Ended, status);
            _exit(0);
        }
        tcsetpgrp(STDIN_FILENO, getpgrp());
        report(reports, ShellReport::Stopped, WSTOPSIG(status));
        char command = 0;
        if (read(commands, &command, 1) != 1) {
            kill(job, SIGKILL);
            _exit(0);
        }
        tcsetpgrp(STDIN_FILENO, job);
        kill(-job, SIGCONT);
    }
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

namespace {

// The slave end as the standard streams of a new session, which takes it
// as its controlling terminal only when told to.
bool takeTerminal(int slave, Control control) {
    if (control == Control::Controlling) return login_tty(slave) == 0;
    // No hang-up reaches this session when the test ends, however it ends:
    // the program goes with the test instead.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || setsid() < 0) return false;
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (dup2(slave, stream) < 0) return false;
    }
    return true;
}

}  // namespace

pid_t startInTerminal(const std::string& program, int slave, const std::function<bool()>& lastStep,
                      const TerminalType& type, const Invocation& invocation, Control control) {
    const ProgramImage image(program, type, invocation);
    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        if (!takeTerminal(slave, control)) _exit(126);
        if (lastStep && !lastStep()) _exit(126);
        execve(image.path(), image.argv(), image.envp());
        _exit(127);
    }
    return child;
}

ShellWithJob startUnderShell(const std::string& program, int slave, const TerminalType& type,
                             const Invocation& invocation) {
    const ProgramImage image(program, type, invocation);
    int reports[2];
    int commands[2];
    if (pipe2(reports, O_CLOEXEC) != 0 || pipe2(commands, O_CLOEXEC) != 0) fail("pipe");

    ShellWithJob started;
    started.shell = fork();
    if (started.shell < 0) fail("fork");
    if (started.shell == 0) {
        close(reports[0]);
        close(commands[1]);
        if (login_tty(slave) != 0) _exit(126);
        runShell(image.path(), image.argv(), image.envp(), reports[1], commands[0]);
    }
    close(reports[1]);
    close(commands[0]);
    started.reports = reports[0];
    started.commands = commands[1];

    ShellReport first;
    if (read(started.reports, &first, sizeof first) != sizeof first || first.kind != ShellReport::Started) {
        fail("the shell did not start its job");
    }
    started.job = first.value;
    if (fcntl(started.reports, F_SETFL, O_NONBLOCK) != 0) fail("fcntl");
    return started;
}

void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace trellis::pty
