// Writing grids of about 100k and 1M triangles with each scene exporter,
// beside the native writer on the same grid: time per triangle should stay
// flat from the small to the large grid.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "bench_models.h"
#include "core/hooks_headless.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "formats/dive/dive_writer.h"
#include "formats/dvs/dvs_writer.h"
#include "formats/massive/massive_writer.h"
#include "formats/native/native.h"
#include "formats/pov/pov_writer.h"
#include "formats/rib/rib_writer.h"
#include "formats/vrml1/vrml1_writer.h"
#include "formats/vrml2/vrml2_writer.h"

namespace {

// Times `write` on a grid of 2 n^2 triangles, written again and again to one file named by size
// and suffix; the first write that returns zero marks the run as failed and ends the loop.
void write_loop(benchmark::State &state, const char *suffix, int (*write)(char *, object_t *))
{
    headless_set_echo(false);
    // The palette is created only while it is empty, so the first benchmark to run fills it and
    // the later ones reuse it.
    if (num_palette == 0)
        create_palette();
    const int n = (int)state.range(0);
    object_t *root = make_triangle_grid(n);
    std::string path = bench_file("scene", n, suffix);
    for (auto _ : state) {
        quiet_stdout quiet;
        if (!write(&path[0], root)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    // At n = 224 this is 100,352 triangles; at n = 708, 1,002,528.
    const double triangles = 2.0 * n * n;
    state.counters["MB"] = (double)file_size(path) / 1e6;
    // An inverted rate: elapsed seconds divided by iterations times triangles, so seconds per
    // triangle, which should match at both sizes.
    state.counters["time/triangle"] = benchmark::Counter((double)state.iterations() * triangles,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    unlink(path.c_str());
    // The side files next to the path are removed too; an unlink of an absent file only returns an
    // error, which is ignored here.
    unlink((path + ".vmf").c_str());
    unlink((path + ".vgf").c_str());
    object_delete(root);
    headless_clear();
}

int native(char *path, object_t *root) { return write_zv_object(path, root); }

void BM_WriteNativeSameGrid(benchmark::State &s) { write_loop(s, ".zv", native); }
void BM_WriteVrml1(benchmark::State &s) { write_loop(s, ".wrl", write_vrml1); }
void BM_WriteVrml2(benchmark::State &s) { write_loop(s, ".wrl", write_vrml2); }
void BM_WritePov(benchmark::State &s) { write_loop(s, ".pov", write_POV); }
void BM_WriteRib(benchmark::State &s) { write_loop(s, ".rib", write_renderman); }
void BM_WriteDive(benchmark::State &s) { write_loop(s, ".vr", write_dive); }
void BM_WriteMassive(benchmark::State &s) { write_loop(s, ".massive", write_massive); }
void BM_WriteDvs(benchmark::State &s) { write_loop(s, ".dvs", write_dvs); }

}  // namespace

// 2 n^2 triangles: about 100k and 1M.
#define SIZES ->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
// With Iterations(1), each size is written once and timed in wall-clock time, so MB and
// time/triangle come from that single write.
BENCHMARK(BM_WriteNativeSameGrid) SIZES;
BENCHMARK(BM_WriteVrml1) SIZES;
BENCHMARK(BM_WriteVrml2) SIZES;
BENCHMARK(BM_WritePov) SIZES;
BENCHMARK(BM_WriteRib) SIZES;
BENCHMARK(BM_WriteDive) SIZES;
BENCHMARK(BM_WriteMassive) SIZES;
BENCHMARK(BM_WriteDvs) SIZES;
