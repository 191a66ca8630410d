#include "terminal/terminal_console.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "terminal/terminal_handover.h"
#include "terminal/terminal_session.h"
#include "terminal/terminfo.h"

namespace trellis {

namespace {

using Clock = KeyDecoder::Clock;

// A terminal that cannot tell its size is taken to be just large enough.
TerminalSize currentSize() {
    winsize window{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
        return TerminalSize{};
    }
    return TerminalSize{window.ws_row, window.ws_col};
}

}  // namespace

TerminalConsole::Opening TerminalConsole::open() {
    const std::string noTerminal =
        "trellisworth: needs a terminal: standard input and output must be a terminal\n";
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return {nullptr, noTerminal};
    TerminalChoice choice = chooseThisTerminal();
    if (!choice.capabilities) return {nullptr, choice.refusal + '\n'};
    session::keepReleaseBytes(handBackSequence(*choice.capabilities));
    const int signalWatch = session::watchSignals();
    if (!session::takeRawMode()) return {nullptr, noTerminal};
    return {std::unique_ptr<TerminalConsole>(new TerminalConsole(signalWatch, std::move(*choice.capabilities))), {}};
}

// The terminal is taken with the first frame, in the same write.
TerminalConsole::TerminalConsole(int signalWatch, TerminalCapabilities capabilities)
    : signalWatch_(signalWatch),
      output_(capabilities, currentSize()),
      unsent_(takeOverSequence(capabilities)),
      input_(std::move(capabilities.keys)) {}

void TerminalConsole::present(const ScreenGrid& grid) {
    unsent_ += std::exchange(bells_, {});
    unsent_ += output_.present(grid);
}

// The bell waits for the next frame, so it sounds in order with what the
// screens drew before it, in the same write.
void TerminalConsole::bell() { bells_ += '\a'; }

std::optional<KeyCode> TerminalConsole::readKey(KeyWait wait) {
    send(std::exchange(unsent_, {}));
    if (!input_.hasKey()) gatherInput(0);
    while (wait == KeyWait::Block && !input_.hasKey()) gatherInput(keyWaitMilliseconds());
    return input_.takeKey();
}

// The hand-back clears the screen and shows the cursor itself, so the
// last frame needs no closing touch; what waits to be sent goes with it,
// the take-over too where no key was read yet.
void TerminalConsole::endProgram(int status) {
    giveTerminalBack(std::exchange(unsent_, {}) + std::exchange(bells_, {}));
    std::exit(status);
}

void TerminalConsole::gatherInput(int timeoutMilliseconds) {
    if (!heldSignals_.empty()) actOnSignals();
    std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {signalWatch_, POLLIN, 0}}};
    const int ready = poll(watched.data(), watched.size(), timeoutMilliseconds);
    if (ready < 0 && errno != EINTR && errno != EAGAIN) terminalLost(errno);
    if (ready > 0 && (watched[1].revents & POLLIN) != 0) actOnSignals();
    if (ready > 0 && (watched[0].revents & POLLIN) != 0) {
        readTerminal();
    } else if (ready > 0 && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        terminalLost(0);
    }
    input_.timePassed(Clock::now(), currentSize);
}

void TerminalConsole::readTerminal() {
    std::array<std::uint8_t, 256> bytes{};
    const ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (count <= 0) terminalLost(count == 0 ? 0 : errno);

    input_.bytesRead(std::span(bytes.data(), static_cast<std::size_t>(count)), Clock::now(), currentSize);
}

// Until the decoder's deadline; without one the wait has no end but a key
// or a signal.
int TerminalConsole::keyWaitMilliseconds() const {
    const std::optional<KeyDecoder::Time> deadline = input_.deadline();
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// A stop takes the terminal away; a continue, whether after that stop or
// after one nobody announced, finds it as whoever had it meanwhile left it.
// Notes are read until none is left, so a stop and the continue that ends
// it make one repaint.
void TerminalConsole::actOnSignals() {
    bool modeLost = false;
    bool pictureLost = false;
    for (auto signals = takeNotedSignals(); !signals.empty(); signals = takeNotedSignals()) {
        for (int signal : signals) {
            switch (session::meaningOf(signal)) {
            case session::SignalMeaning::Resize:
                pictureLost = true;
                break;
            case session::SignalMeaning::Stop:
                suspend();
                [[fallthrough]];
            case session::SignalMeaning::Continue:
                modeLost = true;
                pictureLost = true;
                break;
            default:
                dieBy(signal);
            }
        }
    }
    if (modeLost) {
        session::resumeRawMode();
        send(takeOverSequence(output_.capabilities()));
    }
    if (pictureLost) repaint();
}

// At the terminal's size now, and at once, before the next wait for a key.
void TerminalConsole::repaint() { send(output_.repaint(currentSize())); }

// All of it, however the terminal takes it in pieces. While the terminal
// takes none, a signal that ends the program ends it at once, and a stop
// stops it at once, the rest of the bytes given up with what the terminal
// had not taken; the others wait for the next look at the signals.
void TerminalConsole::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (awaitRoom() == Waited::Suspended) return;
        } else if (count == 0 || errno != EINTR) {
            terminalLost(count == 0 ? 0 : errno);
        }
    }
}

// The continue that ends a stop taken here is noted as any other, and
// takes the terminal again and repaints it at the next look at the signals.
TerminalConsole::Waited TerminalConsole::awaitRoom() {
    std::array<pollfd, 2> watched{{{STDOUT_FILENO, POLLOUT, 0}, {signalWatch_, POLLIN, 0}}};
    if (poll(watched.data(), watched.size(), -1) <= 0 || (watched[1].revents & POLLIN) == 0) return Waited::ForRoom;
    Waited waited = Waited::ForRoom;
    for (int signal : session::takeNotedSignals(signalWatch_)) {
        switch (session::meaningOf(signal)) {
        case session::SignalMeaning::End:
            dieBy(signal);
        case session::SignalMeaning::Stop:
            suspend();
            waited = Waited::Suspended;
            break;
        default:
            heldSignals_.push_back(signal);
        }
    }
    return waited;
}

// Without waiting for the terminal, so that a terminal which has stopped
// reading cannot put the stop off.
void TerminalConsole::suspend() {
    session::releaseTerminalAtOnce();
    session::stopProcess();
}

std::vector<int> TerminalConsole::takeNotedSignals() {
    std::vector<int> signals = std::exchange(heldSignals_, {});
    const std::vector<int> noted = session::takeNotedSignals(signalWatch_);
    signals.insert(signals.end(), noted.begin(), noted.end());
    return signals;
}

// In whole, at the program's end, after `before` and in the same write.
void TerminalConsole::giveTerminalBack(std::string before) {
    before += session::releaseBytes();
    send(before);
    session::restoreTerminalMode();
}

// Whatever the terminal takes at once: an ending signal does not wait for a
// terminal that has stopped reading.
void TerminalConsole::dieBy(int signal) {
    session::releaseTerminalAtOnce();
    session::dieBy(signal);
}

// A hung-up terminal reads as ended or failing, for ever. Where it is the
// program's controlling terminal the kernel sends the hang-up signal to the
// session's leader alone, after marking the terminal: whichever the program
// meets first, it ends by that signal, as a shell expects of a closed
// terminal. A terminal lost otherwise (one that is not the controlling
// terminal and went, or whose input cannot be read) ends it as a failure,
// said in one line where standard error still goes somewhere.
void TerminalConsole::terminalLost(int error) {
    if (session::controllingTerminalHungUp()) dieBy(SIGHUP);
    session::releaseTerminalAtOnce();
    const std::string said =
        "trellisworth: lost the terminal: " + std::string(error == 0 ? "its input ended" : std::strerror(error)) + "\n";
    // Nothing is left to tell should this fail too.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, said.data(), said.size());
    std::exit(EXIT_FAILURE);
}

}  // namespace trellis
