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

// The assumptions screen of the worked example, and the income statement
// that follows it.
struct WorkedFrames {
    ScreenGrid assumptions;
    ScreenGrid incomeStatement;

    WorkedFrames() {
        ProjectionModel model = support::workedExample();
        projectThreeYears(model);
        assumptions = firstFrameOf([&model](TextScreen& screen) { AssumptionsScreen(screen, model).run(); });
        incomeStatement = firstFrameOf([&model](TextScreen& screen) { showIncomeStatement(screen, model); });
    }
};

const WorkedFrames& workedFrames() {
    static const WorkedFrames frames;
    return frames;
}

TerminalState showing(const ScreenGrid& frame) {
    TerminalState terminal;
    terminal.size = {25, 80};
    renderFrame(frame, terminal);
    return terminal;
}

// The renderer's time to bring the terminal from the assumptions screen to
// `after`, the program's part of a key's latency.
void renderChange(benchmark::State& state, const ScreenGrid& after) {
    const ScreenGrid& before = workedFrames().assumptions;
    const TerminalState terminal = showing(before);
    for (auto _ : state) {
        TerminalState shown = terminal;
        benchmark::DoNotOptimize(renderFrame(after, shown));
    }
    int changed = 0;
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) changed += after.at(row, column) != before.at(row, column);
    }
    state.counters["cells"] = changed;
}

// One digit typed into a field.
void renderOneDigit(benchmark::State& state) {
    ScreenGrid after = workedFrames().assumptions;
    after.at(4, 30).character = '7';
    renderChange(state, after);
}
BENCHMARK(renderOneDigit);

// A whole field's value typed anew: every cell of the first field in the
// field's colours.
void renderField(benchmark::State& state) {
    ScreenGrid after = workedFrames().assumptions;
    const Cell field{' ', colour::Black, colour::LightGrey};
    for (int row = 2; row < 24; ++row) {
        bool found = false;
        for (int column = 1; column <= screenColumns; ++column) {
            Cell& cell = after.at(row, column);
            if (cell.foreground != field.foreground || cell.background != field.background) continue;
            cell.character = cell.character == '9' ? '8' : '9';
            found = true;
        }
        if (found) break;
    }
    renderChange(state, after);
}
BENCHMARK(renderField);

// Rows of the income statement over the assumptions screen, from row 4.
void renderRows(benchmark::State& state) {
    ScreenGrid after = workedFrames().assumptions;
    const int rows = static_cast<int>(state.range(0));
    for (int row = 4; row < 4 + rows; ++row) after.cells[row - 1] = workedFrames().incomeStatement.cells[row - 1];
    renderChange(state, after);
}
BENCHMARK(renderRows)->Arg(1)->Arg(6)->Arg(12);

// A report replacing an input screen.
void renderScreenChange(benchmark::State& state) { renderChange(state, workedFrames().incomeStatement); }
BENCHMARK(renderScreenChange);

// A report painted whole onto a terminal that was resized, and so shows
// nothing known.
void renderRepaintAfterResize(benchmark::State& state) {
    TerminalState terminal = showing(workedFrames().assumptions);
    forgetTerminal(terminal, {25, 80});
    for (auto _ : state) {
        TerminalState shown = terminal;
        benchmark::DoNotOptimize(renderFrame(workedFrames().incomeStatement, shown));
    }
}
BENCHMARK(renderRepaintAfterResize);

}  // namespace
}  // namespace trellis
