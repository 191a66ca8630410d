#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

#include "entry/assumptions_screen.h"
#include "model/projection.h"
#include "reports/income_statement.h"
#include "screen/text_screen.h"
#include "support/projection_inputs.h"
#include "terminal/frame_renderer.h"

namespace trellis {
namespace {

// Keeps the first frame a screen presents and stops the screen there.
class FirstFrameConsole final : public Console {
public:
    struct Taken {};

    void present(const ScreenGrid& grid) override { frame = grid; }
    void bell() override {}
    void repaint() override {}
    std::optional<KeyCode> readKey(KeyWait) override { throw Taken{}; }
    [[noreturn]] void endProgram(int) override { throw Taken{}; }

    ScreenGrid frame;
};

ScreenGrid firstFrameOf(const std::function<void(TextScreen&)>& drawing) {
    FirstFrameConsole console;
    TextScreen screen(console);
    try {
        drawing(screen);
    } catch (const FirstFrameConsole::Taken&) {
    }
    return console.frame;
}

ScreenGrid assumptionsFrame(ProjectionModel& model) {
    return firstFrameOf([&model](TextScreen& screen) { AssumptionsScreen(screen, model).run(); });
}

ScreenGrid incomeStatementFrame(ProjectionModel& model) {
    return firstFrameOf([&model](TextScreen& screen) { showIncomeStatement(screen, model); });
}

TerminalState showing(const ScreenGrid& frame) {
    TerminalState terminal;
    terminal.size = {25, 80};
    renderFrame(frame, terminal);
    return terminal;
}

// The program's part of a key's latency when the key changes the screen:
// the assumptions screen gives way to the income statement.
void renderScreenChange(benchmark::State& state) {
    ProjectionModel model = support::workedExample();
    projectThreeYears(model);
    const ScreenGrid before = assumptionsFrame(model);
    const ScreenGrid after = incomeStatementFrame(model);
    const TerminalState terminal = showing(before);
    for (auto _ : state) {
        TerminalState shown = terminal;
        benchmark::DoNotOptimize(renderFrame(after, shown));
    }
}
BENCHMARK(renderScreenChange);

// ... and when it types one digit into a field.
void renderOneDigit(benchmark::State& state) {
    ProjectionModel model = support::workedExample();
    const ScreenGrid before = assumptionsFrame(model);
    ScreenGrid after = before;
    after.at(4, 30).character = '7';
    const TerminalState terminal = showing(before);
    for (auto _ : state) {
        TerminalState shown = terminal;
        benchmark::DoNotOptimize(renderFrame(after, shown));
    }
}
BENCHMARK(renderOneDigit);

}  // namespace
}  // namespace trellis
