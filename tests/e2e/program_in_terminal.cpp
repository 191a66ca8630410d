/*
 * Plays the terminal for a program running on the slave end of a pseudo-terminal: pump feeds what
 * the program writes to the emulated screen, and send and answer write to the program through the
 * master end. Nothing reads in the background, so the screen changes only while a method here
 * pumps or drains, and the waits alternate between checking and pumping until a deadline. The
 * slave end stays open here as well, to look at the mode, the flags and the unread input. The
 * program's end is recorded once in ending_, from waitpid or from the shell's reports. runDetached
 * works without any of this, on plain pipes.
 */
#include "program_in_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "pty/pseudo_terminal.h"

namespace trellis::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait for the program's end looks whether it has ended; the
// end of a process is no event on the terminal.
constexpr std::chrono::milliseconds exitCheckInterval = 20ms;
// How often a wait for the program to read its input looks again.
constexpr std::chrono::milliseconds inputCheckInterval = 2ms;

using pty::fail;

// Never below zero, because poll takes a negative timeout as waiting for ever. Parts of a
// millisecond are dropped: 0.6 ms left gives 0, and the caller's loop goes round again until the
// deadline has really passed.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Programs killed on purpose leave no core files behind.
void withoutCoreFiles() {
    rlimit limit{};
    if (getrlimit(RLIMIT_CORE, &limit) != 0) fail("getrlimit");
    // Only the soft limit drops. It is set on the test process itself, and the programs it starts
    // inherit it.
    limit.rlim_cur = 0;
    if (setrlimit(RLIMIT_CORE, &limit) != 0) fail("setrlimit");
}

// Takes the wait status of a process that has ended, not of one that has stopped: whatever did not
// exit counts as killed. An exit with 3 gives status 3 and no signal; a SIGKILL gives no status
// and signal 9.
Ending endingOf(int status) {
    if (WIFEXITED(status)) return {WEXITSTATUS(status), std::nullopt};
    return {std::nullopt, WTERMSIG(status)};
}

// The end of a child that should be ending; killed when it is still running
// at the deadline.
Ending awaitEnd(pid_t child, Clock::time_point deadline) {
    int status = 0;
    while (waitpid(child, &status, WNOHANG) != child) {
        if (Clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        // With no descriptors to watch, poll is a plain sleep.
        poll(nullptr, 0, static_cast<int>(exitCheckInterval.count()));
    }
    return endingOf(status);
}

}  // namespace

ProgramInTerminal::ProgramInTerminal(const std::string& program, const StartOptions& options)
    : screen_(options.size) {
    screen_.answerWith([this](std::string_view bytes) { answer(bytes); });
    // master_ is still -1 here, so answer drops any reply the emulator makes to these bytes, and
    // the program never receives an answer to a query it did not send.
    screen_.take(options.shownBefore);
    withoutCoreFiles();
    const pty::TerminalEnds terminal = pty::openTerminal(options.size.rows, options.size.columns);
    master_ = terminal.master;
    slave_ = terminal.slave;
    if (tcgetattr(slave_, &modeAtStart_) != 0) fail("tcgetattr");
    // This branch returns before standardErrorApart and inputUnreadable are looked at, so neither
    // has an effect under a shell.
    if (options.session == Session::UnderShell) {
        const pty::ShellWithJob started = pty::startUnderShell(program, slave_, options.type, options.invocation);
        shell_ = started.shell;
        child_ = started.job;
        shellReports_ = started.reports;
        shellCommands_ = started.commands;
        return;
    }
    int errors[2] = {-1, -1};
    if (options.standardErrorApart && pipe2(errors, O_CLOEXEC) != 0) fail("pipe");
    const int errorEnd = errors[1];
    const pty::Control control =
        options.session == Session::NotControlling ? pty::Control::NotControlling : pty::Control::Controlling;
    const bool inputUnreadable = options.inputUnreadable;
    const auto lastStep = [errorEnd, inputUnreadable] {
        // dup2 leaves close-on-exec off on the new descriptor, so standard error survives the exec
        // while the pipe's two original ends close by themselves.
        if (errorEnd >= 0 && dup2(errorEnd, STDERR_FILENO) < 0) return false;
        if (!inputUnreadable) return true;
        // A duplicate would share the access mode of the descriptor it came from; opening the
        // terminal anew through /proc gives one that can only write. O_NOCTTY keeps this open from
        // changing the controlling terminal.
        const int writeOnly = open("/proc/self/fd/0", O_WRONLY | O_NOCTTY);
        return writeOnly >= 0 && dup2(writeOnly, STDIN_FILENO) >= 0 && close(writeOnly) == 0;
    };
    child_ = pty::startInTerminal(program, slave_, lastStep, options.type, options.invocation, control);
    // As long as the test held a write end itself, standardError would never come to the end of
    // the file.
    if (errorEnd >= 0) close(errorEnd);
    standardError_ = errors[0];
}

ProgramInTerminal::~ProgramInTerminal() {
    // Once ending_ is set the process has been collected, and its number may already belong to
    // another one.
    if (!ending_) kill(child_, SIGKILL);
    if (shell_ >= 0) {
        // Without commands the shell ends too, even while its job is stopped.
        close(shellCommands_);
        waitpid(shell_, nullptr, 0);
        close(shellReports_);
    } else {
        reap(true);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (standardError_ >= 0) close(standardError_);
}

// Reads to the end of the file and so blocks while any process still holds the write end. What has
// been read is not returned again, and without a pipe of its own the result is empty.
std::string ProgramInTerminal::standardError() {
    std::string text;
    char buffer[512];
    ssize_t got = 0;
    while (standardError_ >= 0 && (got = read(standardError_, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// The emulator's answers to the program's queries go back to the program,
// as a real terminal's would.
void ProgramInTerminal::answer(std::string_view bytes) {
    while (!bytes.empty() && master_ >= 0) {
        const ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// Waits up to the timeout for output and takes in all there is; true when
// there was any.
bool ProgramInTerminal::pump(std::chrono::milliseconds timeout) {
    // The full timeout passes even with nothing to read from, so that callers looping until a
    // deadline do not spin.
    if (master_ < 0 || !reading_) {
        poll(nullptr, 0, static_cast<int>(timeout.count()));
        return false;
    }
    pollfd output{master_, POLLIN, 0};
    if (poll(&output, 1, static_cast<int>(timeout.count())) <= 0) return false;
    bool any = false;
    char buffer[4096];
    // Needs a non-blocking master: the read after the last waiting byte has to fail rather than
    // wait for more.
    for (;;) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) return any;
        screen_.take(std::string_view(buffer, static_cast<size_t>(got)));
        bytesWritten_ += static_cast<std::size_t>(got);
        written_.append(buffer, static_cast<size_t>(got));
        any = true;
    }
}

void ProgramInTerminal::drain() {
    while (pump(0ms)) {
    }
}

void ProgramInTerminal::reap(bool wait) {
    if (ending_) return;
    // The program is then the shell's child, not this process's, so waitpid cannot collect it here
    // and the wait argument plays no part.
    if (shell_ >= 0) return readShellReports();
    int status = 0;
    if (waitpid(child_, &status, wait ? 0 : WNOHANG) == child_) ending_ = endingOf(status);
}

void ProgramInTerminal::readShellReports() {
    pty::ShellReport report;
    // Takes in every whole report and stops at the first read that brings none. An Ended report
    // carries a wait status, the form endingOf expects.
    while (read(shellReports_, &report, sizeof report) == sizeof report) {
        if (report.kind == pty::ShellReport::Stopped) stopped_ = true;
        if (report.kind == pty::ShellReport::Ended) ending_ = endingOf(report.value);
    }
}

void ProgramInTerminal::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // While reading is stopped POLLIN is left out, or output that nobody takes in would make
        // poll return at once, over and over. The patience starts afresh with each poll, so a long
        // text may take longer as long as something moves.
        pollfd terminal{master_, static_cast<short>(reading_ ? POLLIN | POLLOUT : POLLOUT), 0};
        if (poll(&terminal, 1, static_cast<int>(patience.count())) <= 0) {
            throw std::runtime_error("the program neither read input nor wrote output for too long");
        }
        // Output comes first, because a program blocked on a full buffer does not get round to
        // reading its input.
        if (terminal.revents & POLLIN) drain();
        if (terminal.revents & POLLOUT) {
            const ssize_t written = write(master_, bytes.data(), bytes.size());
            if (written < 0 && errno != EAGAIN) fail("write");
            if (written > 0) bytes.remove_prefix(static_cast<size_t>(written));
        }
    }
}

bool ProgramInTerminal::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    // Brings the screen up to date before the first check. The condition is always checked before
    // the deadline, so output from the last pump still counts, and a timeout of 0 gives exactly
    // one check.
    drain();
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        pump(std::chrono::milliseconds(millisecondsUntil(deadline)));
    }
    return true;
}

bool ProgramInTerminal::waitForRow(int row, std::string_view text, std::chrono::milliseconds timeout) {
    // The whole row is compared, so the text has to be padded to the full width.
    return waitUntil([&] { return rowText(row) == text; }, timeout);
}

bool ProgramInTerminal::waitForCursor(int row, int column, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            const CursorState now = cursor();
            return now.row == row && now.column == column;
        },
        timeout);
}

std::string ProgramInTerminal::dump() const {
    std::string text = "screen:\n";
    for (int row = 1; row <= screen_.size().rows; ++row) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d|", row);
        text += number + rowText(row) + "|\n";
    }
    const CursorState now = cursor();
    text += "cursor at row " + std::to_string(now.row) + ", column " + std::to_string(now.column) +
            (now.visible ? ", shown\n" : ", hidden\n");
    return text;
}

void ProgramInTerminal::resize(TerminalSize size) {
    // What was written for the old size is shown at the old size. The emulator changes before the
    // program is told, so that a redraw for the new size finds a screen that fits it.
    drain();
    screen_.resize(size);
    winsize window{static_cast<unsigned short>(size.rows), static_cast<unsigned short>(size.columns), 0, 0};
    if (ioctl(master_, TIOCSWINSZ, &window) != 0) fail("ioctl TIOCSWINSZ");
}

void ProgramInTerminal::signal(int number) {
    if (kill(child_, number) != 0) fail("kill");
}

void ProgramInTerminal::closeTerminal() {
    close(master_);
    // pump and answer take -1 as no terminal, and the destructor does not close the same number
    // twice.
    master_ = -1;
}

std::optional<Ending> ProgramInTerminal::waitForExit(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        reap(false);
        if (ending_) {
            // The program may write between the last pump and its end, so its output is complete
            // only when drained after the end was seen.
            drain();
            return ending_;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        pump(std::min(exitCheckInterval, std::chrono::milliseconds(millisecondsUntil(deadline))));
    }
}

void ProgramInTerminal::stopOutput() {
    if (tcflow(slave_, TCOOFF) != 0) fail("tcflow");
}

void ProgramInTerminal::resumeOutput() {
    if (tcflow(slave_, TCOON) != 0) fail("tcflow");
}

bool ProgramInTerminal::waitUntilInputTaken(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        int waiting = 0;
        if (ioctl(slave_, TIOCINQ, &waiting) != 0) fail("ioctl TIOCINQ");
        if (waiting == 0) return true;
        if (Clock::now() >= deadline) return false;
        // Pumping between looks matters: a program held up by its own unread output would never
        // reach the input.
        pump(inputCheckInterval);
    }
}

void ProgramInTerminal::showFromElsewhere(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(slave_, bytes.data(), bytes.size());
        if (written < 0) fail("write");
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

bool ProgramInTerminal::waitUntilStopped(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        readShellReports();
        // A stop reported earlier counts at once, since stopped_ stays set until
        // bringToForeground. An ended program can no longer stop, so the wait is over then too.
        if (stopped_ || ending_) return stopped_;
        if (Clock::now() >= deadline) return false;
        pump(std::min(exitCheckInterval, std::chrono::milliseconds(millisecondsUntil(deadline))));
    }
}

void ProgramInTerminal::bringToForeground() {
    drain();
    // Cleared before the command goes out, so that a report of the next stop is not wiped away.
    stopped_ = false;
    if (write(shellCommands_, "f", 1) != 1) fail("write");
}

bool ProgramInTerminal::blocks() const {
    // Status flags belong to the open file description, which inherited and duplicated descriptors
    // share, so a change the program makes through one of those shows here.
    const int flags = fcntl(slave_, F_GETFL);
    if (flags < 0) fail("fcntl");
    return (flags & O_NONBLOCK) == 0;
}

termios ProgramInTerminal::mode() const {
    termios now{};
    if (tcgetattr(slave_, &now) != 0) fail("tcgetattr");
    return now;
}

// Compares member by member, not as raw memory, where padding bytes could differ between equal
// modes.
bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           a.c_line == b.c_line && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// Leaves out the speeds, the line discipline and the other control characters, so two modes that
// sameMode tells apart can read the same here.
std::string describe(const termios& mode) {
    char text[160];
    std::snprintf(text, sizeof text, "iflag %#o oflag %#o cflag %#o lflag %#o VMIN %d VTIME %d", mode.c_iflag,
                  mode.c_oflag, mode.c_cflag, mode.c_lflag, mode.c_cc[VMIN], mode.c_cc[VTIME]);
    return text;
}

DetachedRun runDetached(const std::string& program, DetachedInput input) {
    int errors[2];
    int feed[2];
    // Close-on-exec matters for the child: a write end of the feed left open in the program would
    // keep its own input from ever ending.
    if (pipe2(errors, O_CLOEXEC) != 0 || pipe2(feed, O_CLOEXEC) != 0) fail("pipe");

    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        // No controlling terminal, as under CI.
        setsid();
        const int in = input == DetachedInput::Pipe ? feed[0] : open("/dev/null", O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(errors[1], 2) < 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        // _exit skips the exit handlers and buffered output that fork copied from the test
        // process. 127 marks a failed exec, 126 a failed preparation before it.
        _exit(127);
    }
    // Otherwise the loop below would never see the end of the file on standard error.
    close(errors[1]);
    close(feed[0]);

    // The write end of the input pipe stays open until the end: the program
    // must not wait for input that never comes.
    DetachedRun run;
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        pollfd error{errors[0], POLLIN, 0};
        if (poll(&error, 1, millisecondsUntil(deadline)) <= 0) {
            kill(child, SIGKILL);
            break;
        }
        char buffer[512];
        const ssize_t got = read(errors[0], buffer, sizeof buffer);
        if (got <= 0) break;
        run.standardError.append(buffer, static_cast<size_t>(got));
    }
    close(errors[0]);
    close(feed[1]);
    // The deadline is the one the reading used, so both together stay within one patience. A child
    // that closed standard error but runs on is killed when it passes.
    run.ending = awaitEnd(child, deadline);
    return run;
}

}  // namespace trellis::e2e
