// Normal refresh and palette lookups on generated data: corner normals of a
// wavy sheet of N x N quads at the flat, crease and smooth angles, and the
// colour and material lookups against a palette of many entries.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/material.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"

// A sheet of (n + 1)^2 vertices and n^2 quads whose heights follow a wave, so
// that neighbouring faces meet at assorted angles.
static object_t *make_wavy_sheet(int n)
{
    object_t *obj = new_object(OBJECT_POLY);
    std::vector<vertex_t *> grid;
    grid.reserve((size_t)(n + 1) * (n + 1));
    listitem *vertex_tail = nullptr, *surface_tail = nullptr;
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++) {
            point3_t p = {float(i), float(j), std::sin(i * 0.7f) * std::cos(j * 0.3f)};
            grid.push_back(object_add_new_vertex_tail(obj, &p, &vertex_tail));
        }
    auto at = [&](int i, int j) { return grid[(size_t)i * (n + 1) + j]; };
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            surface_t *s = new_surface();
            surface_add_quad_refs(s, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            object_add_surface_tail(obj, s, &surface_tail);
        }
    return obj;
}

static void BM_CornerNormals(benchmark::State &state)
{
    const int n = (int)state.range(0);
    object_t *sheet = make_wavy_sheet(n);
    sheet->crease = (float)state.range(1);
    for (auto _ : state)
        object_calc_normals_only(sheet);
    object_delete(sheet);
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_CornerNormals)
    ->ArgsProduct({{100, 1000}, {0, 45, 180}})
    ->Unit(benchmark::kMillisecond);

// Looks up every colour and material of a palette of `entries` materials.
static void BM_PaletteLookups(benchmark::State &state)
{
    const int entries = (int)state.range(0);
    while (num_palette < entries)
        rgb_to_index(num_palette * 37 % 0x1000000);
    for (auto _ : state) {
        for (int i = 0; i < entries; i++) {
            benchmark::DoNotOptimize(rgb_to_index(index_to_rgb(i)));
            benchmark::DoNotOptimize(find_material(palette[i]));
        }
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_PaletteLookups)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
