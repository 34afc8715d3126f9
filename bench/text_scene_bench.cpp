// The text scene readers on generated files of about 100k and 1M faces: a
// DXF drawing of 3DFACE triangles over a grid, a VRML 1.0 face set over the
// same grid, and an RWX clump and a vector file of the same size. Faces per
// second that stay level from the small file to the large one show that a
// reader is linear in the file's size. After the table, a summary: the DXF
// and VRML 1.0 imports at both sizes, fastest of several, with the ratio of
// the large to the small; then the 1M-face DXF read by a whole process of
// this program (`text_scene_bench import FILE`) side by side with the import
// library's command-line tool (`assimp info FILE -r`, a reference only, when
// it is installed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// ---- the summary ----

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double process_seconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The fastest of `runs` imports of the file, end to end and in the
// process's processor time (which a loaded machine disturbs less), in
// seconds; negative when one failed.
struct import_time {
    double wall = 1e30, cpu = 1e30;
};

import_time fastest_import(object_t *(*reader)(char *), std::string path, int runs)
{
    import_time best;
    for (int r = 0; r < runs; r++) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = process_seconds();
        object_t *root;
        {
            quiet_stdout quiet;
            root = reader(&path[0]);
        }
        double wall = seconds_since(t0), cpu = process_seconds() - c0;
        if (!root)
            return import_time{-1.0, -1.0};
        object_free(root);
        headless_clear();
        best.wall = std::min(best.wall, wall);
        best.cpu = std::min(best.cpu, cpu);
    }
    return best;
}

// The fastest of `runs` whole processes of the program and its arguments,
// in seconds; negative when one did not start or failed.
double fastest_process(const std::vector<std::string> &args, int runs)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    double best = 1e30;
    for (int r = 0; r < runs && best >= 0; r++) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid;
        int status = 0;
        if (posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            best = -1.0;
        else
            best = std::min(best, seconds_since(t0));
    }
    posix_spawn_file_actions_destroy(&quiet);
    return best;
}

bool on_path(const char *program)
{
    const char *path = getenv("PATH");
    std::string dirs = path ? path : "";
    size_t at = 0;
    while (at <= dirs.size()) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(at, end - at) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

void summary(const char *self)
{
    headless_set_echo(false);
    prefs = default_prefs;
    const int sizes[2] = {224, 708};
    const int runs = 3;
    struct reader_row {
        const char *name, *suffix;
        void (*write)(const std::string &, const grid &);
        object_t *(*read)(char *);
    } readers[] = {{"DXF", ".dxf", write_dxf, zv_import_dxf}, {"VRML 1.0", ".wrl", write_vrml, zv_import_vrml}};
    printf("\nImports of the grid, fastest of %d, side by side (%.2fx the triangles):\n", runs,
           (double)sizes[1] * sizes[1] / ((double)sizes[0] * sizes[0]));
    std::string big_dxf;
    for (const reader_row &r : readers) {
        import_time t[2];
        for (int k = 0; k < 2; k++) {
            grid g{sizes[k]};
            std::string path = bench_file("text-scene-summary", g.n, r.suffix);
            r.write(path, g);
            t[k] = fastest_import(r.read, path, runs);
            if (r.read == zv_import_dxf && k == 1)
                big_dxf = path;
            else
                unlink(path.c_str());
        }
        printf("  %-8s  %.0f and %.0f triangles: end to end %6.0f and %6.0f ms, %.2fx; processor time %6.0f and "
               "%6.0f ms, %.2fx\n",
               r.name, 2.0 * sizes[0] * sizes[0], 2.0 * sizes[1] * sizes[1], t[0].wall * 1e3, t[1].wall * 1e3,
               t[1].wall / t[0].wall, t[0].cpu * 1e3, t[1].cpu * 1e3, t[1].cpu / t[0].cpu);
    }
    double own = fastest_process({self, "import", big_dxf}, runs);
    printf("\nThe %.0f-triangle DXF as a whole process, fastest of %d:\n  this program  %7.0f ms\n",
           2.0 * sizes[1] * sizes[1], runs, own * 1e3);
    if (on_path("assimp")) {
        double ref = fastest_process({"assimp", "info", big_dxf, "-r"}, runs);
        if (ref > 0 && own > 0)
            printf("  assimp info -r  %7.0f ms (a reference only): this program takes %.2fx\n", ref * 1e3, own / ref);
        else
            printf("  assimp info -r  failed on the file\n");
    } else {
        printf("  (assimp is not installed: no reference figure)\n");
    }
    unlink(big_dxf.c_str());
}

}  // namespace

// 2 n^2 triangles: about 100k and 1M.
BENCHMARK(BM_DxfRead)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_Vrml1Read)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_RwxRead)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
BENCHMARK(BM_VectorRead)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);

int main(int argc, char **argv)
{
    // One import as a whole process, for the summary's side-by-side figure.
    if (argc == 3 && strcmp(argv[1], "import") == 0) {
        headless_set_echo(false);
        prefs = default_prefs;
        std::string path = argv[2];
        bool dxf = path.size() > 4 && path.compare(path.size() - 4, 4, ".dxf") == 0;
        object_t *root = (dxf ? zv_import_dxf : zv_import_vrml)(&path[0]);
        return root ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summary(argv[0]);
    return 0;
}
