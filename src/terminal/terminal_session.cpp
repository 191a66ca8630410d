#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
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
// The crash handler gives the terminal back; the others write the signal's
// number into the pipe the program watches.
termios originalMode{};
int originalOutputFlags = 0;
// Whether the terminal is the program's controlling one, as found when the
// program took it: once it hangs up, nobody's it is any more.
bool controllingTerminal = false;
// Whether the program holds the terminal in raw mode, so that there is
// something to give back.
volatile std::sig_atomic_t terminalHeld = 0;
int signalPipeInput = -1;
std::array<char, 512> releaseBuffer{};
std::size_t releaseLength = 0;

// The standard signals whose default action ends the process and that a
// program may catch; the real-time ones end it too.
constexpr std::array standardEndingSignals{
    SIGHUP,  SIGINT,  SIGQUIT,   SIGTRAP, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
    SIGTERM, SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF, SIGIO, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// Raised by the faulty instruction itself or by abort(): the program
// cannot go on to act on a note.
constexpr std::array crashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

template <std::size_t n>
bool among(const std::array<int, n>& signals, int signal) {
    for (int each : signals) {
        if (each == signal) return true;
    }
    return false;
}

void noteSignal(int signal) {
    const int savedErrno = errno;
    const auto number = static_cast<std::uint8_t>(signal);
    // A full pipe already holds notes enough to wake the program.
    [[maybe_unused]] const ssize_t written = write(signalPipeInput, &number, 1);
    errno = savedErrno;
}

// Only what is safe in a signal handler: the terminal given back without
// waiting for it, and the same signal again, now with its default action.
void giveBackAndCrash(int signal) {
    releaseTerminalAtOnce();
    raise(signal);
}

void handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    // Fails only for a number that is no signal or names one no program may
    // catch, and the session asks for neither.
    [[maybe_unused]] const int handled = sigaction(signal, &action, nullptr);
}

// The terminal still turns the suspend key into a stop, but no other key
// into a signal: Ctrl+C and Ctrl+\ arrive as characters, and Ctrl+C is the
// program's own way to end. False, the terminal untouched, where it takes
// no new settings.
bool enterRawMode() {
    termios raw = originalMode;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cc[VINTR] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Keys typed before the program was ready are kept, not flushed; and
    // the change waits for no output, which a stopped terminal never takes.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
    // Fails only for a descriptor that is not open, and this one is the
    // terminal whose settings were just taken.
    [[maybe_unused]] const int flagsSet = fcntl(STDOUT_FILENO, F_SETFL, originalOutputFlags | O_NONBLOCK);
    terminalHeld = 1;
    return true;
}

// As much as the terminal takes without waiting; whether that was all.
bool writeWhatFits(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace

SignalMeaning meaningOf(int signal) {
    if (among(crashSignals, signal)) return SignalMeaning::Crash;
    if (among(standardEndingSignals, signal)) return SignalMeaning::End;
    if (signal >= SIGRTMIN && signal <= SIGRTMAX) return SignalMeaning::End;
    if (signal == SIGTSTP) return SignalMeaning::Stop;
    if (signal == SIGCONT) return SignalMeaning::Continue;
    if (signal == SIGWINCH) return SignalMeaning::Resize;
    return SignalMeaning::Ignored;
}

void keepReleaseBytes(std::string_view bytes) {
    releaseLength = bytes.copy(releaseBuffer.data(), releaseBuffer.size());
}

std::string_view releaseBytes() { return {releaseBuffer.data(), releaseLength}; }

// A terminal that has stopped reading holds a frame or more not yet
// shown, which nobody needs once it is given back (a continue repaints the
// whole screen): that is dropped, and the release bytes go whole in its
// place. Where the terminal takes no byte at all, held by flow control,
// only its settings come back.
void releaseTerminalAtOnce() {
    if (!terminalHeld) return;
    if (!writeWhatFits(releaseBytes())) {
        // Fails only where there is nothing to drop.
        [[maybe_unused]] const int dropped = tcflush(STDOUT_FILENO, TCOFLUSH);
        writeWhatFits(releaseBytes());
    }
    restoreTerminalMode();
}

bool takeRawMode() {
    if (tcgetattr(STDIN_FILENO, &originalMode) != 0) return false;
    controllingTerminal = tcgetsid(STDIN_FILENO) != -1;
    originalOutputFlags = fcntl(STDOUT_FILENO, F_GETFL);
    if (originalOutputFlags < 0) return false;
    return enterRawMode();
}

// A terminal that refuses its settings after a continue has hung up or is
// no longer this program's: the next read of it finds it lost.
void resumeRawMode() { [[maybe_unused]] const bool taken = enterRawMode(); }

// Giving the terminal back is the last the program does with it: should it
// refuse, nothing is left to try.
void restoreTerminalMode() {
    terminalHeld = 0;
    [[maybe_unused]] const int modeSet = tcsetattr(STDIN_FILENO, TCSANOW, &originalMode);
    [[maybe_unused]] const int flagsSet = fcntl(STDOUT_FILENO, F_SETFL, originalOutputFlags);
}

int watchSignals() {
    std::array<int, 2> ends{};
    // Only a process out of descriptors fails here, before the terminal
    // has been touched.
    if (pipe(ends.data()) != 0) std::abort();
    // Flags fail only on a descriptor that is not open, and these were just
    // made.
    for (int end : ends) {
        [[maybe_unused]] const int statusSet = fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        [[maybe_unused]] const int closeOnExecSet = fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    signalPipeInput = ends[1];
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        switch (meaningOf(signal)) {
        case SignalMeaning::Crash:
            // Reset to the default action on entry and not blocked while
            // handled, so the handler's own raise ends the process there
            // and then.
            handle(signal, giveBackAndCrash, SA_RESETHAND | SA_NODEFER);
            break;
        case SignalMeaning::Ignored:
            break;
        default:
            handle(signal, noteSignal, SA_RESTART);
        }
    }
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

// The kernel marks a terminal hung up as soon as it is, and its other end
// closing as soon as that happens, before anyone is sent the hang-up
// signal; either shows in a poll as a hang-up.
bool controllingTerminalHungUp() {
    if (!controllingTerminal) return false;
    std::array<pollfd, 2> ends{{{STDIN_FILENO, POLLIN, 0}, {STDOUT_FILENO, POLLOUT, 0}}};
    if (poll(ends.data(), ends.size(), 0) <= 0) return false;
    return ((ends[0].revents | ends[1].revents) & POLLHUP) != 0;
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
