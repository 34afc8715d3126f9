// Reading 3D Studio files of about 100k and 1M triangles (a generated grid,
// written by the program's own 3DS writer as meshes of at most 65,535
// faces), beside the native reader on the same grid: time per triangle
// should stay flat from the small to the large file, and near the native
// reader's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "bench_models.h"
#include "core/hooks_headless.h"
#include "formats/native/native.h"
#include "core/world.h"
#include "formats/3ds/format_3ds.h"
#include "core/prefs.h"

namespace {

void prepare()
{
    headless_set_echo(false);
    prefs.default_crease_angle = default_prefs.default_crease_angle;
    prefs.subdivision_max_polys = default_prefs.subdivision_max_polys;
    prefs.swap_3ds_yz = default_prefs.swap_3ds_yz;
    prefs.optimize_3ds_import = default_prefs.optimize_3ds_import;
}

void set_rates(benchmark::State &state)
{
    const double triangles = 2.0 * (double)state.range(0) * (double)state.range(0);
    state.counters["triangles"] = triangles;
    state.counters["triangles/s"] = benchmark::Counter((double)state.iterations() * triangles,
                                                       benchmark::Counter::kIsRate);
    state.counters["time/triangle"] = benchmark::Counter((double)state.iterations() * triangles,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Reads `path` with `read` again and again; the tree is freed outside the
// timing.
template <typename R>
void read_loop(benchmark::State &state, std::string path, R read)
{
    for (auto _ : state) {
        object_t *root = read(path);
        if (!root) {
            state.SkipWithError("read failed");
            break;
        }
        state.PauseTiming();
        object_delete(root);
        headless_clear();
        state.ResumeTiming();
    }
    set_rates(state);
    unlink(path.c_str());
}

void BM_Read3ds(benchmark::State &state)
{
    prepare();
    const int n = (int)state.range(0);
    std::string path = write_grid_file("3ds", n, ".3ds", [](std::string p, object_t *root) { write_3ds(&p[0], root); });
    read_loop(state, path, [](std::string &p) {
        quiet_stdout quiet;
        return zv_import_3ds(&p[0]);
    });
}

void BM_ReadNativeSameGrid(benchmark::State &state)
{
    prepare();
    const int n = (int)state.range(0);
    std::string path = write_grid_file("3ds-native", n, ".zv",
                                       [](const std::string &p, object_t *root) { write_zv_object(p.c_str(), root); });
    read_loop(state, path, [](std::string &p) { return readfile_zv2(p.c_str()); });
}

}  // namespace

// 2 n^2 triangles: about 100k and 1M.
BENCHMARK(BM_Read3ds)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_ReadNativeSameGrid)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
