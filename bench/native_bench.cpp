// Native model file throughput on a generated grid of triangles (about 100k
// and 1M): writing it and reading it back, in megabytes and vertices per
// second. Equal rates at both sizes show that both directions are linear.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_models.h"
#include "core/hooks_headless.h"
#include "core/prefs.h"
#include "formats/native/native.h"

namespace {

void set_rates(benchmark::State &state, long long bytes, int vertices)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["vertices/s"] =
        benchmark::Counter((double)state.iterations() * vertices, benchmark::Counter::kIsRate);
    state.counters["MB"] = (double)bytes / 1e6;
    state.counters["triangles"] = (double)state.range(0) * state.range(0) * 2;
}

void prepare()
{
    headless_set_echo(false);
    prefs.default_crease_angle = default_prefs.default_crease_angle;
    prefs.subdivision_max_polys = default_prefs.subdivision_max_polys;
}

void BM_NativeWrite(benchmark::State &state)
{
    prepare();
    const int n = (int)state.range(0);
    object_t *root = make_triangle_grid(n);
    std::string path = bench_file("native", n, ".zv");
    for (auto _ : state) {
        quiet_stdout quiet;
        if (!write_zv_object(path.c_str(), root))
            state.SkipWithError("write failed");
        headless_clear();
    }
    set_rates(state, file_size(path), (n + 1) * (n + 1));
    unlink(path.c_str());
    object_delete(root);
}

void BM_NativeRead(benchmark::State &state)
{
    prepare();
    const int n = (int)state.range(0);
    std::string path = write_grid_file("native", n, ".zv",
                                       [](const std::string &p, object_t *root) { write_zv_object(p.c_str(), root); });
    for (auto _ : state) {
        object_t *root = readfile_zv2(path.c_str());
        if (!root) {
            state.SkipWithError("read failed");
            break;
        }
        state.PauseTiming();
        object_delete(root);
        headless_clear();
        state.ResumeTiming();
    }
    set_rates(state, file_size(path), (n + 1) * (n + 1));
    unlink(path.c_str());
}

}  // namespace

// 2 n^2 triangles: about 100k and 1M. Wall-clock time, since writing
// includes the flush to disk; a few iterations at the larger size, so that
// the first touch of fresh memory does not dominate.
BENCHMARK(BM_NativeWrite)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_NativeRead)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
