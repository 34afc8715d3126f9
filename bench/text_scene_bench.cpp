// The text scene readers on generated files of about 100k and 1M faces: a
// DXF drawing of 3DFACE triangles over a grid, a VRML 1.0 face set over the
// same grid, and an RWX clump and a vector file of the same size. Faces per
// second that stay level from the small file to the large one show that a
// reader is linear in the file's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_models.h"
#include "core/hooks_headless.h"
#include "core/object.h"
#include "formats/dxf/dxf.h"
#include "formats/rwx/rwx.h"
#include "formats/vector/vector.h"
#include "formats/vrml1/vrml1.h"
#include "core/prefs.h"

namespace {

// The grid's n x n quads, each two triangles; point (i, j) of the grid.
struct grid {
    int n;
    float x(int i) const { return (float)i * 0.01f; }
    float y(int j) const { return (float)j * 0.01f; }
    float z(int i, int j) const { return (float)((i * 7 + j * 13) % 17) * 0.001f; }
};

void put_point(FILE *f, int index, const grid &g, int i, int j)
{
    fprintf(f, "%d\r\n%g\r\n%d\r\n%g\r\n%d\r\n%g\r\n", 10 + index, g.x(i), 20 + index, g.y(j), 30 + index,
            g.z(i, j));
}

void write_dxf(const std::string &path, const grid &g)
{
    FILE *f = fopen(path.c_str(), "wb");
    fputs("0\r\nSECTION\r\n2\r\nENTITIES\r\n", f);
    for (int j = 0; j < g.n; j++)
        for (int i = 0; i < g.n; i++) {
            const int tri[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
            for (auto &t : tri) {
                fputs("0\r\n3DFACE\r\n8\r\nmesh\r\n", f);
                for (int k = 0; k < 4; k++) {
                    const int *c = t[k < 3 ? k : 2];
                    put_point(f, k, g, i + c[0], j + c[1]);
                }
            }
        }
    fputs("0\r\nENDSEC\r\n0\r\nEOF\r\n", f);
    fclose(f);
}

void write_vrml(const std::string &path, const grid &g)
{
    FILE *f = fopen(path.c_str(), "wb");
    fputs("#VRML V1.0 ascii\nSeparator {\n Coordinate3 { point [\n", f);
    for (int j = 0; j <= g.n; j++)
        for (int i = 0; i <= g.n; i++)
            fprintf(f, "  %g %g %g,\n", g.x(i), g.y(j), g.z(i, j));
    fputs(" ] }\n IndexedFaceSet { coordIndex [\n", f);
    const int row = g.n + 1;
    for (int j = 0; j < g.n; j++)
        for (int i = 0; i < g.n; i++) {
            int a = j * row + i;
            fprintf(f, "  %d, %d, %d, -1, %d, %d, %d, -1,\n", a, a + 1, a + row + 1, a, a + row + 1, a + row);
        }
    fputs(" ] }\n}\n", f);
    fclose(f);
}

void write_rwx(const std::string &path, const grid &g)
{
    FILE *f = fopen(path.c_str(), "wb");
    fputs("ModelBegin\nClumpBegin\n", f);
    for (int j = 0; j <= g.n; j++)
        for (int i = 0; i <= g.n; i++)
            fprintf(f, "Vertex %g %g %g\n", g.x(i), g.y(j), g.z(i, j));
    const int row = g.n + 1;
    for (int j = 0; j < g.n; j++)
        for (int i = 0; i < g.n; i++) {
            int a = j * row + i + 1;
            fprintf(f, "Triangle %d %d %d\nTriangle %d %d %d\n", a, a + 1, a + row + 1, a, a + row + 1, a + row);
        }
    fputs("ClumpEnd\nModelEnd\n", f);
    fclose(f);
}

// Each grid row and column as a polyline: 2 (n + 1) lines of n + 1 points.
void write_vector(const std::string &path, const grid &g)
{
    FILE *f = fopen(path.c_str(), "wb");
    for (int j = 0; j <= g.n; j++) {
        fprintf(f, "%d\n", g.n + 1);
        for (int i = 0; i <= g.n; i++)
            fprintf(f, "%g %g\n", g.x(i), g.y(j));
    }
    for (int i = 0; i <= g.n; i++) {
        fprintf(f, "%d\n", g.n + 1);
        for (int j = 0; j <= g.n; j++)
            fprintf(f, "%g %g\n", g.x(i), g.y(j));
    }
    fclose(f);
}

void run_reader(benchmark::State &state, const char *suffix, void (*write)(const std::string &, const grid &),
                object_t *(*reader)(char *), double faces)
{
    headless_set_echo(false);
    prefs = default_prefs;
    grid g{(int)state.range(0)};
    std::string path = bench_file("text-scene", g.n, suffix);
    write(path, g);
    for (auto _ : state) {
        object_t *root;
        {
            quiet_stdout quiet;
            root = reader(&path[0]);
        }
        if (!root) {
            state.SkipWithError("read failed");
            break;
        }
        state.PauseTiming();
        object_free(root);
        headless_clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * file_size(path));
    state.counters["faces/s"] = benchmark::Counter((double)state.iterations() * faces, benchmark::Counter::kIsRate);
    state.counters["MB"] = (double)file_size(path) / 1e6;
    unlink(path.c_str());
}

double triangles(const benchmark::State &state) { return 2.0 * (double)state.range(0) * (double)state.range(0); }

void BM_DxfRead(benchmark::State &state) { run_reader(state, ".dxf", write_dxf, zv_import_dxf, triangles(state)); }
void BM_Vrml1Read(benchmark::State &state)
{
    run_reader(state, ".wrl", write_vrml, zv_import_vrml, triangles(state));
}
void BM_RwxRead(benchmark::State &state) { run_reader(state, ".rwx", write_rwx, zv_import_rwx, triangles(state)); }
// Counted in line segments.
void BM_VectorRead(benchmark::State &state)
{
    double n = (double)state.range(0);
    run_reader(state, ".vec", write_vector, zv_import_vector, 2.0 * (n + 1) * n);
}

}  // namespace

// 2 n^2 triangles: about 100k and 1M.
BENCHMARK(BM_DxfRead)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_Vrml1Read)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_RwxRead)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_VectorRead)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
