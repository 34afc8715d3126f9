// Memory that undo history costs on a big model: a wavy mesh of a million
// triangles in the world, then
//  - thirty select-all / unselect-all steps in surface mode, each a record
//    keeping the selection it replaced; the resident memory they add is
//    given beside that of a list cell per selected surface per full
//    selection, which is what such a record would hold as a plain list;
//  - a whole-model record taken twice in a row; the peak resident memory is
//    given as a multiple of the model's, beside the peak of taking the second
//    copy while the first is still held.
// Each runs once; the figures are the counters in MB and ratios.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_models.h"
#include "core/hooks_headless.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/undo_records.h"
#include "core/world.h"
#include "core/world_copy.h"
#include "ops/primitives.h"

namespace {

// A field of /proc/self/status, in MB.
double status_mb(const char *field) { return proc_status_kb(field) / 1024.0; }

double resident_mb()
{
    malloc_trim(0);
    return status_mb("VmRSS");
}

void reset_peak()
{
    if (FILE *f = fopen("/proc/self/clear_refs", "w")) {
        fputs("5", f);
        fclose(f);
    }
}

// A fresh world holding a mesh of 1000 x 500 cells of two triangles each,
// its heights following a wave; answers the resident memory it added.
double load_model()
{
    clear_all_undos();
    clear_all_redos();
    if (world)
        object_delete(world);
    world = new_world();
    headless_set_echo(false);
    const double before = resident_mb();
    prefs.meshx = 1000;
    prefs.meshy = 500;
    prefs.mesh_triangles = 1;
    point3_t a = {0, 0, 0}, b = {100, 50, 0};
    object_t *mesh = add_mesh(0, &a, &b);
    for (listitem *p = mesh->vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        v->z = std::sin(v->x * 0.7f) * std::cos(v->y * 0.3f);
    }
    object_calc_normals_force(mesh);
    object_add_child(world, mesh);
    headless_clear();
    return resident_mb() - before;
}

void drop_model()
{
    clear_all_undos();
    clear_all_redos();
    object_delete(world);
    world = new_world();
    headless_clear();
    malloc_trim(0);
}

// Loads and drops the model once, so that what the normal refresh keeps
// from call to call is in place before anything is measured.
void warm_up()
{
    static bool done = false;
    if (!done) {
        load_model();
        drop_model();
        done = true;
    }
}

void BM_SelectAllHistory(benchmark::State &state)
{
    for (auto _ : state) {
        warm_up();
        const double model = load_model();
        selectmode = SELECT_MODE_SURFACE;
        clear_selection();

        double start = resident_mb();
        const auto began = std::chrono::steady_clock::now();
        for (int step = 0; step < 30; step++) {
            if (step % 2 == 0)
                select_all();
            else
                selection_alter(nullptr, 0, 0);
            headless_clear();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const double growth = resident_mb() - start;

        // The same fifteen full selections kept as lists of their surfaces.
        select_all();
        start = resident_mb();
        std::vector<listitem *> lists;
        for (int step = 0; step < 15; step++)
            lists.push_back(zv_selection_get_surfaces());
        const double list_growth = resident_mb() - start;
        for (listitem *&l : lists)
            list_free(&l);

        state.counters["model_MB"] = model;
        state.counters["ms_per_step"] = seconds * 1000.0 / 30;
        state.counters["growth_MB"] = growth;
        state.counters["growth_of_model_%"] = 100.0 * growth / model;
        state.counters["as_lists_MB"] = list_growth;
        state.counters["lists_over_records"] = list_growth / (growth > 0.01 ? growth : 0.01);
        selectmode = SELECT_MODE_GROUP;
        drop_model();
    }
}
BENCHMARK(BM_SelectAllHistory)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WholeModelRecordTwice(benchmark::State &state)
{
    for (auto _ : state) {
        warm_up();
        const double base = resident_mb();
        const double model = load_model();

        reset_peak();
        add_undoable_all("first");
        add_undoable_all("second");
        const double peak = status_mb("VmHWM") - base;

        // Taking the second copy while the first is still held.
        clear_all_undos();
        resident_mb();
        reset_peak();
        object_t *first = object_copy_faithful(world, nullptr);
        object_t *second = object_copy_faithful(world, nullptr);
        const double held_peak = status_mb("VmHWM") - base;
        object_free(first);
        object_free(second);

        state.counters["model_MB"] = model;
        state.counters["peak_per_model"] = peak / model;
        state.counters["held_peak_per_model"] = held_peak / model;
        drop_model();
    }
}
BENCHMARK(BM_WholeModelRecordTwice)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
