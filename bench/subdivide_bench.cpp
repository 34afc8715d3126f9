// One subdivision step (midpoints, face centres, the relaxation and the
// normals) on generated grids of about 10k and 100k quads; the time per
// surface should not grow with the model.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_models.h"
#include "core/object.h"
#include "core/surface.h"
#include "ops/subdivide.h"

static void BM_SubdivideStep(benchmark::State &state)
{
    const int n = (int)state.range(0);
    object_t *grid = make_grid(n);
    for (auto _ : state) {
        object_t *result = zv_object_subdivide(grid);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        object_free(result);
        state.ResumeTiming();
    }
    state.counters["surfaces"] = (double)grid->numsurf;
    // Seconds per input surface: should stay flat from 10k to 100k.
    state.counters["per_surface"] = benchmark::Counter(
        (double)grid->numsurf, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    object_free(grid);
}
BENCHMARK(BM_SubdivideStep)->Arg(100)->Arg(316)->MinWarmUpTime(1.0)->MinTime(3.0)->Unit(benchmark::kMillisecond);
