/*
 * Runs a program on a pseudo terminal and plays both its user and its terminal: bytes written to
 * the master end are keys, and bytes read from it feed a libvterm screen that callers then
 * examine. No thread reads in the background, so the screen moves on only while a call that pumps
 * is running, such as waitUntil, send, resize or waitForExit. Rows and columns count from 1 for
 * callers and from 0 in libvterm. The child's end is collected once and kept in ending_.
 * runDetached stands apart: it runs a program without a terminal and gathers its standard error
 * and its ending.
 */
#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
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

using pty::fail;

// Never negative, because poll takes a negative timeout as waiting for ever. Fractions are cut
// off: 0.6 ms left gives 0, and the caller's loop looks at the clock again.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Exactly one of the two is set: exit status 3 gives {3, nothing}, death by SIGTERM {nothing, 15}.
// A stopped child does not get here, since no waitpid call asks for stops.
Ending endingOf(int status) {
    if (WIFEXITED(status)) return {WEXITSTATUS(status), std::nullopt};
    return {std::nullopt, WTERMSIG(status)};
}

// The lead byte tells the length and each further byte carries six bits: 0x2550 becomes E2 95 90.
void appendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The end of a child that should be ending; killed when it is still running
// at the deadline.
Ending awaitEnd(pid_t child, Clock::time_point deadline) {
    int status = 0;
    while (waitpid(child, &status, WNOHANG) != child) {
        if (Clock::now() >= deadline) {
            // SIGKILL cannot be caught, so the blocking wait after it returns. A child that ended
            // just before keeps its own status.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        poll(nullptr, 0, static_cast<int>(exitCheckInterval.count()));
    }
    return endingOf(status);
}

// The terminal counts its first eight colours red first (1 red, 4 blue), the
// text palette blue first (1 blue, 4 red); the bright eight likewise. Colours
// beyond the sixteen have no number in the text palette.
int textPaletteNumber(int terminalNumber) {
    // Indexed by the low three bits, with bit 8 for brightness carried over: terminal 4 becomes 1,
    // and 12 becomes 8 | 1 = 9.
    constexpr int blueFirst[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (terminalNumber >= 16) return -1;
    return (terminalNumber & 8) | blueFirst[terminalNumber & 7];
}

}  // namespace

TerminalSession::TerminalSession(const std::string& program, TerminalSize size) : size_(size) {
    vterm_ = vterm_new(size.rows, size.columns);
    vterm_set_utf8(vterm_, 1);
    // libvterm keeps this pointer for its callbacks, so the session must stay at its address while
    // vterm_ lives.
    vterm_output_set_callback(vterm_, &TerminalSession::onReply, this);
    screen_ = vterm_obtain_screen(vterm_);
    // Static because libvterm keeps a pointer to the table rather than a copy.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = &TerminalSession::onTerminalProperty;
        c.bell = &TerminalSession::onBell;
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // Without this libvterm ignores a program's switch to the alternate screen.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    const pty::TerminalEnds terminal = pty::openTerminal(size.rows, size.columns);
    master_ = terminal.master;
    slave_ = terminal.slave;
    // Read before the program starts, so that it is the mode the program found and has to restore.
    if (tcgetattr(slave_, &modeAtStart_) != 0) fail("tcgetattr");
    child_ = pty::startInTerminal(program, slave_);
}

TerminalSession::~TerminalSession() {
    // Once the child is reaped its number may belong to another process, so only an unreaped one
    // is killed. The blocking reap then leaves no zombie.
    if (!ending_) {
        kill(child_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    vterm_free(vterm_);
}

int TerminalSession::onTerminalProperty(VTermProp property, VTermValue* value, void* self) {
    if (property == VTERM_PROP_CURSORVISIBLE) static_cast<TerminalSession*>(self)->cursorVisible_ = value->boolean;
    // 1 tells libvterm that the property is accepted, including those not noted here.
    return 1;
}

int TerminalSession::onBell(void* self) {
    ++static_cast<TerminalSession*>(self)->bells_;
    return 1;
}

// The emulator's answers to the program's queries go back to the program,
// as a real terminal's would.
void TerminalSession::onReply(const char* bytes, size_t length, void* self) {
    const int master = static_cast<TerminalSession*>(self)->master_;
    while (length > 0 && master >= 0) {
        const ssize_t written = write(master, bytes, length);
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

// Waits up to the timeout for output and takes in all there is; true when
// there was any.
bool TerminalSession::pump(std::chrono::milliseconds timeout) {
    if (master_ < 0) {
        // With the terminal closed the time is still spent, so that the waiting loops do not spin.
        poll(nullptr, 0, static_cast<int>(timeout.count()));
        return false;
    }
    pollfd output{master_, POLLIN, 0};
    if (poll(&output, 1, static_cast<int>(timeout.count())) <= 0) return false;
    bool any = false;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        // Nothing left to read and a terminal with no one at the other end both finish the batch.
        // The loop counts on a master that does not block.
        if (got <= 0) return any;
        // The callbacks run inside this call, so onReply may write to the master before it
        // returns.
        vterm_input_write(vterm_, buffer, static_cast<size_t>(got));
        any = true;
    }
}

void TerminalSession::drain() {
    while (pump(0ms)) {
    }
}

void TerminalSession::reap(bool wait) {
    if (ending_) return;
    int status = 0;
    if (waitpid(child_, &status, wait ? 0 : WNOHANG) == child_) ending_ = endingOf(status);
}

void TerminalSession::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // Output is taken in while input is sent: a program blocked on a full output queue would
        // otherwise never get round to reading its input. The patience starts anew with each poll,
        // so it limits a standstill, not the whole send.
        pollfd terminal{master_, POLLIN | POLLOUT, 0};
        if (poll(&terminal, 1, static_cast<int>(patience.count())) <= 0) {
            throw std::runtime_error("the program neither read input nor wrote output for too long");
        }
        if (terminal.revents & POLLIN) drain();
        if (terminal.revents & POLLOUT) {
            const ssize_t written = write(master_, bytes.data(), bytes.size());
            // EAGAIN means the input queue filled up after the poll; the same bytes are tried
            // again on the next round.
            if (written < 0 && errno != EAGAIN) fail("write");
            if (written > 0) bytes.remove_prefix(static_cast<size_t>(written));
        }
    }
}

bool TerminalSession::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    drain();
    // The condition is tested before the clock, so output taken in by the last pump still counts,
    // and a timeout of zero still gives one test. Each pump returns at the first batch of output.
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        pump(std::chrono::milliseconds(millisecondsUntil(deadline)));
    }
    return true;
}

bool TerminalSession::waitForRow(int row, std::string_view text, std::chrono::milliseconds timeout) {
    // The whole row must match, trailing blanks included: on 80 columns the text has to fill all
    // 80.
    return waitUntil([&] { return rowText(row) == text; }, timeout);
}

bool TerminalSession::waitForCursor(int row, int column, std::chrono::milliseconds timeout) {
    return waitUntil(
        [&] {
            const CursorState now = cursor();
            return now.row == row && now.column == column;
        },
        timeout);
}

std::string TerminalSession::rowText(int row) const {
    std::string text;
    for (int column = 0; column < size_.columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
        // A cell never written holds 0 and reads as a blank, so that columns keep their places.
        appendUtf8(text, cell.chars[0] == 0 ? U' ' : cell.chars[0]);
    }
    return text;
}

CellColours TerminalSession::colours(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    const auto paletteNumber = [this](const VTermColor& colour) {
        // The defaults come first, as light grey on black, because a default colour also carries
        // an ordinary value that could match below.
        if (VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
        if (VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
        if (VTERM_COLOR_IS_INDEXED(&colour)) return textPaletteNumber(colour.indexed.idx);
        // A direct colour gets a number only when it equals one of the emulator's first sixteen
        // entries exactly; others give -1.
        for (int number = 0; number < 16; ++number) {
            VTermColor entry{};
            vterm_state_get_palette_color(vterm_obtain_state(vterm_), number, &entry);
            if (vterm_color_is_equal(&entry, &colour)) return textPaletteNumber(number);
        }
        return -1;
    };
    CellColours result{paletteNumber(cell.fg), paletteNumber(cell.bg)};
    // The result is what the eye sees: default colours in reverse give 0 on 7.
    if (cell.attrs.reverse) std::swap(result.foreground, result.background);
    return result;
}

CursorState TerminalSession::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return {position.row + 1, position.col + 1, cursorVisible_};
}

std::string TerminalSession::dump() const {
    std::string text = "screen:\n";
    for (int row = 1; row <= size_.rows; ++row) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d|", row);
        text += number + rowText(row) + "|\n";
    }
    const CursorState now = cursor();
    text += "cursor at row " + std::to_string(now.row) + ", column " + std::to_string(now.column) +
            (now.visible ? ", shown\n" : ", hidden\n");
    return text;
}

void TerminalSession::resize(TerminalSize size) {
    // Output already waiting was written for the old size and is laid out in it. The emulator has
    // the new size before the kernel tells the program of the change.
    drain();
    size_ = size;
    vterm_set_size(vterm_, size.rows, size.columns);
    winsize window{static_cast<unsigned short>(size.rows), static_cast<unsigned short>(size.columns), 0, 0};
    if (ioctl(master_, TIOCSWINSZ, &window) != 0) fail("ioctl TIOCSWINSZ");
}

void TerminalSession::signal(int number) {
    if (kill(child_, number) != 0) fail("kill");
}

void TerminalSession::closeTerminal() {
    close(master_);
    // The mark by which pump, onReply and the destructor leave the closed descriptor alone.
    master_ = -1;
}

std::optional<Ending> TerminalSession::waitForExit(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        reap(false);
        if (ending_) {
            // The program's last bytes may still wait in the terminal after its end, and tests
            // look at them.
            drain();
            return ending_;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        // An exit does not wake poll, so a silent wait is cut into pieces of at most 20 ms; with 7
        // ms left it is 7.
        pump(std::min(exitCheckInterval, std::chrono::milliseconds(millisecondsUntil(deadline))));
    }
}

termios TerminalSession::mode() const {
    termios now{};
    // Asked of the session's own slave end, which stays open, so the mode can be read after the
    // program has ended.
    if (tcgetattr(slave_, &now) != 0) fail("tcgetattr");
    return now;
}

bool sameMode(const termios& a, const termios& b) {
    // Compared member by member, as padding bytes in the structure need not be equal.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           a.c_line == b.c_line && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string describe(const termios& mode) {
    char text[160];
    std::snprintf(text, sizeof text, "iflag %#o oflag %#o cflag %#o lflag %#o VMIN %d VTIME %d", mode.c_iflag,
                  mode.c_oflag, mode.c_cflag, mode.c_lflag, mode.c_cc[VMIN], mode.c_cc[VTIME]);
    return text;
}

DetachedRun runDetached(const std::string& program, DetachedInput input) {
    int errors[2];
    int feed[2];
    // The copies made by dup2 lose the close-on-exec mark, so the program keeps only 0, 1 and 2.
    // If it inherited the write end of feed, its own input could never end.
    if (pipe2(errors, O_CLOEXEC) != 0 || pipe2(feed, O_CLOEXEC) != 0) fail("pipe");

    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        // No controlling terminal, as under CI.
        setsid();
        const int in = input == DetachedInput::Pipe ? feed[0] : open("/dev/null", O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        // _exit skips the exit handlers and buffered output that the fork copied from the test
        // process.
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(errors[1], 2) < 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // While this process held a write end, the read below would never see the end of the errors.
    close(errors[1]);
    close(feed[0]);

    // The write end of the input pipe stays open until the end: the program
    // must not wait for input that never comes.
    DetachedRun run;
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        pollfd error{errors[0], POLLIN, 0};
        if (poll(&error, 1, millisecondsUntil(deadline)) <= 0) {
            // The loop's end leaves the reaping to awaitEnd, which shares this deadline; a program
            // killed here is reported as ended by signal 9.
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
    run.ending = awaitEnd(child, deadline);
    return run;
}

}  // namespace trellis::e2e
