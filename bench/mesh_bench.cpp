// Making an object's drawing arrays, its edge list and its geometry hash, the
// work a view does once after each change of the object's geometry, on
// grids of about 10^5 and 10^6 triangles (no display needed).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_models.h"
#include "core/normals.h"
#include "core/surface.h"
#include "core/vertex_map.h"
#include "view/gl_mesh.h"

namespace {

object_t *grid_of(int n)
{
    static int made = 0;
    static object_t *grid = nullptr;
    if (made != n) {
        if (grid)
            object_delete(grid);
        object_t *root = make_triangle_grid(n);
        grid = static_cast<object_t *>(root->kids->data);
        object_remove_child(root, grid);
        object_delete(root);
        object_calc_normals_force(grid);
        made = n;
    }
    return grid;
}

void set_counts(benchmark::State &state, const object_t *obj)
{
    state.counters["surfaces"] = obj->numsurf;
    state.counters["surfaces/s"] = benchmark::Counter((double)state.iterations() * obj->numsurf,
                                                      benchmark::Counter::kIsRate);
}

void BM_mesh_arrays(benchmark::State &state)
{
    object_t *obj = grid_of((int)state.range(0));
    mesh_arrays a;
    for (auto _ : state) {
        mesh_build_arrays(obj, true, &a);
        benchmark::DoNotOptimize(a.triangles.data());
    }
    set_counts(state, obj);
}
BENCHMARK(BM_mesh_arrays)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond);

void BM_mesh_edges(benchmark::State &state)
{
    object_t *obj = grid_of((int)state.range(0));
    mesh_edges e;
    for (auto _ : state) {
        mesh_build_edges(obj, &e);
        benchmark::DoNotOptimize(e.indices.data());
    }
    set_counts(state, obj);
}
BENCHMARK(BM_mesh_edges)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond);

void BM_mesh_hash(benchmark::State &state)
{
    object_t *obj = grid_of((int)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh_geometry_hashes(obj));
    set_counts(state, obj);
}
BENCHMARK(BM_mesh_hash)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond);

}  // namespace
