// The whole program as a terminal drives it: any bytes, in any reads, with
// pauses and resizes between them, go through the terminal console's own
// key input into the program loop, which decodes them and drops the keys
// that do not count while the terminal is too small. Every frame the program presents is
// rendered and played on libvterm, which must show it exactly; after every
// key the screen shown must be the one a model of the screens written
// apart from the program predicts, on the field it predicts, with the
// report figures of a projection worked out apart; the model must hold
// only what its input fields can, and a key typed while the notice to
// enlarge the terminal stands must change nothing; the run ends when the
// program does, where the screens' model ends too, or when the bytes run
// out.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flow/program.h"
#include "screen_model.h"
#include "support/model_ranges.h"
#include "support/test_console.h"
#include "terminal/console_pieces.h"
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

// What the model's input fields hold, field by field.
std::vector<float> fieldsOf(const ProjectionModel& model) {
    std::vector<float> fields;
    for (const trellis::testkit::ModelRange& range : trellis::testkit::modelRanges) fields.push_back(range.read(model));
    return fields;
}

// A terminal on a script of input, under the terminal console's own
// pieces: its key input decodes the bytes and drops the keys that do not
// count at the size of the moment, and its frame output sends each frame,
// and the last one again on a resize. Each step of the input begins with a
// byte: with its top two bits set it is a resize to the size its low three
// bits choose; with only the top bit set, a pause of its low six bits times
// 16 ms, or, for none, long enough for the decoder to give up what it
// holds; otherwise it is a read of as many of the bytes after it as its low
// six bits say, plus one, a few milliseconds after the read before it.
class ScriptedTerminal final : public trellis::Console {
public:
    ScriptedTerminal(const std::uint8_t* data, std::size_t size, const ProjectionModel& model)
        : data_(data), size_(size), model_(model), output_({}, terminalSize_),
          viewed_(terminalSize_, output_.capabilities()), input_(output_.capabilities().keys) {}

    void present(const ScreenGrid& grid) override {
        lastFrame_ = grid;
        show(output_.present(grid));
    }

    void bell() override {}

    void repaint() override { show(output_.repaint(terminalSize_)); }

    std::optional<KeyCode> readKey(KeyWait wait) override {
        checkModel();
        if (lastFrame_) screens_.check(*lastFrame_, model_);
        while (keys_.empty() && wait == KeyWait::Block) {
            if (!takeStep()) throw trellis::testkit::ScriptEnded{};
        }
        if (keys_.empty()) return std::nullopt;
        const TypedKey typed = keys_.front();
        keys_.pop_front();
        screens_.take(typed.key, model_);
        // Typed where the program cannot be seen, the key must act on
        // nothing the model holds.
        fieldsBeforeUnseenKey_.reset();
        if (!trellis::fitsTheScreens(typed.typedAt)) fieldsBeforeUnseenKey_ = fieldsOf(model_);
        return typed.key;
    }

    // The console sends no frame of its own at the end: the hand-back clears
    // whatever was shown.
    [[noreturn]] void endProgram(int status) override { throw trellis::testkit::ProgramEnded{status}; }

    bool screensEnded() const { return screens_.ended(); }

private:
    // The bytes the console sends, played on the emulator, which must then
    // show the last frame exactly.
    void show(const std::string& bytes) {
        if (!lastFrame_) return;
        const trellis::Cursor& cursor = lastFrame_->cursor;
        if (cursor.row < 1 || cursor.row > trellis::screenRows || cursor.column < 1 ||
            cursor.column > trellis::screenColumns) {
            fail("the cursor left the screen");
        }
        viewed_.play(bytes);
        viewed_.requireShows(*lastFrame_);
    }

    void checkModel() const {
        if (fieldsBeforeUnseenKey_ && *fieldsBeforeUnseenKey_ != fieldsOf(model_)) {
            fail("a key typed while the terminal was too small changed the model");
        }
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
            if (!input_.deadline()) return false;
            waitOut();
            return true;
        }
        const std::uint8_t step = data_[at_++];
        if ((step & 0xC0) == 0xC0) {
            resize(sizes[step & 7]);
        } else if (step & 0x80) {
            pause(step & 0x3F);
        } else {
            read(std::min<std::size_t>((step & 0x3F) + 1, size_ - at_));
        }
        return true;
    }

    void read(std::size_t count) {
        now_ += std::chrono::milliseconds{3};
        input_.timePassed(now_, sizeNow_);
        input_.bytesRead(std::span(data_ + at_, count), now_, sizeNow_);
        at_ += count;
        takeKeys();
    }

    void pause(int sixteenths) {
        if (sixteenths == 0) return waitOut();
        now_ += std::chrono::milliseconds{16} * sixteenths;
        input_.timePassed(now_, sizeNow_);
        takeKeys();
    }

    void waitOut() {
        while (const std::optional<KeyDecoder::Time> deadline = input_.deadline()) {
            now_ = *deadline;
            input_.timePassed(now_, sizeNow_);
        }
        takeKeys();
    }

    // The keys the console passed on, each with the size the terminal had
    // when it came.
    void takeKeys() {
        while (const std::optional<KeyCode> key = input_.takeKey()) keys_.push_back({*key, terminalSize_});
    }

    // As the terminal console takes a resize: the last frame painted afresh.
    void resize(TerminalSize size) {
        viewed_.resize(size);
        terminalSize_ = size;
        repaint();
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    const ProjectionModel& model_;
    TerminalSize terminalSize_{};
    const trellis::KeyInput::SizeNow sizeNow_ = [this] { return terminalSize_; };
    trellis::FrameOutput output_;
    ViewedTerminal viewed_;
    trellis::KeyInput input_;
    KeyDecoder::Time now_{};
    // A key, and the size of the terminal when it was typed.
    struct TypedKey {
        KeyCode key;
        TerminalSize typedAt;
    };
    std::deque<TypedKey> keys_;
    std::optional<ScreenGrid> lastFrame_;
    std::optional<std::vector<float>> fieldsBeforeUnseenKey_;
    trellis::fuzzing::ScreenModel screens_;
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
        if (!terminal.screensEnded()) fail("the program ended where its screens go on");
    }
    return 0;
}
