// Splines of whole surfaces: the curve points in fixed point of 1/1024, the
// replacement of a surface's corners, and the command that splines the
// selection as one whole-model step.
#include "ops/spline.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/hooks.h"
#include "core/list_sweep.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex.h"

namespace {

// The segment's points: t runs over 0 .. 1024 in steps of 1024 / steps
// (truncated); the three weights always add up to 1024.
void spline_segment(const point3_t *a, const point3_t *b, const point3_t *c, int steps,
                    std::vector<vertex_t *> &out)
{
    if (steps < 1)
        return;
    const int step = 1024 / steps;
    for (int i = 0; i < steps; i++) {
        const float t = (float)(i * step);
        const float wa = (t - 1024.0f) * (t - 1024.0f) / 2048.0f;
        const float wb = 768.0f - (t - 512.0f) * (t - 512.0f) / 1024.0f;
        const float wc = t * t / 2048.0f;
        out.push_back(new_vertex_set((wa * a->x + wb * b->x + wc * c->x) / 1024.0f,
                                     (wa * a->y + wb * b->y + wc * c->y) / 1024.0f,
                                     (wa * a->z + wb * b->z + wc * c->z) / 1024.0f));
    }
}

const point3_t *position_of(const vertex_t *v) { return reinterpret_cast<const point3_t *>(v); }

// A line keeps its two end points: a copy of each end vertex, in no object.
vertex_t *end_copy(const vertex_t *v)
{
    vertex_t *copy = vertex_clone(v);
    copy->owner = nullptr;
    copy->flags = 0;
    copy->selection_order = 0;
    return copy;
}

// The spline points of s in ring order; empty below 2 corners.
std::vector<vertex_t *> spline_points_of(const surface_t *s, int steps)
{
    std::vector<const vertex_t *> c;
    for (listitem *p = s->corners; p; p = p->next)
        c.push_back(static_cast<svertex_t *>(p->data)->vertex);
    std::vector<vertex_t *> out;
    const size_t n = c.size();
    if (n < 2)
        return out;
    out.reserve((size_t)spline_corner_count(s, steps));
    const bool line = surface_get_type(s) == SURFACE_LINE;
    if (line)
        out.push_back(end_copy(c[0]));
    else
        spline_segment(position_of(c[n - 1]), position_of(c[0]), position_of(c[1]), steps, out);
    for (size_t i = 0; i + 2 < n; i++)
        spline_segment(position_of(c[i]), position_of(c[i + 1]), position_of(c[i + 2]), steps, out);
    if (line)
        out.push_back(end_copy(c[n - 1]));
    else
        spline_segment(position_of(c[n - 2]), position_of(c[n - 1]), position_of(c[0]), steps, out);
    return out;
}

// The surface's corners become the points, in order; the points go to the
// head of the owner's vertex list.
void put_points_in(surface_t *s, const std::vector<vertex_t *> &points)
{
    listitem *old = zv_surface_remove_svlist(s);
    zv_svlist_free(&old);
    listitem *tail = nullptr;
    for (vertex_t *v : points) {
        tail = list_add_item_fast(&s->corners, tail, new_svertex(v, 0.0f, 0.0f));
        s->numvert++;
        object_add_vertex_head(s->owner, v);
    }
}

// For splining many surfaces of one object: how many surfaces use each
// vertex of the objects concerned, so that a splined surface finds the
// vertices only it used without scanning the other surfaces. The vertices
// that fall unused are swept out of their objects at the end, in one pass
// per object: the lists end as deleting them one by one would leave them.
class vertex_uses {
public:
    explicit vertex_uses(listitem *surfaces)
    {
        std::unordered_set<object_t *> owners;
        for (listitem *p = surfaces; p; p = p->next) {
            object_t *owner = static_cast<surface_t *>(p->data)->owner;
            if (owner && owners.insert(owner).second)
                count_object(owner);
        }
    }

    // s stops using its vertices; those no surface uses any more are noted.
    void release(const surface_t *s)
    {
        for (const vertex_t *v : distinct_vertices(s)) {
            auto it = uses.find(v);
            if (it != uses.end() && --it->second == 0)
                unused[s->owner].insert(v);
        }
    }

    void delete_unused()
    {
        for (auto &entry : unused) {
            object_t *obj = entry.first;
            const std::unordered_set<const vertex_t *> &gone = entry.second;
            obj->numvert -= list_sweep(&obj->vertices, [&](void *v) {
                if (!gone.count(static_cast<vertex_t *>(v)))
                    return false;
                vertex_free(static_cast<vertex_t *>(v));
                return true;
            });
        }
    }

private:
    static std::vector<const vertex_t *> distinct_vertices(const surface_t *s)
    {
        std::vector<const vertex_t *> out;
        std::unordered_set<const vertex_t *> seen;
        for (listitem *c = s->corners; c; c = c->next) {
            const vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
            if (seen.insert(v).second)
                out.push_back(v);
        }
        return out;
    }

    void count_object(object_t *obj)
    {
        for (listitem *p = obj->surfaces; p; p = p->next)
            for (const vertex_t *v : distinct_vertices(static_cast<surface_t *>(p->data)))
                uses[v]++;
    }

    std::unordered_map<const vertex_t *, int> uses;
    std::unordered_map<object_t *, std::unordered_set<const vertex_t *>> unused;
};

}  // namespace

void splinepoints(const point3_t *a, const point3_t *b, const point3_t *c, int steps, listitem **out,
                  listitem **tail)
{
    std::vector<vertex_t *> points;
    spline_segment(a, b, c, steps, points);
    listitem *last = tail && *tail ? *tail : *out ? list_end(*out) : nullptr;
    for (vertex_t *v : points)
        last = list_add_item_fast(out, last, v);
    if (tail)
        *tail = last;
}

long spline_corner_count(const surface_t *s, int steps)
{
    const long n = s->numvert;
    if (n < 2)
        return n;
    if (surface_get_type(s) == SURFACE_LINE)
        return (n - 2) * steps + 2;
    return n * steps;
}

int surface_spline(surface_t *s, object_t *object)
{
    (void)object;
    if (!s || s->numvert < 2 || !s->owner)
        return 0;
    std::vector<vertex_t *> points = spline_points_of(s, prefs.spline_steps);
    object_delete_surface_points(s->owner, s);
    put_points_in(s, points);
    return 1;
}

void spline_selected()
{
    listitem *surfaces = zv_selection_get_whole_surfaces_all();
    if (!surfaces) {
        display_message("spline: no whole surfaces selected");
        return;
    }
    const int steps = prefs.spline_steps;
    if (steps < 1) {
        display_message("spline: the spline steps setting must be 1 or more, not %d", steps);
        list_free(&surfaces);
        return;
    }
    int total = 0;
    for (listitem *p = surfaces; p; p = p->next, total++) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        const long corners = spline_corner_count(s, steps);
        if (corners > (long)SURFACE_MAX_CORNERS) {
            display_message("spline: a surface of %d corners would get %ld, more than the %ld a surface "
                            "can hold",
                            s->numvert, corners, (long)SURFACE_MAX_CORNERS);
            list_free(&surfaces);
            return;
        }
    }
    list_cells_freed surfaces_freed{surfaces};
    int splined = 0;
    try {
        add_undoable_all("spline", [&] {
            display_message("splining %d surfaces...", total);
            vertex_uses uses(surfaces);
            int done = 0;
            for (listitem *p = surfaces; p; p = p->next) {
                surface_t *s = static_cast<surface_t *>(p->data);
                if (s->numvert >= 2 && s->owner) {
                    std::vector<vertex_t *> points = spline_points_of(s, steps);
                    uses.release(s);
                    put_points_in(s, points);
                    splined++;
                }
                set_progress_bar_tick(total, ++done);
            }
            uses.delete_unused();
            clear_selection();
            zv_selection_select_by_surfaces(surfaces);
            selected_calc_normals();
        });
    } catch (...) {
        set_progress_bar(0);
        throw;
    }
    set_progress_bar(0);
    redraw_all();
    display_status();
    display_message("surfaces splined: %d", splined);
}
