#include <benchmark/benchmark.h>

#include "model/projection.h"
#include "support/projection_inputs.h"

namespace trellis {
namespace {

// Projecting again overwrites every projected cell from the same inputs, so
// the one model serves every iteration.
void projectWorkedExample(benchmark::State& state) {
    ProjectionModel model = support::workedExample();
    for (auto _ : state) {
        projectThreeYears(model);
        benchmark::DoNotOptimize(model);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(projectWorkedExample);

}  // namespace
}  // namespace trellis
