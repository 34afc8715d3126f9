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

#include "core/hierarchy.h"
#include "core/hooks_headless.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "formats/native/native.h"

namespace {

// A root holding one object of n x n quads, each split into two triangles:
// (n + 1)^2 vertices and 2 n^2 triangles, with texture coordinates.
object_t *make_triangle_grid(int n)
{
    object_t *root = new_world();
    object_t *grid = new_object(OBJECT_POLY);
    object_set_name(grid, "grid");
    object_add_child(root, grid);
    std::vector<vertex_t *> v;
    listitem *vertex_tail = nullptr, *surface_tail = nullptr;
    for (int j = 0; j <= n; j++) {
        for (int i = 0; i <= n; i++) {
            point3_t p = {i * 0.01f, j * 0.01f, ((i * 7 + j * 13) % 17) * 0.001f};
            v.push_back(object_add_new_vertex_tail(grid, &p, &vertex_tail));
        }
    }
    auto at = [&](int i, int j) { return v[(size_t)(j * (n + 1) + i)]; };
    const float step = 1.0f / (float)n;
    for (int j = 0; j < n; j++) {
        for (int i = 0; i < n; i++) {
            const int tri[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
            for (auto &t : tri) {
                surface_t *s = new_surface();
                for (auto &c : t)
                    surface_add_vertex(s, at(i + c[0], j + c[1]), (i + c[0]) * step, (j + c[1]) * step);
                object_add_surface_tail(grid, s, &surface_tail);
            }
        }
    }
    return root;
}

// The writer reports each file on standard output, where the benchmark
// writes its table.
class quiet_stdout {
public:
    quiet_stdout()
    {
        fflush(stdout);
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~quiet_stdout()
    {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};

std::string bench_file(int n)
{
    const char *dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/zorv-native-bench-" + std::to_string(getpid()) + "-" +
           std::to_string(n) + ".zv";
}

long long file_size(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : 0;
}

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
    std::string path = bench_file(n);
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
    std::string path = bench_file(n);
    {
        object_t *root = make_triangle_grid(n);
        quiet_stdout quiet;
        write_zv_object(path.c_str(), root);
        object_delete(root);
    }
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
