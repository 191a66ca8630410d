#pragma once

#include <termios.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pty/pseudo_terminal.h"
#include "pty/terminal_keys.h"
#include "pty/vterm_screen.h"

namespace trellis::e2e {

using namespace std::chrono_literals;

// Long enough for a slow sanitizer build on a busy machine; a wait only
// lasts this long when the condition never comes.
inline constexpr std::chrono::milliseconds patience = 20s;

namespace keys = pty::keys;

using pty::CellColours;
using pty::CursorState;
using pty::TerminalSize;

// How the process ended: an exit status, or the signal that killed it.
struct Ending {
    std::optional<int> status;
    std::optional<int> signal;
};

// Who shares the terminal's session with the program: nobody, as with the
// only program of a terminal window, which leads the session itself; or a
// shell with job control, which runs it as its foreground job and can stop
// and continue it; or nobody, in a session of its own that the terminal
// does not belong to, as a program given another terminal's device: no
// hang-up signal tells it that the terminal has gone.
enum class Session { ProgramAlone, UnderShell, NotControlling };

// How the program is started: the window size and beyond. Every member has
// its default, so that a test names only those it sets.
struct StartOptions {
    TerminalSize size{};
    pty::TerminalType type{};
    // What the terminal shows before the program starts, as a shell left it.
    std::string shownBefore{};
    // Standard error to a pipe of its own rather than the terminal.
    bool standardErrorApart = false;
    // Standard input the same terminal opened for writing only, so that
    // reading it fails while the terminal is there and never hangs up.
    bool inputUnreadable = false;
    Session session = Session::ProgramAlone;
    // Arguments and environment variables beyond the terminal type, for a
    // program that runs trellisworth in turn.
    pty::Invocation invocation{};
};

// A program run in a pseudo-terminal, its output shown on an emulated
// screen, as a user at a terminal emulator would see it. Rows and columns
// count from 1. Whatever the test does, the program is killed and reaped
// when the session ends.
class ProgramInTerminal {
public:
    explicit ProgramInTerminal(const std::string& program, const StartOptions& options = {});
    ~ProgramInTerminal();
    ProgramInTerminal(const ProgramInTerminal&) = delete;
    ProgramInTerminal& operator=(const ProgramInTerminal&) = delete;

    // Types the bytes, reading the program's output meanwhile so that
    // neither side blocks on a full buffer.
    void send(std::string_view bytes);
    // Reads the program's output until the condition holds on the screen;
    // false if it did not within the timeout.
    bool waitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = patience);
    bool waitForRow(int row, std::string_view text, std::chrono::milliseconds timeout = patience);
    bool waitForCursor(int row, int column, std::chrono::milliseconds timeout = patience);

    // The whole row, every column, blanks included.
    std::string rowText(int row) const { return screen_.rowText(row); }
    CellColours colours(int row, int column) const { return screen_.colours(row, column); }
    // The cell's colours as sent, by the terminal's own numbers.
    pty::EmulatedCell cell(int row, int column) const { return screen_.cell(row, column); }
    CursorState cursor() const { return screen_.cursor(); }
    int bells() const { return screen_.bells(); }
    TerminalSize size() const { return screen_.size(); }
    // Every row of the screen, for failure messages.
    std::string dump() const;

    // A new window size, told to the program as a real terminal would.
    void resize(TerminalSize size);
    void signal(int number);
    // Hangs up, as when the terminal window is closed.
    void closeTerminal();
    // Reads the output until the program ends; nothing if it is still
    // running at the timeout.
    std::optional<Ending> waitForExit(std::chrono::milliseconds timeout = patience);
    bool running() const { return !ending_; }

    // Every byte the program has written to the terminal so far, and how
    // many there are.
    const std::string& written() const { return written_; }
    std::size_t bytesWritten() const { return bytesWritten_; }
    // What the program wrote to its standard error when it was kept apart,
    // read once the program has ended.
    std::string standardError();

    // The terminal stops taking output, as on XOFF or Scroll Lock, and
    // takes it again.
    void stopOutput();
    void resumeOutput();
    // The terminal stops reading what the program writes, as a window too
    // busy to keep up or a stalled link, so that what the program writes
    // piles up until the system's buffer is full; typing goes on. Reading
    // again takes in everything that piled up.
    void stopReading() { reading_ = false; }
    void resumeReading() { reading_ = true; }
    // Waits until the program has read every byte typed; false if it did
    // not within the timeout.
    bool waitUntilInputTaken(std::chrono::milliseconds timeout = patience);
    // Writes to the terminal as another program in it would, the shell
    // while the program is stopped.
    void showFromElsewhere(std::string_view bytes);
    // Whether what is written next comes in the terminal's own colours.
    bool penIsPlain() const { return screen_.penIsPlain(); }

    // Under a shell: waits until the program has stopped, false if it did
    // not within the timeout; then brings it back to the foreground and
    // continues it, as `fg` does.
    bool waitUntilStopped(std::chrono::milliseconds timeout = patience);
    void bringToForeground();

    // Whether a write to the terminal waits until it is taken (O_NONBLOCK
    // off), as every program started in it after this one expects.
    bool blocks() const;

    // The terminal's mode just before the program started, and now.
    const termios& modeAtStart() const { return modeAtStart_; }
    termios mode() const;

private:
    void answer(std::string_view bytes);
    bool pump(std::chrono::milliseconds timeout);
    void drain();
    void reap(bool wait);
    void readShellReports();

    pty::VtermScreen screen_;
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    // Under a shell: the shell, its reports and its commands; `child_` is
    // then the program, the shell's child.
    pid_t shell_ = -1;
    int shellReports_ = -1;
    int shellCommands_ = -1;
    bool stopped_ = false;
    bool reading_ = true;
    std::optional<Ending> ending_;
    termios modeAtStart_{};
    std::size_t bytesWritten_ = 0;
    std::string written_;
    int standardError_ = -1;
};

// What happens to the program when standard input is no terminal.
struct DetachedRun {
    Ending ending;
    std::string standardError;
};
enum class DetachedInput { DevNull, Pipe };
DetachedRun runDetached(const std::string& program, DetachedInput input);

bool sameMode(const termios& a, const termios& b);
std::string describe(const termios& mode);

}  // namespace trellis::e2e
