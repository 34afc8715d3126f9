// Small edits of a big model, end to end, on real views under a private Xvfb:
// an extrude of one surface of a grid of about 10^5 and 10^6 triangles, its
// undo and its redo, a move of one surface and its undo, each with the four
// frames it asks for, beside a real redraw of the four views of the same
// model (the rest pictures off, so that the frames draw) in the same run.
// Then the resident memory: with the model open and drawn in four views,
// per triangle, and over ten cycles of an extrude of every surface and its
// undo. Prints each figure and the ratios at the end.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_models.h"
#include "bench_views.h"
#include "core/changes.h"
#include "core/hooks.h"
#include "core/list.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/world.h"
#include "display/display_views.h"
#include "ops/extrude.h"
#include "ops/transform.h"
#include "view/frame/drag_image.h"
#include "view/frame/draw_cache.h"
#include "view/frame/gl_mesh.h"
#include "view/gl/gl_paced.h"
#include "view/gl/mesh_arrays.h"
#include "view/ui/redraw.h"
#include "view/ui/window.h"

namespace {

const int sizes[] = {224, 708};  // 2 x 224^2 = 100,352 and 2 x 708^2 = 1,002,528 triangles
const int view_w = 480, view_h = 400;

bench_views views{view_w, view_h};
int grid_size = 0;

void set_up_views()
{
    // Every frame draws: no picture at rest is put back.
    rest_pictures_from_surfaces = 1L << 40;
    redraw_requests_reach_views();
}

// The frames the program's redraw requests ask for, drawn.
void frames()
{
    update_test_views();
    finish_all();
}

void empty_world()
{
    empty_bench_world();
    grid_size = 0;
}

// The world holds one grid of n x n quads as triangles, drawn once in every
// view, one surface near its middle selected in surface mode.
bool ready(benchmark::State &state)
{
    if (!views.ready(state, set_up_views))
        return false;
    int n = (int)state.range(0);
    if (grid_size != n) {
        empty_world();
        object_add_child(world, make_shaded_grid(n, views.material));
        grid_size = n;
        view_redraw_all();
        frames();
    }
    selectmode = SELECT_MODE_SURFACE;
    clear_selection();
    clear_all_undos();
    clear_all_redos();
    listitem *one = nullptr;
    list_add_item(&one, list_get_item(the_grid()->surfaces, the_grid()->numsurf / 2 + n));
    selection_select_surfaces(one);
    list_free(&one);
    view_redraw_all();
    frames();
    state.counters["triangles"] = the_grid()->numsurf;
    return true;
}

void BM_four_views_redraw(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        view_redraw_all();
        frames();
    }
}
BENCHMARK(BM_four_views_redraw)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void extrude_one() { selected_extrude_dist(0, 0, 0.01f); }

// Per iteration, how many times the mesh was made again whole and how many
// times only the part an edit changed went to GL (untimed steps included).
struct mesh_sends {
    benchmark::State &state;
    unsigned long rebuilds = gl_mesh_rebuilds, parts = gl_mesh_part_updates;
    explicit mesh_sends(benchmark::State &s) : state(s) {}
    ~mesh_sends()
    {
        const double n = state.iterations() > 0 ? (double)state.iterations() : 1.0;
        state.counters["rebuilds"] = (double)(gl_mesh_rebuilds - rebuilds) / n;
        state.counters["part_updates"] = (double)(gl_mesh_part_updates - parts) / n;
    }
};

void BM_extrude_one_surface(benchmark::State &state)
{
    if (!ready(state))
        return;
    mesh_sends sends(state);
    for (auto _ : state) {
        extrude_one();
        frames();
        state.PauseTiming();
        UNDO();
        frames();
        clear_all_redos();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_extrude_one_surface)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_undo_extrude(benchmark::State &state)
{
    if (!ready(state))
        return;
    mesh_sends sends(state);
    for (auto _ : state) {
        state.PauseTiming();
        extrude_one();
        frames();
        state.ResumeTiming();
        UNDO();
        frames();
        state.PauseTiming();
        clear_all_redos();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_undo_extrude)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_redo_extrude(benchmark::State &state)
{
    if (!ready(state))
        return;
    mesh_sends sends(state);
    extrude_one();
    frames();
    for (auto _ : state) {
        state.PauseTiming();
        UNDO();
        frames();
        state.ResumeTiming();
        REDO();
        frames();
    }
    UNDO();
    frames();
}
BENCHMARK(BM_redo_extrude)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_move_one_surface(benchmark::State &state)
{
    if (!ready(state))
        return;
    mesh_sends sends(state);
    point3_t d = {0.001f, 0, 0.002f};
    for (auto _ : state) {
        selected_translate(&d);
        frames();
        state.PauseTiming();
        clear_all_undos();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_move_one_surface)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_undo_move(benchmark::State &state)
{
    if (!ready(state))
        return;
    mesh_sends sends(state);
    point3_t d = {0.001f, 0, 0.002f};
    for (auto _ : state) {
        state.PauseTiming();
        selected_translate(&d);
        frames();
        state.ResumeTiming();
        UNDO();
        frames();
        state.PauseTiming();
        clear_all_redos();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_undo_move)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// ---- resident memory ----

// As the program holds it: what the system allocator keeps free counts.
double resident_mb()
{
    long pages = 0, resident = 0;
    if (FILE *f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (double)sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

std::map<std::string, double> memory;

// What the kinds of memory hold at a moment, in MB: the model's pools
// (chunks of 2 MiB holding records, those kept empty for the next records,
// and those made ready ahead), the scratch blocks that are mappings of their
// own, and the system allocator's blocks in use (the arrays the meshes keep,
// the spare drawing arrays, the GL driver's buffer storage and its own) and
// what it holds free.
// The resident kB of /proc/self/smaps_rollup's field `name`.
double rollup_kb(const char *name) { return proc_field_kb("/proc/self/smaps_rollup", name); }

// The system allocator's arenas beside the main one (the driver's
// rasterizer threads allocate in arenas of their own): their count, and
// the bytes they hold in use and free, from malloc_info's report.
struct other_arenas {
    int count = 0;
    double held = 0, free = 0;
};

other_arenas arenas_beside_main()
{
    other_arenas o;
    char *text = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&text, &size);
    if (!f)
        return o;
    malloc_info(0, f);
    fclose(f);
    // Each arena is a <heap nr="N"> element; the first is the main arena.
    // Within it, <system type="current" size=.../> is what it holds from
    // the system and <total type="fast"|"rest" ... size=.../> what is free.
    for (const char *at = text; (at = strstr(at, "<heap nr=\"")) != nullptr;) {
        const int nr = atoi(at + 10);
        const char *end = strstr(at, "</heap>");
        if (!end)
            break;
        if (nr > 0) {
            o.count++;
            for (const char *t = at; (t = strstr(t, "<total type=\"")) && t < end; t++)
                if (const char *sz = strstr(t, "size=\""); sz && sz < end)
                    o.free += atof(sz + 6);
            if (const char *cur = strstr(at, "<system type=\"current\" size=\""); cur && cur < end)
                o.held += atof(cur + 29);
        }
        at = end;
    }
    free(text);
    return o;
}

void record_kinds(const std::string &at)
{
    struct mallinfo2 mi = mallinfo2();
    memory["resident MB" + at] = resident_mb();
    memory["anonymous MB" + at] = rollup_kb("Anonymous") / 1024;
    memory["file MB" + at] = (rollup_kb("Rss") - rollup_kb("Anonymous")) / 1024;
    const other_arenas others = arenas_beside_main();
    memory["arenas" + at] = others.count;
    memory["arenas MB" + at] = others.held / 1048576.0;
    memory["arenas free MB" + at] = others.free / 1048576.0;
    memory["pools MB" + at] = 2.0 * memory_pool_chunks();
    memory["pools kept MB" + at] = 2.0 * memory_pool_kept_chunks();
    memory["pools ready MB" + at] = 2.0 * memory_pool_ready_chunks();
    memory["scratch MB" + at] = memory_scratch_mapped_bytes() / 1048576.0;
    memory["malloc MB" + at] = (mi.uordblks + mi.hblkhd) / 1048576.0;
    memory["malloc free MB" + at] = mi.fordblks / 1048576.0;
}

// The resident size the model adds once open, and once drawn in four views,
// per triangle; then ten cycles of an extrude of every surface, its frames,
// its undo and its frames, each cycle's resident size against the first's.
void BM_resident_memory(benchmark::State &state)
{
    if (!views.ready(state, set_up_views))
        return;
    int n = (int)state.range(0);
    for (auto _ : state) {
        // A small model drawn first: what the driver makes once per view
        // (its compiled shaders, its tiles) is not the model's.
        empty_world();
        object_add_child(world, make_shaded_grid(8, views.material));
        view_redraw_all();
        frames();
        empty_world();
        frames();
        const std::string a = "/" + std::to_string(n);
        record_kinds(" empty" + a);
        double empty = resident_mb();
        object_add_child(world, make_shaded_grid(n, views.material));
        grid_size = n;
        // As the end of a file's import does.
        memory_pools_release_tails();
        double open = resident_mb();
        const double triangles = the_grid()->numsurf;
        double before = open;
        for (int view : {3, 0, 1, 2}) {
            view_redraw(view);
            frames();
            double after = resident_mb();
            memory["view " + std::to_string(view) + " B/tri" + a] = (after - before) * 1048576 / triangles;
            before = after;
        }
        double drawn = resident_mb();
        record_kinds(" drawn" + a);
        memory["model B/tri" + a] = (open - empty) * 1048576 / triangles;
        memory["drawn B/tri" + a] = (drawn - empty) * 1048576 / triangles;
        // Settled: the spare drawing arrays kept for an edit's rebuild go a
        // few seconds after the last build.
        usleep(3200 * 1000);
        frames();
        record_kinds(" settled" + a);
        memory["settled B/tri" + a] = (resident_mb() - empty) * 1048576 / triangles;
        selectmode = SELECT_MODE_SURFACE;
        prefs.undo_levels2 = 1;
        double first = 0, last = 0;
        for (int cycle = 0; cycle < 10; cycle++) {
            select_all();
            selected_extrude_dist(0, 0, 0.01f);
            frames();
            UNDO();
            frames();
            clear_all_redos();
            // As the end of the command that clears them does.
            model_changes_settle();
            last = resident_mb();
            if (cycle == 0)
                first = last;
            if (cycle == 0 || cycle == 9)
                record_kinds(cycle == 0 ? " first" + a : " tenth" + a);
        }
        memory["first cycle MB" + a] = first;
        memory["tenth cycle MB" + a] = last;
        // What the GL buffers and the arrays a mesh keeps beside them take,
        // by the sizes of the arrays they are made from.
        {
            mesh_arrays made;
            mesh_build_arrays(the_grid(), prefs.triangulate_quads != 0, &made);
            auto bytes = [](const auto &v) { return (double)v.size() * sizeof(v[0]); };
            memory["gl B/tri" + a] = (bytes(made.positions) + bytes(made.corners) + bytes(made.triangles) +
                                      bytes(made.position_indices) + bytes(made.edges.indices) +
                                      bytes(made.edges.border)) / triangles;
            memory["mesh kept B/tri" + a] = (bytes(made.positions) + bytes(made.corner_vertex) + bytes(made.rings) +
                                             bytes(made.chunks) + bytes(made.steps) + bytes(made.edges.runs) +
                                             bytes(made.edges.chunk_first) + bytes(made.edges.border_chunk_first)) /
                                            triangles;
        }
        empty_world();
    }
}
BENCHMARK(BM_resident_memory)->Arg(sizes[0])->Arg(sizes[1])->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

class ratio_reporter : public fastest_reporter {
  public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printf("\nfastest of each, in ms, and the ratios to a four-view redraw (goal at most 1.3):\n");
        for (int n : sizes) {
            std::string a = "/" + std::to_string(n);
            double four = ms["BM_four_views_redraw" + a];
            printf("  %d triangles: four views %.1f\n", 2 * n * n, four);
            const char *names[][2] = {{"BM_extrude_one_surface", "extrude"}, {"BM_undo_extrude", "undo of it"},
                                      {"BM_redo_extrude", "redo of it"}, {"BM_move_one_surface", "move"},
                                      {"BM_undo_move", "undo of it"}};
            for (auto &name : names)
                if (ms.count(name[0] + a) && four > 0)
                    printf("    %-12s %8.1f  %.2f\n", name[1], ms[name[0] + a], ms[name[0] + a] / four);
            if (memory.count("drawn B/tri" + a))
                printf("    resident: model %.0f B/triangle, drawn in four views %.0f B/triangle, settled %.0f (goal at "
                       "most 400); after ten cycles of extrude-all + undo %.0f MB, %.2fx the first cycle's %.0f MB "
                       "(goal at most 1.1)\n",
                       memory["model B/tri" + a], memory["drawn B/tri" + a], memory["settled B/tri" + a],
                       memory["tenth cycle MB" + a],
                       memory["tenth cycle MB" + a] / memory["first cycle MB" + a], memory["first cycle MB" + a]);
            const double triangles = 2.0 * n * n;
            for (const char *at : {" drawn", " settled", " first", " tenth"}) {
                const std::string k = at + a;
                if (!memory.count("pools MB" + k))
                    continue;
                // Above what the same kind held with the world empty.
                auto per = [&](const char *kind) {
                    return (memory[kind + k] - memory[kind + (" empty" + a)]) * 1048576 / triangles;
                };
                printf("    %s: resident %.0f MB; B/triangle above the empty world's: pools' records %.0f, kept empty %.0f, ready ahead %.0f; "
                       "scratch mappings %.0f; system allocator in use %.0f, free held %.0f\n",
                       strcmp(at, " drawn") == 0     ? "drawn in four views"
                       : strcmp(at, " settled") == 0 ? "settled"
                       : strcmp(at, " first") == 0   ? "after the first cycle"
                                                     : "after the tenth cycle",
                       memory["resident MB" + k], per("pools MB"), per("pools kept MB"), per("pools ready MB"),
                       per("scratch MB"), per("malloc MB"), per("malloc free MB"));
                printf("      anonymous %.0f, file-backed %.0f; %.0f arenas beside the main one hold %.0f MB from "
                       "the system, %.0f MB of it free\n",
                       per("anonymous MB"), per("file MB"), memory["arenas" + k], memory["arenas MB" + k],
                       memory["arenas free MB" + k]);
            }
            if (memory.count("gl B/tri" + a))
                printf("    by the sizes of the arrays, B/triangle: GL buffers %.0f, arrays a mesh keeps beside them "
                       "%.0f\n",
                       memory["gl B/tri" + a], memory["mesh kept B/tri" + a]);
            if (memory.count("drawn B/tri" + a))
                printf("    B/triangle each view's first frame adds: 3D %.0f, front %.0f, side %.0f, top %.0f\n",
                       memory["view 3 B/tri" + a], memory["view 0 B/tri" + a], memory["view 1 B/tri" + a],
                       memory["view 2 B/tri" + a]);
        }
    }
};

}  // namespace

// BENCH_DRAW_PIECE=n draws in pieces of n indices (0: in one call), and
// BENCH_DRAW_PENDING=n leaves n pieces not waited for, to compare runs.
int main(int argc, char **argv)
{
    if (const char *piece = getenv("BENCH_DRAW_PIECE"))
        gl_paced_piece = atol(piece);
    if (const char *pending = getenv("BENCH_DRAW_PENDING"))
        gl_paced_pending = atoi(pending);
    return run_benchmarks<ratio_reporter>(argc, argv);
}
