// The edits on generated models of about 10^5 and 10^6 items: optimize and
// unshare per vertex; delete and duplicate per surface (also after a copy of
// the model was freed); extrude, bevel, divide and triangulate per surface;
// select all in each select mode; undo and redo of an extrude; and, for
// reference, one walk that reads every surface and vertex. The time per
// item should not grow with the model: the table ends with each edit's growth
// from the small model to the large one. Undo is off but where it is
// measured, so each measures the edit itself and not a copy of the model for
// undo.
//
// Each measurement runs in a child process of its own: a model built in a
// heap that earlier models have churned is scattered over it, and walking
// its lists then costs more the longer the run has gone on, whatever the
// size. A fresh heap gives every size the same start.
//
// The two sizes are timed in pairs, one right after the other, and the
// growth is the median of the pairs' ratios: on a shared machine an edit's
// time moves by a third from one minute to the next, and a pair meets the
// machine as it is at one moment. A process also runs its whole edit at one
// of two speeds a third or more apart, whatever its size (a 10^5 duplicate
// takes 15 or 24 ms, nothing between), so a pair's ratio also says which
// speeds met; the table gives beside the median the ratio of the medians
// and that of the fastest of each size. The reference walk's growth is what
// the machine's memory makes of a tenfold model.
//
// Beside the time, each process measures the processor time of the thread
// that ran the edit: an edit that takes much fresh memory waits for it (the
// pools' helpers make it resident, and on a loaded virtual machine the host
// backs it slowly), and the growth of its own work then stays near tenfold
// while its time grows with the load. The table also gives the fresh memory
// each edit took from the system for its records: a tenfold model's fresh
// pages are more often ones the host has not backed yet, which costs a
// millisecond and more per 2 MiB against a tenth of that for pages it has.
//
// Before the edit the processor's caches are emptied of the model, as the
// drawing of the views and the rest of the program do in use between two
// edits; the small model, made just before, would otherwise be read from the
// cache, which no user meets.
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/hooks_headless.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/bevel.h"
#include "ops/clipboard.h"
#include "ops/delete.h"
#include "ops/divide.h"
#include "ops/extrude.h"
#include "ops/optimize.h"
#include "ops/triangulate.h"
#include "ops/vertex_edits.h"

namespace {

// n x n unit quads in the x, y plane; shared: over (n + 1)^2 vertices, else
// each quad over four vertices of its own (which optimize merges).
object_t *make_grid(int n, bool shared)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "grid");
    listitem *vertex_tail = nullptr, *surface_tail = nullptr;
    std::vector<vertex_t *> v;
    auto vertex_at = [&](int x, int y) {
        point3_t p = {(float)x, (float)y, 0.0f};
        return object_add_new_vertex_tail(obj, &p, &vertex_tail);
    };
    if (shared)
        for (int y = 0; y <= n; y++)
            for (int x = 0; x <= n; x++)
                v.push_back(vertex_at(x, y));
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            surface_t *s = new_surface();
            if (shared) {
                const int a = y * (n + 1) + x;
                surface_add_quad_refs(s, v[a], v[a + 1], v[a + n + 2], v[a + n + 1]);
            } else {
                surface_add_quad_refs(s, vertex_at(x, y), vertex_at(x + 1, y), vertex_at(x + 1, y + 1),
                                      vertex_at(x, y + 1));
            }
            object_add_surface_tail(obj, s, &surface_tail);
        }
    return obj;
}

// A world holding only the grid, the selection cleared.
object_t *world_with(object_t *grid)
{
    prefs.undo_levels2 = 0;
    prefs.recalc_normals = 0;
    headless_set_echo(false);
    world = new_world();
    object_add_child(world, grid);
    clear_selection();
    return grid;
}

// Leaves nothing of the model in the processor's caches: writes a buffer
// larger than the last-level cache over them, then writes that back and
// drops it too.
void empty_caches()
{
    const size_t bytes = (size_t)128 << 20;
    char *buffer =
        static_cast<char *>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (buffer == MAP_FAILED)
        return;
    memset(buffer, 1, bytes);
#if defined(__x86_64__)
    for (size_t at = 0; at < bytes; at += 64)
        _mm_clflush(buffer + at);
    _mm_mfence();
#endif
    munmap(buffer, bytes);
}

// What one edit took: seconds, and seconds of processor time of the thread
// that ran it.
struct edit_time {
    double seconds = -1.0;
    double thread_seconds = -1.0;
    long fresh_chunks = 0;  // the pools' chunks the edit took from the system
};

double thread_seconds_now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// What the edit took in a child process that first ran `prepare`; the child
// leaves without releasing the model.
edit_time timed_in_child(const std::function<void()> &prepare, const std::function<void()> &edit)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        prepare();
        empty_caches();
        const long fresh_start = memory_pool_fresh_chunks();
        const double thread_start = thread_seconds_now();
        auto start = std::chrono::steady_clock::now();
        edit();
        edit_time took;
        took.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        took.thread_seconds = thread_seconds_now() - thread_start;
        took.fresh_chunks = memory_pool_fresh_chunks() - fresh_start;
        ssize_t written = write(fds[1], &took, sizeof took);
        _exit(written == (ssize_t)sizeof took ? 0 : 1);
    }
    close(fds[1]);
    edit_time took;
    if (read(fds[0], &took, sizeof took) != (ssize_t)sizeof took)
        took = {};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return took;
}

constexpr long SMALL = 100000, LARGE = 1000000;

// Makes the model of about `items` items ready for the edit.
using prepare_fn = std::function<void(long items)>;

// Each iteration is a pair: the edit on the small model and on the large
// one, in turns the one or the other first. Its time is the large model's;
// the counters hold both and their ratio.
void run(benchmark::State &state, const prepare_fn &prepare, const std::function<void()> &edit)
{
    static int pairs = 0;
    for (auto _ : state) {
        const bool small_first = pairs++ % 2 == 0;
        edit_time small, large;
        for (bool is_small : {small_first, !small_first}) {
            const long items = is_small ? SMALL : LARGE;
            const edit_time took = timed_in_child([&] { prepare(items); }, edit);
            if (took.seconds <= 0.0 || took.thread_seconds <= 0.0) {
                state.SkipWithError("the measuring process failed");
                return;
            }
            (is_small ? small : large) = took;
        }
        state.SetIterationTime(large.seconds);
        state.counters["small_ms"] = small.seconds * 1e3;
        state.counters["large_ms"] = large.seconds * 1e3;
        state.counters["growth"] = large.seconds / small.seconds;
        state.counters["thread_growth"] = large.thread_seconds / small.thread_seconds;
        state.counters["small_fresh_MiB"] = (double)small.fresh_chunks * 2;
        state.counters["large_fresh_MiB"] = (double)large.fresh_chunks * 2;
    }
}

// n with about `items` vertices (or surfaces) in the grid.
int side_for(long items, bool per_quad_vertices)
{
    int n = 1;
    while ((long)(n + 1) * (n + 1) * (per_quad_vertices ? 4 : 1) < items)
        n++;
    return n;
}

}  // namespace

static void BM_OptimizeVertices(benchmark::State &state)
{
    run(
        state,
        [](long items) {
            selectmode = SELECT_MODE_OBJECT;
            zv_select_object(world_with(make_grid(side_for(items, true), false)));
        },
        [] { optimize_selected(); });
}

static void BM_UnshareVertices(benchmark::State &state)
{
    run(
        state,
        [](long items) {
            selectmode = SELECT_MODE_VERTEX;
            zv_select_object(world_with(make_grid(side_for(items, false), true)));
        },
        [] { selected_unshare_vertices(); });
}

namespace {

// A copy of the grid made and freed, as an undone or deleted copy leaves
// the memory of one behind in a running program.
void free_a_copy(object_t *grid) { object_free(object_clone(grid)); }

// Every other quad of a grid of n x n selected in surface mode.
object_t *select_half(int n)
{
    selectmode = SELECT_MODE_SURFACE;
    object_t *grid = world_with(make_grid(n, true));
    listitem *half = nullptr;
    int i = 0;
    for (listitem *p = grid->surfaces; p; p = p->next, i++)
        if (i % 2 == 0)
            list_add_item_head(&half, p->data);
    zv_selection_select_surfacelist(half);
    list_free(&half);
    return grid;
}

// Every other quad deleted in surface mode: the object is replaced by a copy
// of the other half.
void delete_half(benchmark::State &state, bool after_a_copy)
{
    run(
        state,
        [after_a_copy](long items) {
            object_t *grid = select_half(side_for(items, false));
            if (after_a_copy)
                free_a_copy(grid);
        },
        [] { delete_all_selected(); });
}

void duplicate_grid(benchmark::State &state, bool after_a_copy)
{
    run(
        state,
        [after_a_copy](long items) {
            selectmode = SELECT_MODE_GROUP;
            object_t *grid = world_with(make_grid(side_for(items, false), true));
            if (after_a_copy)
                free_a_copy(grid);
            zv_select_object(grid);
        },
        [] {
            const point3_t offset = {0.2f, -0.2f, 0.0f};
            duplicate_selection(&offset);
        });
}

}  // namespace

static void BM_DeleteSurfaces(benchmark::State &state) { delete_half(state, false); }
static void BM_Duplicate(benchmark::State &state) { duplicate_grid(state, false); }
// The same edits where the memory of a model's copy was freed before, as
// after an undo: the pools reuse it instead of asking for fresh pages.
static void BM_DeleteSurfacesAfterAFreedCopy(benchmark::State &state) { delete_half(state, true); }
static void BM_DuplicateAfterAFreedCopy(benchmark::State &state) { duplicate_grid(state, true); }
namespace {

// A grid of shared quads facing +z, every surface selected in surface mode;
// `undo_levels` kept.
object_t *selected_grid(int n, int undo_levels)
{
    selectmode = SELECT_MODE_SURFACE;
    object_t *grid = world_with(make_grid(n, true));
    prefs.undo_levels2 = undo_levels;
    for (listitem *p = grid->surfaces; p; p = p->next)
        static_cast<surface_t *>(p->data)->normal = point3_t{0, 0, 1};
    zv_selection_select_surfacelist(grid->surfaces);
    return grid;
}

void extrude_up() { selected_extrude_dist(0, 0, 1); }

// An edit of a grid of about as many quads as the model's items; `prepare`
// gets the side of the grid.
void per_surface(benchmark::State &state, const std::function<void(int)> &prepare, const std::function<void()> &edit)
{
    run(state, [&](long items) { prepare(side_for(items, false)); }, edit);
}

// A surface edit of every quad of the grid, one undo step.
template <void (*Edit)()> void BM_SurfaceEdit(benchmark::State &state)
{
    per_surface(state, [](int n) { selected_grid(n, 10); }, Edit);
}

object_t *walked_grid = nullptr;
volatile long walk_sink = 0;

// Reads every surface and every vertex of the grid once, in list order: the
// least an edit of every item costs. Its growth is what the machine's
// memory makes of a tenfold model when nothing else grows; the edits'
// growths are read against it.
void walk_grid()
{
    long sum = 0;
    for (listitem *p = walked_grid->surfaces; p; p = p->next)
        sum += static_cast<surface_t *>(p->data)->flags;
    for (listitem *p = walked_grid->vertices; p; p = p->next)
        sum += static_cast<vertex_t *>(p->data)->flags;
    walk_sink = sum;
}

}  // namespace

static void BM_ReferenceWalk(benchmark::State &state)
{
    per_surface(state, [](int n) { walked_grid = world_with(make_grid(n, true)); }, walk_grid);
}

// Select all with nothing selected, in the select mode range(0).
static void BM_SelectAll(benchmark::State &state)
{
    const int mode = (int)state.range(0);
    per_surface(
        state,
        [mode](int n) {
            selectmode = mode;
            world_with(make_grid(n, true));
        },
        select_all);
}

// Undo of an extrude of every quad, and redo of it once undone.
static void BM_UndoExtrude(benchmark::State &state)
{
    per_surface(
        state,
        [](int n) {
            selected_grid(n, 10);
            extrude_up();
        },
        UNDO);
}

static void BM_RedoExtrude(benchmark::State &state)
{
    per_surface(
        state,
        [](int n) {
            selected_grid(n, 10);
            extrude_up();
            UNDO();
        },
        REDO);
}

// Each edit runs RUNS pairs, and the table gives medians: on a shared
// machine the first large process after a pause can take twice as long as
// the next ones, for memory the host has to back again, and one such run
// moves a mean by a fifth.
constexpr int RUNS = 11;

static double fastest(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

static void runs_apart(benchmark::internal::Benchmark *b)
{
    b->UseManualTime()
        ->Iterations(1)
        ->Repetitions(RUNS)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", fastest)
        ->Unit(benchmark::kMillisecond);
}

#define EDIT_BENCHMARK(fn) BENCHMARK(fn)->Apply(runs_apart)
EDIT_BENCHMARK(BM_OptimizeVertices);
EDIT_BENCHMARK(BM_UnshareVertices);
EDIT_BENCHMARK(BM_DeleteSurfaces);
EDIT_BENCHMARK(BM_Duplicate);
EDIT_BENCHMARK(BM_DeleteSurfacesAfterAFreedCopy);
EDIT_BENCHMARK(BM_DuplicateAfterAFreedCopy);
EDIT_BENCHMARK(BM_SurfaceEdit<extrude_up>)->Name("BM_Extrude");
EDIT_BENCHMARK(BM_SurfaceEdit<selected_surfaces_bevel>)->Name("BM_Bevel");
EDIT_BENCHMARK(BM_SurfaceEdit<selected_subdivide_surfaces>)->Name("BM_Divide");
EDIT_BENCHMARK(BM_SurfaceEdit<selected_surface_triangulate>)->Name("BM_Triangulate");
EDIT_BENCHMARK(BM_UndoExtrude);
EDIT_BENCHMARK(BM_RedoExtrude);
EDIT_BENCHMARK(BM_ReferenceWalk);
EDIT_BENCHMARK(BM_SelectAll)
    ->Arg(SELECT_MODE_GROUP)
    ->Arg(SELECT_MODE_OBJECT)
    ->Arg(SELECT_MODE_SURFACE)
    ->Arg(SELECT_MODE_VERTEX);

namespace {

// The table, then for each edit the medians of its times on the two models
// and of the pairs' ratios (the models differ tenfold; the goal is at most
// 12), with the ratio of the medians and that of the fastest beside it.
class growth_reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Aggregate)
                continue;
            const bool median = r.aggregate_name == "median";
            if (!median && r.aggregate_name != "min")
                continue;
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty())
                name += "/" + r.run_name.args;
            auto counter = [&r](const char *key) {
                auto found = r.counters.find(key);
                return found == r.counters.end() ? 0.0 : (double)found->second;
            };
            times &t = (median ? median_times : fastest_times)[name];
            t = {counter("small_ms"), counter("large_ms"), counter("growth"), counter("thread_growth"),
                 counter("small_fresh_MiB"), counter("large_fresh_MiB")};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printf("\ngrowth from the small model to the large one, medians of %d pairs (goal at most 12);\n"
               "then the median growth of the editing thread's processor time, and the fresh memory\n"
               "the edit took from the system for its records on each model:\n",
               RUNS);
        for (const auto &edit : median_times) {
            const times &m = edit.second;
            const times &f = fastest_times[edit.first];
            printf("  %-32s %9.2f ms -> %9.2f ms  %6.1fx   (of the medians %5.1fx, of the fastest %5.1fx)"
                   "  thread %5.1fx  fresh %4.0f -> %5.0f MiB\n",
                   edit.first.c_str(), m.small, m.large, m.growth, m.small > 0 ? m.large / m.small : 0.0,
                   f.small > 0 ? f.large / f.small : 0.0, m.thread_growth, m.small_fresh, m.large_fresh);
        }
    }

  private:
    struct times {
        double small = 0, large = 0, growth = 0, thread_growth = 0, small_fresh = 0, large_fresh = 0;
    };
    std::map<std::string, times> fastest_times, median_times;
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    growth_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
