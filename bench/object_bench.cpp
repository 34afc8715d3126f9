// Object-tree throughput on a generated grid of N x N quads: building it with
// exact-point reuse, cloning it, deleting half its vertices in one call, and
// deleting it.
#include <benchmark/benchmark.h>

#include "core/object.h"
#include "core/surface.h"
#include "core/vertex_map.h"

// (n + 1)^2 shared vertices and n^2 quads, every corner found through the map.
static object_t *make_grid(int n)
{
    object_t *obj = new_object(OBJECT_POLY);
    // The map finds corners at exactly the same point, so neighbouring quads share one vertex and
    // the grid ends with (n + 1)^2 vertices, not 4 n^2; for n = 100 that is 10201.
    vertex_map map(obj->vertices);
    listitem *surface_tail = nullptr;
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            surface_t *s = new_surface();
            // Each quad's corners go round the unit square at (i, j), in this order.
            const int corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (auto &c : corner) {
                point3_t p = {float(i + c[0]), float(j + c[1]), 0.0f};
                surface_add_vertex(s, object_add_new_vertex_reuse_map(obj, &p, &map), 0, 0);
            }
            object_add_surface_tail(obj, s, &surface_tail);
        }
    }
    return obj;
}

static void BM_BuildAndDeleteGrid(benchmark::State &state)
{
    const int n = (int)state.range(0);
    // Both building and deleting the grid are timed, so each item's cost covers both.
    for (auto _ : state) {
        object_t *grid = make_grid(n);
        object_delete(grid);
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_BuildAndDeleteGrid)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BM_CloneGrid(benchmark::State &state)
{
    const int n = (int)state.range(0);
    object_t *grid = make_grid(n);
    for (auto _ : state) {
        // Only the clone and the deletion of the copy are timed; the source grid is built once,
        // outside the loop.
        object_t *copy = object_clone(grid);
        object_delete(copy);
    }
    object_delete(grid);
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_CloneGrid)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BM_DeleteHalfTheVertices(benchmark::State &state)
{
    const int n = (int)state.range(0);
    for (auto _ : state) {
        // Building the grid and picking its vertices are not timed.
        state.PauseTiming();
        object_t *grid = make_grid(n);
        listitem *half = nullptr, *tail = nullptr;
        int k = 0;
        // Picks the vertices at even positions in list order: 5101 of 10201 for n = 100.
        for (listitem *p = grid->vertices; p; p = p->next)
            if (k++ % 2 == 0)
                tail = list_add_item_fast(&half, tail, p->data);
        state.ResumeTiming();
        // This call is the only timed step in each iteration.
        object_delete_vertices(grid, half);
        state.PauseTiming();
        list_free(&half);
        object_delete(grid);
        state.ResumeTiming();
    }
    // Items are counted as the n^2 quads, not as the deleted vertices.
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_DeleteHalfTheVertices)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
