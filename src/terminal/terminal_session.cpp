#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string_view>


namespace trellis::session {

namespace {

// What the signal handlers reach; nothing else of the program is global.
// The crash handler gives the terminal its own settings back; the others
// write the signal's number into the pipe the key wait watches.
termios originalMode{};
volatile std::sig_atomic_t originalModeKept = 0;
int signalPipeInput = -1;
std::array<char, 512> releaseBuffer{};
std::size_t releaseLength = 0;

constexpr std::array notedSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array crashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void noteSignal(int signal) {
    const int savedErrno = errno;
    const auto number = static_cast<std::uint8_t>(signal);
    // A full pipe already holds notes enough to wake the key wait.
    [[maybe_unused]] const ssize_t written = write(signalPipeInput, &number, 1);
    errno = savedErrno;
}

// Only what is safe in a signal handler: the terminal's settings, a
// prepared reset, and the same signal again, now with its default action.
void giveBackAndCrash(int signal) {
    if (originalModeKept) tcsetattr(STDIN_FILENO, TCSANOW, &originalMode);
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, releaseBuffer.data(), releaseLength);
    raise(signal);
}

void handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void enterRawMode() {
    termios raw = originalMode;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Keys typed before the program was ready are kept, not flushed.
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
}

}  // namespace

void keepReleaseBytes(std::string_view bytes) {
    releaseLength = bytes.copy(releaseBuffer.data(), releaseBuffer.size());
}

std::string_view releaseBytes() { return {releaseBuffer.data(), releaseLength}; }

bool takeRawMode() {
    if (tcgetattr(STDIN_FILENO, &originalMode) != 0) return false;
    originalModeKept = 1;
    enterRawMode();
    return true;
}

void resumeRawMode() { enterRawMode(); }

void restoreTerminalMode() { tcsetattr(STDIN_FILENO, TCSADRAIN, &originalMode); }

int watchSignals() {
    std::array<int, 2> ends{};
    // Only a process out of descriptors fails here, before the terminal
    // has been touched.
    if (pipe(ends.data()) != 0) std::abort();
    for (int end : ends) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    signalPipeInput = ends[1];
    for (int signal : notedSignals) handle(signal, noteSignal, SA_RESTART);
    // Reset to the default action on entry and not blocked while handled, so
    // the handler's own raise ends the process there and then.
    for (int signal : crashSignals) handle(signal, giveBackAndCrash, SA_RESETHAND | SA_NODEFER);
    return ends[0];
}

std::vector<int> takeNotedSignals(int watchDescriptor) {
    std::vector<int> signals;
    std::array<std::uint8_t, 64> notes{};
    for (;;) {
        const ssize_t count = read(watchDescriptor, notes.data(), notes.size());
        if (count <= 0) return signals;
        signals.insert(signals.end(), notes.begin(), notes.begin() + count);
    }
}

void stopProcess() {
    handle(SIGTSTP, SIG_DFL, 0);
    raise(SIGTSTP);
    handle(SIGTSTP, noteSignal, SA_RESTART);
}

void dieBy(int signal) {
    handle(signal, SIG_DFL, 0);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    // A signal whose default action is no end (none of those noted is one).
    std::_Exit(128 + signal);
}

}  // namespace trellis::session
