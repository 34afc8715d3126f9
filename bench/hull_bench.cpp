// The convex hull of 100k points in a cube and on a sphere and the Delaunay
// triangulation of 100k points in a square, each beside qhull's programs on
// the same (quantised) points in the same run: ours is the whole command as
// the menu runs it, through the dispatcher, and the counter `ratio` is our
// fastest run over qhull's fastest. And reduction of grids of 100k and 1M
// triangles to half their vertices: the time per triangle should grow no
// faster than log n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_models.h"
#include "core/hierarchy.h"
#include "core/hooks_headless.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/reduce.h"
#include "shell/commands.h"

namespace {

using clock_type = std::chrono::steady_clock;

enum point_set { CUBE, SPHERE, SQUARE };

std::vector<point3_t> make_points(point_set which, int n)
{
    std::mt19937 gen(12345);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<point3_t> out;
    while ((int)out.size() < n) {
        if (which == SPHERE) {
            const double x = g(gen), y = g(gen), z = g(gen), r = std::sqrt(x * x + y * y + z * z);
            if (r > 1e-6)
                out.push_back(point3_t{(float)(x / r), (float)(y / r), (float)(z / r)});
        } else {
            const float x = u(gen) * 100, y = u(gen) * 100, z = which == CUBE ? u(gen) : 0.0f;
            out.push_back(point3_t{which == CUBE ? x / 100 : x, which == CUBE ? y / 100 : y, z});
        }
    }
    return out;
}

// The points as qhull reads them, quantised as the command quantises them.
std::string write_qhull_input(const std::vector<point3_t> &points, int dimension, double scale)
{
    std::string name = bench_file("qhull", (int)points.size(), ".txt");
    FILE *f = fopen(name.c_str(), "w");
    fprintf(f, "%d\n%zu\n", dimension, points.size());
    for (const point3_t &p : points) {
        const double x = std::trunc((double)p.x * scale) / scale, y = std::trunc((double)p.y * scale) / scale,
                     z = std::trunc((double)p.z * scale) / scale;
        if (dimension == 3)
            fprintf(f, "%.17g %.17g %.17g\n", x, y, z);
        else
            fprintf(f, "%.17g %.17g\n", x, y);
    }
    fclose(f);
    return name;
}

double seconds_of_program(const std::string &command)
{
    const auto start = clock_type::now();
    if (system((command + " > /dev/null").c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

object_t *points_object(const std::vector<point3_t> &points)
{
    object_t *obj = new_object(OBJECT_POLY);
    listitem *tail = nullptr;
    for (const point3_t &p : points)
        object_add_new_vertex_tail(obj, &p, &tail);
    object_add_child(world, obj);
    return obj;
}

// The words of a `zorv` command, run as the scripts run them: copies, since
// a handler may change its words in place.
void run_command(std::vector<std::string> words)
{
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    do_command((int)words.size(), argv.data());
}

// One run of our command against one run of the qhull program, per
// iteration; ours is the timed part. The fastest run of each side counts.
void compare(benchmark::State &state, point_set which, const std::vector<std::string> &command, const char *program,
             const char *options, int dimension, double scale)
{
    const int n = (int)state.range(0);
    if (!world)
        world = new_world();
    headless_set_echo(false);
    prefs.undo_levels2 = 10;
    const std::vector<point3_t> points = make_points(which, n);
    const std::string input = write_qhull_input(points, dimension, scale);
    const std::string qhull = std::string(program) + " " + options + " < '" + input + "'";
    double ours = 1e30, theirs = 1e30;
    for (auto _ : state) {
        state.PauseTiming();
        object_t *obj = points_object(points);
        selectmode = SELECT_MODE_VERTEX;
        clear_selection();
        zv_selection_select_vertexlist(obj->vertices);
        headless_clear();
        const double qhull_seconds = seconds_of_program(qhull);
        if (qhull_seconds < 0)
            state.SkipWithError("qhull failed");
        theirs = std::min(theirs, qhull_seconds);
        const auto start = clock_type::now();
        state.ResumeTiming();
        run_command(command);
        state.PauseTiming();
        ours = std::min(ours, std::chrono::duration<double>(clock_type::now() - start).count());
        if (undo_count != 1)
            state.SkipWithError("the command recorded no step");
        clear_all_undos();
        clear_selection();
        while (world->kids)
            object_delete(static_cast<object_t *>(world->kids->data));
        state.ResumeTiming();
    }
    remove(input.c_str());
    state.counters["points"] = n;
    state.counters["ours_ms"] = ours * 1000;
    state.counters["qhull_ms"] = theirs * 1000;
    state.counters["ratio"] = ours / theirs;
}

void BM_HullCube(benchmark::State &state) { compare(state, CUBE, {"convexhull"}, ZORV_QCONVEX, "Fx", 3, 100000.0); }
void BM_HullSphere(benchmark::State &state)
{
    compare(state, SPHERE, {"convexhull"}, ZORV_QCONVEX, "Fx", 3, 100000.0);
}
void BM_Delaunay(benchmark::State &state)
{
    compare(state, SQUARE, {"delaunay", "0"}, ZORV_QDELAUNAY, "Qt i", 2, 1000.0);
}

// Reduction of a grid of 2 n^2 triangles to half its vertices.
void BM_Reduce(benchmark::State &state)
{
    const int n = (int)state.range(0);
    headless_set_echo(false);
    object_t *root = make_triangle_grid(n);
    object_t *grid = static_cast<object_t *>(root->kids->data);
    const int triangles = grid->numsurf;
    for (auto _ : state) {
        object_t *reduced;
        {
            quiet_stdout quiet;
            reduced = reduce(grid, 50);
        }
        state.PauseTiming();
        object_delete(reduced);
        state.ResumeTiming();
    }
    object_delete(root);
    state.counters["triangles"] = triangles;
    state.counters["per_triangle"] = benchmark::Counter(
        (double)triangles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_HullCube)->Name("hull_cube")->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullSphere)->Name("hull_sphere")->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delaunay)->Name("delaunay")->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reduce)->Name("reduce_half")->Arg(224)->Arg(707)->Iterations(2)->Unit(benchmark::kMillisecond);
