// Making an object's drawing arrays, its edge list and its geometry hash, the
// work a view does once after each change of the object's geometry, on
// grids of about 10^5 and 10^6 triangles (no display needed); and a model
// whose triangles all name the same three vertices, loaded from its file
// and made into arrays as its first frame does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench_models.h"
#include "core/normals.h"
#include "formats/md2/md2.h"
#include "core/surface.h"
#include "core/vertex_map.h"
#include "view/frame/gl_mesh.h"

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

// An MD2 file of n triangles that all name its three vertices and one pair
// of texture coordinates (a 1.2 MB file at 10^5).
std::string write_shared_md2(int n)
{
    const std::string path = bench_file("shared-md2", n, ".md2");
    std::vector<uint8_t> bytes;
    auto s16 = [&](int v) { bytes.push_back((uint8_t)v), bytes.push_back((uint8_t)(v >> 8)); };
    auto s32 = [&](int32_t v) { s16(v & 0xffff), s16((v >> 16) & 0xffff); };
    auto f32 = [&](float f) {
        int32_t v;
        memcpy(&v, &f, sizeof v);
        s32(v);
    };
    const int32_t header = MD2_HEADER_SIZE, texcoords = header, triangles = texcoords + 4;
    const int32_t frames = triangles + 12 * n, frame_size = MD2_FRAME_HEADER_SIZE + 4 * 3;
    const int32_t fields[17] = {0x32504449, 8,          256,       256,    frame_size, 0,      3, 1, n, 0, 1,
                                header,     texcoords, triangles, frames, frames + frame_size, frames + frame_size};
    for (int32_t v : fields)
        s32(v);
    s16(0), s16(0);
    for (int i = 0; i < n; i++)
        for (int v : {0, 1, 2, 0, 0, 0})
            s16(v);
    for (float f : {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f})
        f32(f);
    bytes.insert(bytes.end(), 16, 0);  // the frame's name
    for (int v : {0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0})
        bytes.push_back((uint8_t)v);
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

// Loading such a file and making the arrays of its object: time per
// triangle level from 10^5 to 10^6 triangles.
void BM_shared_vertices_load_and_arrays(benchmark::State &state)
{
    const int n = (int)state.range(0);
    std::string path = write_shared_md2(n);
    mesh_arrays a;
    for (auto _ : state) {
        object_t *obj;
        {
            quiet_stdout quiet;
            obj = zv_import_md2(&path[0]);
        }
        if (!obj) {
            state.SkipWithError("the file was refused");
            break;
        }
        mesh_build_arrays(obj, true, &a);
        benchmark::DoNotOptimize(a.edges.indices.data());
        object_delete(obj);
    }
    remove(path.c_str());
    state.counters["triangles"] = n;
    state.counters["triangles/s"] = benchmark::Counter((double)state.iterations() * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_shared_vertices_load_and_arrays)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// An object of n triangles on three vertices, every corner with a texture
// coordinate of its own (a GL vertex each, all on three model vertices),
// made into arrays: time per triangle level from 10^5 to 10^6 triangles.
void BM_shared_vertices_own_texture_arrays(benchmark::State &state)
{
    const int n = (int)state.range(0);
    object_t *obj = new_object(OBJECT_POLY);
    obj->has_texture = 1;
    listitem *tail = nullptr;
    vertex_t *vs[3];
    for (int i = 0; i < 3; i++) {
        point3_t p = {(float)(i == 1), (float)(i == 2), 0};
        vs[i] = object_add_new_vertex_tail(obj, &p, &tail);
    }
    tail = nullptr;
    for (int i = 0; i < n; i++) {
        surface_t *s = new_surface();
        for (int c = 0; c < 3; c++)
            surface_add_vertex(s, vs[c], (float)i, (float)c);
        s->flags = SURFACE_POLYGON;
        object_add_surface_tail(obj, s, &tail);
    }
    object_calc_normals_force(obj);
    mesh_arrays a;
    for (auto _ : state) {
        mesh_build_arrays(obj, true, &a);
        benchmark::DoNotOptimize(a.corners.data());
    }
    object_delete(obj);
    state.counters["triangles"] = n;
    state.counters["triangles/s"] = benchmark::Counter((double)state.iterations() * n, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_shared_vertices_own_texture_arrays)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
