// Drawing and picking models of about 10^5 and 10^6 triangles on real views
// under a private Xvfb: the renderer's 3D frame beside a bare immediate-mode
// loop (one glBegin per lit triangle) in the same run, a flat view's frame,
// all four views (also drawn from display lists, as the views kept objects
// before their geometry went to GL buffers), a click pick and a rubber band
// over everything, and a click as a user makes it, end to end: the pick,
// the selection and its undo record, and the frames of all four views, to
// select the model, to deselect it and to undo the selection. Small edits
// of the big model, end to end with the four frames they ask for: an
// extrude of one surface, its undo and redo, a move of one surface and its
// undo, beside the four views' real redraw. Frames are asked for as the
// program asks (a redraw request to the views, drawn when the event loop is
// idle). The frame figures draw the model: the picture a big model's views
// keep at rest is off for them, and putting it back has a figure of its
// own. The front view and the four views are timed again without the edges
// the flat views draw over filled faces, which gives what those edges cost
// a segment. Prints each figure and the ratios at the end; NOEDGES=1 turns
// off those edges in every figure, BENCH_DRAW_PIECE=n sends long draws in
// pieces of n indices (0: in one call).
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench_views.h"
#include "core/changes.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/world.h"
#include "display/display_views.h"
#include "ops/extrude.h"
#include "ops/transform.h"
#include "view/frame/drag_image.h"
#include "view/frame/draw_cache.h"
#include "view/frame/gl_mesh.h"
#include "view/gl/gl_paced.h"
#include "view/frame/pick.h"
#include "view/ui/redraw.h"
#include "view/ui/tools.h"
#include "view/ui/window.h"

namespace {

const int sizes[] = {224, 708};  // 2 x 224^2 = 100,352 and 2 x 708^2 = 1,002,528 triangles
const int view_w = 480, view_h = 400;

bench_views views{view_w, view_h};
int grid_size = 0;

void set_up_views()
{
    watch_selection_under_drags();
    redraw_requests_reach_views();
}

void finish(int view)
{
    platform_make_window_current(view);
    glFinish();
}

// The world holds one grid of n x n quads, drawn once in every view (the
// first frame sends it to GL).
bool ready(benchmark::State &state)
{
    if (!views.ready(state, set_up_views))
        return false;
    int n = (int)state.range(0);
    if (grid_size != n) {
        selectmode = SELECT_MODE_GROUP;
        clear_selection();
        clear_all_undos();
        while (world->kids)
            object_delete(static_cast<object_t *>(world->kids->data));
        object_add_child(world, make_shaded_grid(n, views.material));
        grid_size = n;
        for (int view : {0, 1, 2, 3})
            redraw_view(view);
        finish_all();
    }
    return true;
}

void set_triangles(benchmark::State &state) { state.counters["triangles"] = the_grid()->numsurf; }

// While it lives, no view keeps or puts back its picture at rest, so that a
// frame with nothing changed draws the model; the benchmark fails if a
// picture was put back all the same.
class rest_pictures_off {
  public:
    explicit rest_pictures_off(benchmark::State &state)
        : state(state), from(rest_pictures_from_surfaces), restored(rest_pictures_restored)
    {
        rest_pictures_from_surfaces = LONG_MAX;
        for (int view : {0, 1, 2, 3})
            drag_image_forget(view);
    }
    ~rest_pictures_off()
    {
        rest_pictures_from_surfaces = from;
        if (rest_pictures_restored != restored)
            state.SkipWithError("a frame put its picture back instead of drawing");
    }

  private:
    benchmark::State &state;
    long from;
    unsigned long restored;
};

void BM_bare_immediate_loop(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        bare_frame(the_grid(), view_w, view_h);
        finish(3);
    }
    set_triangles(state);
}
BENCHMARK(BM_bare_immediate_loop)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_frame_3d(benchmark::State &state)
{
    if (!ready(state))
        return;
    rest_pictures_off drawing(state);
    for (auto _ : state) {
        view_redraw(3);
        update_test_views();
        finish(3);
    }
    set_triangles(state);
}
BENCHMARK(BM_frame_3d)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// The front view's frame; its side and plan views see the grid edge on.
void time_flat_frame(benchmark::State &state, int view)
{
    if (!ready(state))
        return;
    rest_pictures_off drawing(state);
    for (auto _ : state) {
        view_redraw(view);
        update_test_views();
        finish(view);
    }
}

void BM_frame_orthographic(benchmark::State &state) { time_flat_frame(state, 0); }

void BM_frame_side(benchmark::State &state) { time_flat_frame(state, 1); }
void BM_frame_plan(benchmark::State &state) { time_flat_frame(state, 2); }
BENCHMARK(BM_frame_orthographic)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_frame_side)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_frame_plan)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// The distinct edges of the grid: the segments a flat view draws over its
// faces.
long edge_count(object_t *obj)
{
    std::vector<std::pair<const void *, const void *>> edges;
    for (listitem *l = obj->surfaces; l; l = l->next) {
        surface_t *s = static_cast<surface_t *>(l->data);
        for (listitem *c = s->corners; c; c = c->next) {
            const void *a = static_cast<svertex_t *>(c->data)->vertex;
            const void *b = static_cast<svertex_t *>((c->next ? c->next : s->corners)->data)->vertex;
            edges.push_back(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
        }
    }
    std::sort(edges.begin(), edges.end());
    return (long)(std::unique(edges.begin(), edges.end()) - edges.begin());
}

// The front view, and all four views, without the edges the flat views draw
// over their faces: beside the frames with them, what those edges cost.
class edges_off {
  public:
    edges_off() : was(prefs.show_surfaces) { prefs.show_surfaces = 0; }
    ~edges_off() { prefs.show_surfaces = was; }

  private:
    int was;
};

void BM_frame_orthographic_faces_only(benchmark::State &state)
{
    edges_off faces_only;
    time_flat_frame(state, 0);
    if (views.open)
        state.counters["segments"] = (double)edge_count(the_grid());
}
BENCHMARK(BM_frame_orthographic_faces_only)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_frames_four_views(benchmark::State &state)
{
    if (!ready(state))
        return;
    rest_pictures_off drawing(state);
    for (auto _ : state) {
        view_redraw_all();
        update_test_views();
        finish_all();
    }
}
BENCHMARK(BM_frames_four_views)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_frames_four_views_faces_only(benchmark::State &state)
{
    edges_off faces_only;
    BM_frames_four_views(state);
}
BENCHMARK(BM_frames_four_views_faces_only)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// Four frames with nothing changed, as a big model's views draw them: each
// puts back the picture it kept at rest.
void BM_rest_pictures_four_views(benchmark::State &state)
{
    if (!ready(state))
        return;
    // The views keep their pictures from the second frame alike.
    for (int i = 0; i < 3; i++) {
        view_redraw_all();
        update_test_views();
    }
    finish_all();
    const unsigned long before = rest_pictures_restored;
    for (auto _ : state) {
        view_redraw_all();
        update_test_views();
        finish_all();
    }
    if (rest_pictures_restored - before < 4 * (unsigned long)state.iterations())
        state.SkipWithError("a frame drew the model instead of putting its picture back");
}
BENCHMARK(BM_rest_pictures_four_views)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// The same frames with every object kept as a display list per context.
void BM_frames_four_views_display_lists(benchmark::State &state)
{
    if (!ready(state))
        return;
    draw_buffers_enabled = 0;
    view_redraw_all();
    update_test_views();
    rest_pictures_off drawing(state);
    for (auto _ : state) {
        view_redraw_all();
        update_test_views();
        finish_all();
    }
    draw_buffers_enabled = 1;
    draw_cache_clear();
}
BENCHMARK(BM_frames_four_views_display_lists)->Arg(sizes[0])->Unit(benchmark::kMillisecond);

// The first four frames after an edit of the whole model: its geometry is
// made into arrays and sent to GL again.
void BM_frames_after_an_edit(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        static_cast<vertex_t *>(the_grid()->vertices->data)->z += 0.001f;
        model_geometry_changed();
        state.ResumeTiming();
        view_redraw_all();
        update_test_views();
        finish_all();
    }
}
BENCHMARK(BM_frames_after_an_edit)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// ---- small edits of the big model, end to end with their four frames ----

void draw_asked_frames()
{
    update_test_views();
    finish_all();
}

// The surface in the middle of the grid alone selected in surface mode, an
// undo history kept, every view drawn.
void select_middle_surface()
{
    prefs.undo_levels2 = 10;
    selectmode = SELECT_MODE_SURFACE;
    clear_selection();
    object_t *grid = the_grid();
    listitem *p = grid->surfaces;
    for (int i = 0; p && i < grid->numsurf / 2 + grid_size; i++)
        p = p->next;
    listitem *one = nullptr;
    list_add_item_head(&one, p->data);
    zv_selection_select_surfacelist(one);
    list_free(&one);
    clear_all_undos();
    clear_all_redos();
    view_redraw_all();
    draw_asked_frames();
}

void extrude_one() { selected_extrude_dist(0, 0, 0.05f); }
void move_one() { cmd_move(0.01f, 0, 0); }

enum timed_step { TIME_EDIT, TIME_UNDO, TIME_REDO };

// Each iteration does the edit, undoes it and redoes it as a user would,
// each followed by the frames it asks for; the step named is timed, and the
// model is as it was after each iteration.
void time_small_edit(benchmark::State &state, void (*edit)(), timed_step timed)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        select_middle_surface();
        if (timed != TIME_EDIT) {
            edit();
            draw_asked_frames();
        }
        if (timed == TIME_REDO) {
            UNDO();
            draw_asked_frames();
        }
        state.ResumeTiming();
        if (timed == TIME_EDIT)
            edit();
        else if (timed == TIME_UNDO)
            UNDO();
        else
            REDO();
        draw_asked_frames();
        state.PauseTiming();
        if (timed != TIME_UNDO) {
            UNDO();
            draw_asked_frames();
        }
        clear_all_undos();
        clear_all_redos();
        state.ResumeTiming();
    }
    selectmode = SELECT_MODE_GROUP;
    clear_selection();
    set_triangles(state);
}

void BM_extrude_one_surface(benchmark::State &state) { time_small_edit(state, extrude_one, TIME_EDIT); }
void BM_undo_extrude_one_surface(benchmark::State &state) { time_small_edit(state, extrude_one, TIME_UNDO); }
void BM_redo_extrude_one_surface(benchmark::State &state) { time_small_edit(state, extrude_one, TIME_REDO); }
void BM_move_one_surface(benchmark::State &state) { time_small_edit(state, move_one, TIME_EDIT); }
void BM_undo_move_one_surface(benchmark::State &state) { time_small_edit(state, move_one, TIME_UNDO); }
BENCHMARK(BM_extrude_one_surface)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_undo_extrude_one_surface)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_redo_extrude_one_surface)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_move_one_surface)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_undo_move_one_surface)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_click_pick_3d)->Arg(sizes[0])->Unit(benchmark::kMillisecond);

// The picking pass alone: the hit records of a click, without the change of
// the selection that follows.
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
BENCHMARK(BM_click_pick_pass_3d)->Arg(sizes[0])->Unit(benchmark::kMillisecond);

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
    selectmode = SELECT_MODE_GROUP;
    clear_all_undos();
}
BENCHMARK(BM_rubber_band_everything)->Arg(sizes[0])->Unit(benchmark::kMillisecond);

// A click of the move tool in the front view, pressed and released at one
// place, and the four frames it asks for.
void click_front(int x, int y)
{
    handle_mouse_down(0, x, y, 1, 0);
    handle_mouse_up(0, x, y, 1);
    update_test_views();
    finish_all();
}

void click_on_model() { click_front(view_w / 2, view_h / 2); }
void click_beside_model() { click_front(3, 3); }

// Object mode, nothing selected, no undo records, every view drawn.
void start_clicks()
{
    selectmode = SELECT_MODE_OBJECT;
    clear_selection();
    clear_all_undos();
    view_redraw_all();
    update_test_views();
    finish_all();
}

void BM_click_select(benchmark::State &state)
{
    if (!ready(state))
        return;
    start_clicks();
    for (auto _ : state) {
        click_on_model();
        state.PauseTiming();
        click_beside_model();
        clear_all_undos();
        state.ResumeTiming();
    }
    state.counters["selected"] = currentselection->num_objects;
    start_clicks();
}
BENCHMARK(BM_click_select)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_click_deselect(benchmark::State &state)
{
    if (!ready(state))
        return;
    start_clicks();
    for (auto _ : state) {
        state.PauseTiming();
        click_on_model();
        clear_all_undos();
        state.ResumeTiming();
        click_beside_model();
    }
    start_clicks();
}
BENCHMARK(BM_click_deselect)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_undo_selection(benchmark::State &state)
{
    if (!ready(state))
        return;
    start_clicks();
    for (auto _ : state) {
        state.PauseTiming();
        click_on_model();
        state.ResumeTiming();
        UNDO();
        update_test_views();
        finish_all();
        state.PauseTiming();
        clear_all_undos();
        clear_all_redos();
        state.ResumeTiming();
    }
    start_clicks();
}
BENCHMARK(BM_undo_selection)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// Prints the ratios at the end.
class ratio_reporter : public fastest_reporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            auto it = run.counters.find("segments");
            if (run.run_type == Run::RT_Iteration && it != run.counters.end() && !run.run_name.args.empty())
                segments_of[std::stoi(run.run_name.args)] = it->second.value;
        }
        fastest_reporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printf("\nfastest of each, in ms, and the ratios:\n");
        for (int n : sizes) {
            std::string a = "/" + std::to_string(n);
            double bare = ms["BM_bare_immediate_loop" + a], frame = ms["BM_frame_3d" + a];
            if (bare <= 0 || frame <= 0)
                continue;
            double flat = ms["BM_frame_orthographic" + a], four = ms["BM_frames_four_views" + a];
            printf("  %d triangles: bare %.1f, 3D %.1f, flat %.1f, four views %.1f, first four after an edit %.1f\n",
                   2 * n * n, bare, frame, flat, four, ms["BM_frames_after_an_edit" + a]);
            printf("    3D frame / bare loop:      %.2f%s\n", frame / bare, n == sizes[1] ? " (goal at most 0.6)" : "");
            printf("    flat frame / 3D frame:     %.2f (goal at most 1.2)\n", flat / frame);
            printf("    four views / bare loop:    %.2f%s\n", four / bare, n == sizes[0] ? " (goal at most 4)" : "");
            printf("    side view %.1f, plan view %.1f: front, side and plan / bare loop %.2f, %.2f, %.2f\n",
                   ms["BM_frame_side" + a], ms["BM_frame_plan" + a], flat / bare, ms["BM_frame_side" + a] / bare,
                   ms["BM_frame_plan" + a] / bare);
            const double faces = ms["BM_frame_orthographic_faces_only" + a];
            const double four_faces = ms["BM_frames_four_views_faces_only" + a];
            if (faces > 0 && four_faces > 0) {
                const double triangles = 2.0 * n * n, segments = segments_of[n];
                printf("    the flat views' edges over their faces (%.0f segments): front %.1f of %.1f ms", segments,
                       flat - faces, flat);
                // Where the chunks are denser than the pixels, the edges go as
                // filled areas and the faces under them are left out: the
                // difference is no cost of segments.
                if (flat > faces && segments > 0)
                    printf(", %.0f ns a segment", (flat - faces) * 1e6 / segments);
                printf("; faces %.0f ns a triangle, 3D frame %.0f\n", faces * 1e6 / triangles, frame * 1e6 / triangles);
                printf("    without those edges: flat / 3D %.2f, four views %.1f ms, four views / bare %.2f\n",
                       faces / frame, four_faces, four_faces / bare);
            }
            printf("    four pictures put back at rest: %.1f ms (%.2f of the four views drawn)\n",
                   ms["BM_rest_pictures_four_views" + a], four > 0 ? ms["BM_rest_pictures_four_views" + a] / four : 0.0);
            printf("    small edits, end to end / four views drawn (goal at most 1.3 each):\n");
            for (const char *edit : {"extrude_one_surface", "undo_extrude_one_surface", "redo_extrude_one_surface",
                                     "move_one_surface", "undo_move_one_surface"}) {
                const double t = ms[std::string("BM_") + edit + a];
                printf("      %-26s %8.1f ms  %5.2f\n", edit, t, four > 0 ? t / four : 0.0);
            }
            if (ms.count("BM_frames_four_views_display_lists" + a))
                printf("      from display lists:      %.2f\n", ms["BM_frames_four_views_display_lists" + a] / bare);
            printf("    click to select, end to end: %.1f ms; to deselect %.1f ms; undo of the selection %.1f ms%s\n",
                   ms["BM_click_select" + a], ms["BM_click_deselect" + a], ms["BM_undo_selection" + a],
                   n == sizes[1] ? " (goal at most 1000 each)" : "");
            if (ms.count("BM_click_pick_3d" + a))
                printf("    click pick %.1f (pass %.1f), rubber band %.1f\n", ms["BM_click_pick_3d" + a],
                       ms["BM_click_pick_pass_3d" + a], ms["BM_rubber_band_everything" + a]);
        }
    }

  private:
    std::map<int, double> segments_of;
};

}  // namespace

// BENCH_DRAW_PIECE=n draws in pieces of n indices (0: in one call), to
// compare runs.
int main(int argc, char **argv)
{
    if (const char *piece = getenv("BENCH_DRAW_PIECE"))
        gl_paced_piece = atol(piece);
    return run_benchmarks<ratio_reporter>(argc, argv);
}
