// The whole program as a terminal drives it: any bytes, in any reads, with
// pauses and resizes between them, go through the key decoder into the
// program loop. Every frame the program presents is rendered and played on
// libvterm, which must show it exactly; after every key the model must hold
// only what its input fields can; the run ends when the program does or
// when the bytes run out.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include "flow/program.h"
#include "support/model_ranges.h"
#include "support/test_console.h"
#include "terminal/frame_renderer.h"
#include "terminal/key_decoder.h"
#include "viewed_terminal.h"

namespace {

using trellis::KeyCode;
using trellis::KeyDecoder;
using trellis::KeyWait;
using trellis::ProjectionModel;
using trellis::ScreenGrid;
using trellis::TerminalSize;
using trellis::fuzzing::ViewedTerminal;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The sizes a user resizes to: the program's own, larger ones, and now and
// then one too small for it.
constexpr TerminalSize sizes[] = {{24, 80}, {25, 80}, {30, 100}, {23, 80}, {24, 79}, {50, 132}, {25, 81}, {10, 40}};

// A terminal on a script of input. Each step of the input begins with a
// byte: with its top two bits set it is a resize to the size its low three
// bits choose; with only the top bit set, a pause long enough for the
// decoder to give up what it holds; otherwise it is a read of as many of
// the bytes after it as its low six bits say, plus one, a few milliseconds
// after the read before it.
class ScriptedTerminal final : public trellis::Console {
public:
    ScriptedTerminal(const std::uint8_t* data, std::size_t size, const ProjectionModel& model)
        : data_(data), size_(size), model_(model), viewed_(terminal_.size, terminal_.capabilities) {}

    void present(const ScreenGrid& grid) override {
        lastFrame_ = grid;
        show(grid);
    }

    void bell() override {}

    std::optional<KeyCode> readKey(KeyWait wait) override {
        checkModel();
        while (keys_.empty() && wait == KeyWait::Block) {
            if (!takeStep()) throw trellis::testkit::ScriptEnded{};
        }
        if (keys_.empty()) return std::nullopt;
        const KeyCode key = keys_.front();
        keys_.pop_front();
        return key;
    }

    // The closing frame, as the terminal console sends it, then the end.
    [[noreturn]] void endProgram(int status) override {
        if (lastFrame_) {
            ScreenGrid closing = *lastFrame_;
            closing.cursor.shown = true;
            show(closing);
        }
        throw trellis::testkit::ProgramEnded{status};
    }

private:
    void show(const ScreenGrid& grid) {
        if (grid.cursor.row < 1 || grid.cursor.row > trellis::screenRows || grid.cursor.column < 1 ||
            grid.cursor.column > trellis::screenColumns) {
            fail("the cursor left the screen");
        }
        viewed_.play(renderFrame(grid, terminal_));
        viewed_.requireShows(grid);
    }

    void checkModel() const {
        for (const trellis::testkit::ModelRange& range : trellis::testkit::modelRanges) {
            if (!range.holds(range.read(model_))) {
                std::fprintf(stderr, "%s holds %g\n", range.name, static_cast<double>(range.read(model_)));
                std::abort();
            }
        }
    }

    // Acts on the next step; false once the input is used up and the
    // decoder has given up whatever it held.
    bool takeStep() {
        if (at_ == size_) {
            if (!decoder_.deadline()) return false;
            waitOut();
            return true;
        }
        const std::uint8_t step = data_[at_++];
        if ((step & 0xC0) == 0xC0) {
            resize(sizes[step & 7]);
        } else if (step & 0x80) {
            waitOut();
        } else {
            read(std::min<std::size_t>((step & 0x3F) + 1, size_ - at_));
        }
        return true;
    }

    void read(std::size_t count) {
        now_ += std::chrono::milliseconds{3};
        std::vector<KeyCode> keys;
        decoder_.timePassed(now_, keys);
        for (std::size_t index = 0; index < count; ++index) decoder_.feed(data_[at_++], now_, keys);
        keys_.insert(keys_.end(), keys.begin(), keys.end());
    }

    void waitOut() {
        std::vector<KeyCode> keys;
        while (const std::optional<KeyDecoder::Time> deadline = decoder_.deadline()) {
            now_ = *deadline;
            decoder_.timePassed(now_, keys);
        }
        keys_.insert(keys_.end(), keys.begin(), keys.end());
    }

    // As the terminal console takes a resize: nothing on the terminal is
    // known any more, and the last frame is painted afresh.
    void resize(TerminalSize size) {
        viewed_.resize(size);
        forgetTerminal(terminal_, size);
        if (lastFrame_) show(*lastFrame_);
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    const ProjectionModel& model_;
    trellis::TerminalState terminal_;
    ViewedTerminal viewed_;
    KeyDecoder decoder_;
    KeyDecoder::Time now_{};
    std::deque<KeyCode> keys_;
    std::optional<ScreenGrid> lastFrame_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ProjectionModel model;
    ScriptedTerminal terminal(data, size, model);
    trellis::TextScreen screen(terminal);
    trellis::startUp(screen);
    try {
        trellis::runProgram(screen, model);
    } catch (const trellis::testkit::ScriptEnded&) {
    } catch (const trellis::testkit::ProgramEnded& ended) {
        if (ended.status != 0) fail("the program ended with a failure");
    }
    return 0;
}
