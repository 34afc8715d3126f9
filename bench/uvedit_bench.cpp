// The texture-coordinate editor on large selections: a box picking every
// surface of a grid, the same box taking them away again (shift with button
// 3), and a move of all their coordinates as one undo step. Per surface the
// time should stay flat from 10^4 to 10^5 quads.
#include <benchmark/benchmark.h>

#include "bench_models.h"
#include "core/hooks_headless.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/uvmap.h"
#include "view/ui/uvedit.h"

namespace {

// A grid of n x n quads mapped onto the texture, shown in an editor on no
// window whose view takes in the whole texture.
struct editor_on_grid {
    explicit editor_on_grid(int n)
    {
        headless_set_echo(false);
        prefs.undo_levels2 = 10;
        world = new_world();
        object_t *grid = make_grid(n);
        object_add_child(world, grid);
        calc_texture_coors(grid, UVMAP_FRONT);
        selectmode = SELECT_MODE_GROUP;
        uv_editor_follow_selection();
        current_uveditor = editor = new UVEdit();
        editor->reshaped(1000, 1000);
        editor->zoom_factor = 3;
        zv_select_object(grid);
    }
    ~editor_on_grid()
    {
        close_uv_editor();
        clear_all_undos();
        clear_all_redos();
        clear_selection();
        object_delete_nocleanup(world);
        world = new_world();
    }
    UVEdit *editor;
};

void per_surface(benchmark::State &state, int n)
{
    state.counters["ns/surface"] =
        benchmark::Counter((double)state.iterations() * n * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BoxPicksEverySurface(benchmark::State &state)
{
    const int n = (int)state.range(0);
    editor_on_grid e(n);
    for (auto _ : state) {
        e.editor->select(0, 0, 1000, 1000, 0, 0);
        benchmark::DoNotOptimize(e.editor->get_num_selected_surfaces());
    }
    per_surface(state, n);
}

void BM_BoxTakesEverySurfaceAway(benchmark::State &state)
{
    const int n = (int)state.range(0);
    editor_on_grid e(n);
    for (auto _ : state) {
        state.PauseTiming();
        e.editor->select_all();
        state.ResumeTiming();
        e.editor->select(0, 0, 1000, 1000, 0, 1);
    }
    per_surface(state, n);
}

void BM_MoveEveryCoordinate(benchmark::State &state)
{
    const int n = (int)state.range(0);
    editor_on_grid e(n);
    e.editor->select_all();
    for (auto _ : state) {
        e.editor->translate_selection(0.01f, 0);
        UNDO();
    }
    per_surface(state, n);
}

BENCHMARK(BM_BoxPicksEverySurface)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxTakesEverySurfaceAway)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveEveryCoordinate)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

}  // namespace
