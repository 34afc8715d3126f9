// What the benchmarks that draw on real views share: a bumpy grid of
// triangles filling the 3D view's middle, and the bare immediate-mode frame
// that the program's frames are measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/material.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/system_heap.h"
#include "core/undo.h"
#include "core/vertex_map.h"
#include "core/world.h"
#include "display/display_views.h"
#include "shell/startup.h"
#include "view/frame/draw_cache.h"
#include "view/frame/renderer.h"
#include "view/ui/redraw.h"
#include "view/ui/viewer3d.h"
#include "view/ui/window.h"

// A square of n x n quads, each as two triangles, 2 x 2 units at the origin
// facing the viewer, in one material.
inline object_t *make_shaded_grid(int n, int material)
{
    object_t *obj = new_object(OBJECT_POLY);
    vertex_map map(obj->vertices);
    listitem *tail = nullptr;
    auto vertex_at = [&](int i, int j) {
        point3_t p = {-1 + 2.0f * i / n, -1 + 2.0f * j / n, 0.1f * std::sin(i * 0.3f) * std::cos(j * 0.2f)};
        return object_add_new_vertex_reuse_map(obj, &p, &map);
    };
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            vertex_t *a = vertex_at(i, j), *b = vertex_at(i + 1, j), *c = vertex_at(i + 1, j + 1), *d = vertex_at(i, j + 1);
            surface_t *s1 = new_surface(), *s2 = new_surface();
            surface_add_tri_refs(s1, a, b, c);
            surface_add_tri_refs(s2, a, c, d);
            s1->material = s2->material = (uint16_t)material;
            object_add_surface_tail(obj, s1, &tail);
            object_add_surface_tail(obj, s2, &tail);
        }
    object_calc_normals_force(obj);
    return obj;
}

// Opens the four views of this size with a world, the palette and one red
// material (the bare frame's colour) appended: that material's index, or -1
// with the reason in *why when the views cannot open. No vertex marks or
// grids; NOEDGES=1 in the environment also turns off the edges the flat
// views draw over filled faces. The 3D eye at (0, 0, 3), the flat views at
// 180 pixels a unit: a grid of make_shaded_grid fills them.
inline int open_bench_views(int width, int height, std::string *why)
{
    if (!open_test_views(width, height, why))
        return -1;
    prefs.show_vertices = 0;
    prefs.grid3d_show = 0;
    prefs.show_drawgrid = 0;
    if (getenv("NOEDGES"))
        prefs.show_surfaces = 0;
    person_reset();
    person.location.z = 3;
    for (int view = 0; view < 3; view++)
        winview[view]->scale = 180;
    if (!world)
        world = new_world();
    create_palette();
    material_t *m = new_material();
    const float red[4] = {0.9f, 0.2f, 0.2f, 1};
    for (int i = 0; i < 4; i++)
        m->rgb[i] = red[i];
    return zv_palette_append_material(m);
}

// The model's redraw requests reach the views, as in the program.
inline void redraw_requests_reach_views()
{
    static ui_hooks hooks = *get_ui_hooks();
    hooks.redraw_all = view_redraw_all;
    hooks.redraw = view_redraw;
    set_ui_hooks(&hooks);
}

// The views of a drawing benchmark, opened at its first use, and the
// material its grid is drawn in.
struct bench_views {
    int width, height;
    bool open = false;
    std::string why_not;
    int material = 1;

    // Opens the views the first time and then runs `set_up` once; false,
    // with the benchmark skipped for the reason, when they cannot open.
    template <class F> bool ready(benchmark::State &state, F set_up)
    {
        if (!open && why_not.empty()) {
            material = open_bench_views(width, height, &why_not);
            open = material >= 0;
            if (open)
                set_up();
        }
        if (!open)
            state.SkipWithError(why_not.c_str());
        return open;
    }
};

// Nothing in the world, selected or kept for undo, in group mode.
inline void empty_bench_world()
{
    selectmode = SELECT_MODE_GROUP;
    clear_selection();
    clear_all_undos();
    clear_all_redos();
    while (world->kids)
        object_delete(static_cast<object_t *>(world->kids->data));
    draw_cache_clear();
}

// The grid the benchmark draws: the world's first object.
inline object_t *the_grid() { return static_cast<object_t *>(world->kids->data); }

// Waits until every view has drawn what it was sent.
inline void finish_all()
{
    for (int view : {0, 1, 2, 3}) {
        platform_make_window_current(view);
        glFinish();
    }
}

// The bare loop in the 3D view of this size: the 3D frame's projection and
// camera, one light, and one glBegin per triangle with its normal and
// corners.
inline void bare_frame(object_t *obj, int width, int height)
{
    platform_make_window_current(3);
    glViewport(0, 0, width, height);
    glDrawBuffer(GL_BACK);
    glClearColor(0.33f, 0.33f, 0.33f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double aspect = (double)width / height;
    gluPerspective(view3d_fovy(aspect), aspect, 0.05, 1000000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-person.location.x, -person.location.y, -person.location.z);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    const float diffuse[4] = {0.9f, 0.2f, 0.2f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    for (listitem *l = obj->surfaces; l; l = l->next) {
        surface_t *s = static_cast<surface_t *>(l->data);
        glBegin(GL_TRIANGLES);
        glNormal3f(s->normal.x, s->normal.y, s->normal.z);
        for (listitem *c = s->corners; c; c = c->next) {
            const vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
            glVertex3f(v->x, v->y, v->z);
        }
        glEnd();
    }
    glDisable(GL_LIGHTING);
    present_frame(3);
}

// The program's arguments with five repetitions of each benchmark unless
// they ask for another number: the ratios take the fastest, since the
// machine's other load only ever adds time.
inline std::vector<char *> with_repetitions(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    bool given = false;
    for (char *a : args)
        given |= std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    static char five[] = "--benchmark_repetitions=5";
    if (!given)
        args.push_back(five);
    return args;
}

// Keeps the fastest repetition of each benchmark (named "BM_x", or "BM_x/arg"
// with an argument) for the ratios a program prints at the end: the
// machine's other load only ever adds time.
class fastest_reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.iterations <= 0 || run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            double t = run.GetAdjustedRealTime();
            auto it = ms.find(name);
            if (it == ms.end() || t < it->second)
                ms[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }

  protected:
    std::map<std::string, double> ms;
};

// Runs the program's benchmarks with five repetitions unless asked
// otherwise, reporting through the given reporter.
// The frames are timed with the program's allocator settings: without them
// the software GL's big blocks for each frame come fresh from the system
// until some larger block is freed, so that whichever benchmark runs first
// (the bare loop, the yardstick) drew several times slower than it does in
// the program.
template <typename Reporter> int run_benchmarks(int argc, char **argv)
{
    keep_freed_memory();
    std::vector<char *> args = with_repetitions(argc, argv);
    argc = (int)args.size();
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
