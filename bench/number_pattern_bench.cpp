#include <benchmark/benchmark.h>

#include "screen/number_pattern.h"

namespace trellis {
namespace {

// The three shapes the reports print most: an income statement row of three
// singles, a balance sheet row of four doubles and a coverage multiple.
void formatIncomeRow(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatPattern("       Sales                 ###,###.#     ###,###.#     ###,###.#",
                                               {660000.0f, 726000.0f, 798600.0f}));
    }
}
BENCHMARK(formatIncomeRow);

void formatBalanceRow(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            formatPattern("  Cash               #,###,###.#  |  #,###,###.#   #,###,###.#   #,###,###.# ",
                          {50000.0, 54276.1015625, 61346.30078125, 69696.3984375}));
    }
}
BENCHMARK(formatBalanceRow);

void formatCoverage(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatPattern("#.#X", {8.9f}));
    }
}
BENCHMARK(formatCoverage);

}  // namespace
}  // namespace trellis
