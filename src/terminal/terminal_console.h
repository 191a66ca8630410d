#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console.h"
#include "terminal/console_pieces.h"

namespace trellis {

// The console of a real terminal on standard input and output: frames go
// out as the few bytes that change the picture, keys come in through the
// key decoder, and the terminal gets its own settings back however the
// program ends.
class TerminalConsole final : public Console {
public:
    // The console, or, in one line for standard error, why there is none.
    struct Opening {
        std::unique_ptr<TerminalConsole> console;
        std::string refusal;
    };

    // Takes over the terminal; no console when standard input or output is
    // no terminal, or the terminal cannot place the cursor, and then the
    // terminal is left untouched.
    static Opening open();

    void present(const ScreenGrid& grid) override;
    void bell() override;
    void repaint() override;
    std::optional<KeyCode> readKey(KeyWait wait) override;
    [[noreturn]] void endProgram(int status) override;

private:
    TerminalConsole(int signalWatch, TerminalCapabilities capabilities);

    // Waits up to `timeout` (-1: for ever) for bytes or a signal and acts
    // on what came.
    void gatherInput(int timeoutMilliseconds);
    void readTerminal();
    int keyWaitMilliseconds() const;
    void actOnSignals();
    void send(std::string_view bytes);
    // Waits until the terminal takes output again or a signal comes; says
    // whether the program was stopped meanwhile, the terminal given back.
    enum class Waited { ForRoom, Suspended };
    Waited awaitRoom();
    // Gives the terminal back and stops the process until it is continued.
    void suspend();
    // The signals held back while output waited, then those noted since.
    std::vector<int> takeNotedSignals();
    void giveTerminalBack(std::string before);
    // Gives the terminal back and leaves the process to `signal`'s own action.
    [[noreturn]] void dieBy(int signal);
    // The terminal ended or failed while being read, written or waited
    // for, with `error` (0 when its input ended).
    [[noreturn]] void terminalLost(int error);

    int signalWatch_;
    FrameOutput output_;
    // What the frames presented since the last wait for a key bring. It
    // goes out just before the next wait, or with the closing bytes at the
    // end, so that a frame and whatever follows it before a key is one
    // write to the terminal.
    std::string unsent_;
    std::string bells_;
    // Signals noted while output waited, that do not end the program.
    std::vector<int> heldSignals_;
    KeyInput input_;
};

}  // namespace trellis
