// Drawing and picking a model of about 10^5 triangles on real views under a
// private Xvfb: the renderer's 3D frame beside a bare immediate-mode loop
// (one glBegin per lit triangle) in the same run, a flat view's frame, all
// four views, a click pick and a rubber band over everything. Frames are
// asked for as the program asks (a redraw request to the views, drawn when
// the event loop is idle). Prints each figure and the ratios to the bare loop at the end;
// NOEDGES=1 turns off the edges the flat views draw over filled faces.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/material.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex_map.h"
#include "core/world.h"
#include "display/display_views.h"
#include "core/prefs.h"
#include "view/pick.h"
#include "view/redraw.h"
#include "view/renderer.h"
#include "view/viewer3d.h"
#include "view/window.h"

namespace {

const int grid_quads = 224;  // 2 x 224^2 = 100,352 triangles
const int view_w = 480, view_h = 400;

bool views_open = false;
std::string why_not;

// A square of n x n quads, each as two triangles, filling the 3D view's
// middle: 2 x 2 units at the origin, facing the viewer.
object_t *make_triangle_grid(int n, int material)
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

void open_once()
{
    if (views_open || !why_not.empty())
        return;
    if (!open_test_views(view_w, view_h, &why_not))
        return;
    views_open = true;
    if (!world)
        world = new_world();
    create_palette();
    material_t *m = new_material();
    const float red[4] = {0.9f, 0.2f, 0.2f, 1};
    for (int i = 0; i < 4; i++)
        m->rgb[i] = red[i];
    int material = zv_palette_append_material(m);
    object_add_child(world, make_triangle_grid(grid_quads, material));
    prefs.show_vertices = 0;
    prefs.grid3d_show = 0;
    prefs.show_drawgrid = 0;
    if (getenv("NOEDGES"))
        prefs.show_surfaces = 0;
    person_reset();
    person.location.z = 3;
    for (int view = 0; view < 3; view++)
        winview[view]->scale = 180;
    // The first frame of each view records what later frames draw again.
    for (int view : {0, 1, 2, 3})
        redraw_view(view);
}

bool ready(benchmark::State &state)
{
    open_once();
    if (!views_open)
        state.SkipWithError(why_not.c_str());
    return views_open;
}

// The bare loop: the 3D frame's projection and camera, one light, and one
// glBegin per triangle with its normal and corners.
void bare_frame(object_t *obj)
{
    platform_make_window_current(3);
    glViewport(0, 0, view_w, view_h);
    glDrawBuffer(GL_BACK);
    glClearColor(0.33f, 0.33f, 0.33f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    double aspect = (double)view_w / view_h;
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

void finish(int view)
{
    platform_make_window_current(view);
    glFinish();
}

object_t *the_grid() { return static_cast<object_t *>(world->kids->data); }

void BM_bare_immediate_loop(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        bare_frame(the_grid());
        finish(3);
    }
    state.SetItemsProcessed(state.iterations() * the_grid()->numsurf);
}
BENCHMARK(BM_bare_immediate_loop)->Unit(benchmark::kMillisecond);

void BM_frame_3d(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        view_redraw(3);
        update_test_views();
        finish(3);
    }
    state.SetItemsProcessed(state.iterations() * the_grid()->numsurf);
}
BENCHMARK(BM_frame_3d)->Unit(benchmark::kMillisecond);

void BM_frame_orthographic(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        view_redraw(0);
        update_test_views();
        finish(0);
    }
}
BENCHMARK(BM_frame_orthographic)->Unit(benchmark::kMillisecond);

void BM_frames_four_views(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        view_redraw_all();
        update_test_views();
        for (int view : {0, 1, 2, 3})
            finish(view);
    }
}
BENCHMARK(BM_frames_four_views)->Unit(benchmark::kMillisecond);

void BM_click_pick_3d(benchmark::State &state)
{
    if (!ready(state))
        return;
    selectmode = SELECT_MODE_SURFACE;
    for (auto _ : state) {
        select_orth(view_w / 2, view_h / 2, 4, 4, 3, 0, 0, 1);
        state.PauseTiming();
        clear_all_undos();
        state.ResumeTiming();
    }
    selectmode = SELECT_MODE_GROUP;
    clear_selection();
    clear_all_undos();
}
BENCHMARK(BM_click_pick_3d)->Unit(benchmark::kMillisecond);

// The picking pass alone: the hit records of a click, without the change of
// the selection that follows (the selection's own bookkeeping walks the
// whole model).
void BM_click_pick_pass_3d(benchmark::State &state)
{
    if (!ready(state))
        return;
    selectmode = SELECT_MODE_SURFACE;
    std::vector<GLuint> records;
    for (auto _ : state)
        benchmark::DoNotOptimize(pick_hits(view_w / 2, view_h / 2, 4, 4, 3, &records));
    selectmode = SELECT_MODE_GROUP;
}
BENCHMARK(BM_click_pick_pass_3d)->Unit(benchmark::kMillisecond);

void BM_rubber_band_everything(benchmark::State &state)
{
    if (!ready(state))
        return;
    selectmode = SELECT_MODE_SURFACE;
    for (auto _ : state) {
        select_orth(view_w / 2, view_h / 2, view_w, view_h, 0, 0, 0, 0);
        state.PauseTiming();
        clear_selection();
        clear_all_undos();
        state.ResumeTiming();
    }
    state.counters["selected"] = the_grid()->numsurf;
    selectmode = SELECT_MODE_GROUP;
    clear_all_undos();
}
BENCHMARK(BM_rubber_band_everything)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration, to print the ratios at the end.
class ratio_reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The fastest of the repetitions: the machine's other load only
        // ever adds time.
        for (const Run &run : runs) {
            if (run.iterations <= 0 || run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            auto it = ms.find(run.run_name.function_name);
            double t = run.GetAdjustedRealTime();
            if (it == ms.end() || t < it->second)
                ms[run.run_name.function_name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double bare = ms["BM_bare_immediate_loop"], frame = ms["BM_frame_3d"];
        if (bare <= 0 || frame <= 0)
            return;
        printf("\nfastest of each, ms: bare %.1f, 3D %.1f, flat %.1f, four views %.1f, click pick %.1f (pass %.1f), "
               "rubber band %.1f\n",
               bare, frame, ms["BM_frame_orthographic"], ms["BM_frames_four_views"], ms["BM_click_pick_3d"],
               ms["BM_click_pick_pass_3d"], ms["BM_rubber_band_everything"]);
        printf("ratios, real time, at %d triangles:\n", 2 * grid_quads * grid_quads);
        printf("  3D frame / bare loop:          %.2f (goal at most 1.0)\n", frame / bare);
        printf("  flat frame / bare loop:        %.2f\n", ms["BM_frame_orthographic"] / bare);
        printf("  four views / bare loop:        %.2f (goal at most 4)\n", ms["BM_frames_four_views"] / bare);
        printf("  click pick / 3D frame:         %.2f (goal at most 1.0)\n", ms["BM_click_pick_3d"] / frame);
        printf("  its picking pass / 3D frame:   %.2f\n", ms["BM_click_pick_pass_3d"] / frame);
        printf("  rubber band / 3D frame:        %.2f\n", ms["BM_rubber_band_everything"] / frame);
    }

  private:
    std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char **argv)
{
    // Five repetitions unless asked otherwise; the ratios take the fastest.
    std::vector<char *> args(argv, argv + argc);
    bool repetitions_given = false;
    for (char *a : args)
        repetitions_given |= std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    static char five[] = "--benchmark_repetitions=5";
    if (!repetitions_given)
        args.push_back(five);
    argc = (int)args.size();
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
