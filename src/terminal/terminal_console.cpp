#include "terminal/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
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

// All of it, however the terminal takes it in pieces; false once the
// terminal is gone.
bool writeAll(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count = write(STDOUT_FILENO, bytes.data() + sent, bytes.size() - sent);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd output{STDOUT_FILENO, POLLOUT, 0};
            poll(&output, 1, -1);
        } else if (count == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

void giveTerminalBack() {
    writeAll(std::string(session::releaseBytes()));
    session::restoreTerminalMode();
}

}  // namespace

bool keyCountsAt(TerminalSize size, KeyCode key) {
    const bool fits = size.rows >= neededRows && size.columns >= neededColumns;
    return fits || key == key::Interrupt || key == KeyCode::ordinary(26);
}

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
    : signalWatch_(signalWatch), unsent_(takeOverSequence(capabilities)), decoder_(capabilities.keys) {
    terminal_.capabilities = std::move(capabilities);
    terminal_.size = currentSize();
}

void TerminalConsole::present(const ScreenGrid& grid) {
    lastFrame_ = grid;
    unsent_ += std::exchange(bells_, {});
    unsent_ += renderFrame(grid, terminal_);
}

// The bell waits for the next frame, so it sounds in order with what the
// screens drew before it, in the same write.
void TerminalConsole::bell() { bells_ += '\a'; }

std::optional<KeyCode> TerminalConsole::readKey(KeyWait wait) {
    send(std::exchange(unsent_, {}));
    if (keys_.empty()) gatherInput(0);
    while (wait == KeyWait::Block && keys_.empty()) gatherInput(keyWaitMilliseconds());
    if (keys_.empty()) return std::nullopt;
    const KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
}

void TerminalConsole::endProgram(int status) {
    std::string bytes = std::exchange(unsent_, {});
    bytes += std::exchange(bells_, {});
    if (lastFrame_) {
        // The shell's prompt comes back where the cursor is left.
        ScreenGrid closing = *lastFrame_;
        closing.cursor.shown = true;
        bytes += renderFrame(closing, terminal_);
    }
    bytes += session::releaseBytes();
    writeAll(bytes);
    session::restoreTerminalMode();
    std::exit(status);
}

void TerminalConsole::gatherInput(int timeoutMilliseconds) {
    std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {signalWatch_, POLLIN, 0}}};
    const int ready = poll(watched.data(), watched.size(), timeoutMilliseconds);
    if (ready < 0 && errno != EINTR && errno != EAGAIN) terminalLost();
    if (ready > 0 && (watched[1].revents & POLLIN) != 0) actOnSignals();
    if (ready > 0 && (watched[0].revents & POLLIN) != 0) {
        readTerminal();
    } else if (ready > 0 && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        terminalLost();
    }
    tellDecoderTheTime();
}

void TerminalConsole::readTerminal() {
    std::array<std::uint8_t, 256> bytes{};
    const ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (count <= 0) terminalLost();

    const KeyDecoder::Time readAt = Clock::now();
    std::vector<KeyCode> keys;
    for (ssize_t i = 0; i < count; ++i) decoder_.feed(bytes[static_cast<std::size_t>(i)], readAt, keys);
    takeKeys(keys);
}

void TerminalConsole::tellDecoderTheTime() {
    std::vector<KeyCode> keys;
    decoder_.timePassed(Clock::now(), keys);
    takeKeys(keys);
}

void TerminalConsole::takeKeys(const std::vector<KeyCode>& keys) {
    for (KeyCode key : keys) {
        if (keyCountsAt(terminal_.size, key)) keys_.push_back(key);
    }
}

// Until the decoder's deadline; without one the wait has no end but a key
// or a signal.
int TerminalConsole::keyWaitMilliseconds() const {
    const std::optional<KeyDecoder::Time> deadline = decoder_.deadline();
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
    for (auto signals = session::takeNotedSignals(signalWatch_); !signals.empty();
         signals = session::takeNotedSignals(signalWatch_)) {
        for (int signal : signals) {
            switch (signal) {
            case SIGWINCH:
                pictureLost = true;
                break;
            case SIGTSTP:
                giveTerminalBack();
                session::stopProcess();
                [[fallthrough]];
            case SIGCONT:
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
        send(takeOverSequence(terminal_.capabilities));
    }
    if (pictureLost) {
        forgetTerminal(terminal_, currentSize());
        repaint();
    }
}

void TerminalConsole::repaint() {
    if (lastFrame_) send(renderFrame(*lastFrame_, terminal_));
}

void TerminalConsole::send(const std::string& bytes) {
    if (!writeAll(bytes)) terminalLost();
}

void TerminalConsole::dieBy(int signal) {
    giveTerminalBack();
    session::dieBy(signal);
}

// A hung-up terminal reads as an end of input or an error, for ever: the
// program has no one left to serve.
void TerminalConsole::terminalLost() {
    giveTerminalBack();
    std::exit(EXIT_FAILURE);
}

}  // namespace trellis
