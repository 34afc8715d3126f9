// Normal refresh: face normals, corner normals by each object's crease
// angle, and the rebuild of subdivision preview copies.
#include "core/normals.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"

// ---- face normals ----

void object_calc_surface_normals(object_t *obj)
{
    for (listitem *p = obj->surfaces; p; p = p->next)
        surface_calc_normal(static_cast<surface_t *>(p->data));
    for (listitem *k = obj->kids; k; k = k->next)
        object_calc_surface_normals(static_cast<object_t *>(k->data));
}

// ---- corner normals ----

namespace {

// Numbers obj's vertices through their index fields so that a corner finds
// its vertex's slot without a search. The array is kept from call to call:
// refreshing many objects would otherwise map and unmap large blocks (and
// fault their pages in) every time.
struct vertex_slots {
    std::vector<vertex_t *> &vertices;

    explicit vertex_slots(object_t *obj) : vertices(scratch())
    {
        vertices.clear();
        for (listitem *p = obj->vertices; p; p = p->next) {
            vertex_t *v = static_cast<vertex_t *>(p->data);
            v->index = (int)vertices.size();
            vertices.push_back(v);
        }
    }

    static std::vector<vertex_t *> &scratch()
    {
        static std::vector<vertex_t *> kept;
        return kept;
    }

    int size() const { return (int)vertices.size(); }

    // -1 for a vertex obj does not hold (a broken model): such a corner
    // keeps its face normal.
    int of(const svertex_t *sv) const
    {
        const vertex_t *v = sv->vertex;
        if (!v || v->index < 0 || v->index >= size() || vertices[v->index] != v)
            return -1;
        return v->index;
    }
};

inline svertex_t *corner_of(listitem *c) { return static_cast<svertex_t *>(c->data); }
inline surface_t *surface_of(listitem *p) { return static_cast<surface_t *>(p->data); }

inline void add_to(point3_t *sum, const point3_t &n)
{
    sum->x += n.x;
    sum->y += n.y;
    sum->z += n.z;
}

inline float dot(const point3_t &a, const point3_t &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

static void flat_corner_normals(object_t *obj)
{
    for (listitem *p = obj->surfaces; p; p = p->next)
        for (listitem *c = surface_of(p)->corners; c; c = c->next)
            corner_of(c)->normal = surface_of(p)->normal;
}

// Every corner of a vertex gets the normalised sum of the face normals around
// it, one addend per corner that uses the vertex.
static void smooth_corner_normals(object_t *obj)
{
    vertex_slots slots(obj);
    std::vector<point3_t> sums((size_t)slots.size(), point3_t{0, 0, 0});
    for (listitem *p = obj->surfaces; p; p = p->next)
        for (listitem *c = surface_of(p)->corners; c; c = c->next) {
            int k = slots.of(corner_of(c));
            if (k >= 0)
                add_to(&sums[k], surface_of(p)->normal);
        }
    for (point3_t &n : sums)
        normalize_point(&n);
    for (listitem *p = obj->surfaces; p; p = p->next)
        for (listitem *c = surface_of(p)->corners; c; c = c->next) {
            int k = slots.of(corner_of(c));
            corner_of(c)->normal = k >= 0 ? sums[k] : surface_of(p)->normal;
        }
}

// A corner of surface r blends in each other surface around its vertex whose
// face normal makes a dot product above t with r's. The surfaces around each
// vertex are gathered once, in corner-walk order, into one flat array; a
// surface that uses the vertex twice is there twice. The first walk keeps
// each corner's vertex slot and each surface's normal in flat arrays, so the
// later passes touch no vertex record and no neighbouring surface record.
static void crease_corner_normals(object_t *obj, float t)
{
    // Scratch arrays kept between calls, for the reason given at vertex_slots.
    static std::vector<point3_t> normals;
    static std::vector<int> corner_begin;  // per surface, into corner_slot
    static std::vector<int> corner_slot;
    static std::vector<int> first;
    static std::vector<int> around;  // surface numbers
    static std::vector<int> next_free;
    vertex_slots slots(obj);
    const int n = slots.size();
    normals.clear();
    corner_begin.clear();
    corner_slot.clear();
    first.assign((size_t)n + 1, 0);
    for (listitem *p = obj->surfaces; p; p = p->next) {
        normals.push_back(surface_of(p)->normal);
        corner_begin.push_back((int)corner_slot.size());
        for (listitem *c = surface_of(p)->corners; c; c = c->next) {
            int k = slots.of(corner_of(c));
            corner_slot.push_back(k);
            if (k >= 0)
                first[k + 1]++;
        }
    }
    const int num_surfaces = (int)normals.size();
    corner_begin.push_back((int)corner_slot.size());
    for (int k = 0; k < n; k++)
        first[k + 1] += first[k];

    around.resize((size_t)first[n]);
    next_free.assign(first.begin(), first.end() - 1);
    for (int si = 0; si < num_surfaces; si++)
        for (int ci = corner_begin[si]; ci < corner_begin[si + 1]; ci++) {
            int k = corner_slot[ci];
            if (k >= 0)
                around[next_free[k]++] = si;
        }

    int si = 0, ci = 0;
    for (listitem *p = obj->surfaces; p; p = p->next, si++) {
        const point3_t &r = normals[si];
        for (listitem *c = surface_of(p)->corners; c; c = c->next) {
            point3_t sum = r;
            int k = corner_slot[ci++];
            if (k >= 0) {
                for (int j = first[k]; j < first[k + 1]; j++) {
                    int other = around[j];
                    if (other != si && dot(r, normals[other]) > t)
                        add_to(&sum, normals[other]);
                }
            }
            normalize_point(&sum);
            corner_of(c)->normal = sum;
        }
    }
    for (vertex_t *v : slots.vertices)
        v->index = 0;
}

void object_calc_vertex_normals(object_t *obj)
{
    if (obj->surfaces) {
        float angle = obj->crease;
        if (angle == 0.0f)
            flat_corner_normals(obj);
        else if (angle == 180.0f)
            smooth_corner_normals(obj);
        else
            crease_corner_normals(obj, (float)std::cos(angle * 3.141592653589793 / 180.0));
    }
    for (listitem *k = obj->kids; k; k = k->next)
        object_calc_vertex_normals(static_cast<object_t *>(k->data));
}

// ---- refresh ----

void object_calc_normals_only(object_t *obj)
{
    if (!obj)
        return;
    debugf("calculating surface normals of object %p\n", (void *)obj);
    object_calc_surface_normals(obj);
    debugf("calculating vertex normals of object %p\n", (void *)obj);
    object_calc_vertex_normals(obj);
}

void object_calc_normals_force(object_t *obj)
{
    if (!obj)
        return;
    object_calc_normals_only(obj);
    zv_object_refresh_subdivision(obj);
}

void object_calc_normals(object_t *obj)
{
    if (prefs.recalc_normals)
        object_calc_normals_force(obj);
}

void objectlist_calc_normals(listitem *list)
{
    if (!prefs.recalc_normals)
        return;
    for (; list; list = list->next)
        object_calc_normals_force(static_cast<object_t *>(list->data));
}

static void each_part_selected_object(void (*fn)(object_t *))
{
    listitem *objects = zv_selection_get_part_selected_objects();
    for (listitem *p = objects; p; p = p->next)
        fn(static_cast<object_t *>(p->data));
    list_free(&objects);
}

void selected_calc_normals_force() { each_part_selected_object(object_calc_normals); }

void selected_calc_normals()
{
    if (!prefs.recalc_normals)
        return;
    display_message("calculating normals...");
    selected_calc_normals_force();
    display_message("normals done");
}

// ---- subdivision previews ----

static subdivision_step_fn subdivision_step = nullptr;

void set_subdivision_step(subdivision_step_fn step) { subdivision_step = step; }

void zv_object_refresh_subdivision(object_t *obj)
{
    if (!obj)
        return;
    if (obj->subdivision_level == 0) {
        if (obj->subdivision) {
            object_free(obj->subdivision);
            obj->subdivision = nullptr;
        }
    } else {
        display_message("recalculating subdivision...");
        object_t *copy = subdivision_step ? subdivision_step(obj) : nullptr;
        for (int step = 1; copy && step < obj->subdivision_level; step++) {
            object_t *finer = subdivision_step(copy);
            object_free(copy);
            copy = finer;
        }
        if (obj->subdivision)
            object_free(obj->subdivision);
        obj->subdivision = copy;
        display_message("subdivision done");
    }
    for (listitem *k = obj->kids; k; k = k->next)
        zv_object_refresh_subdivision(static_cast<object_t *>(k->data));
}

void zv_objectlist_refresh_subdivisions(listitem *list)
{
    for (; list; list = list->next)
        zv_object_refresh_subdivision(static_cast<object_t *>(list->data));
}

void zv_object_refresh_subdivision_material(object_t *obj)
{
    if (!obj || !obj->subdivision)
        return;
    // A preview is rebuilt only when the normals are refreshed; until then
    // a preview surface may name a surface that has since been deleted from
    // obj. Only sources that obj still holds are read.
    std::unordered_set<const surface_t *> own;
    for (listitem *p = obj->surfaces; p; p = p->next)
        own.insert(surface_of(p));
    const uint8_t carried = SURF_SHADED | SURF_TWOSIDED;
    for (listitem *p = obj->subdivision->surfaces; p; p = p->next) {
        surface_t *s = surface_of(p);
        if (!s->source || !own.count(s->source))
            continue;
        s->material = s->source->material;
        s->flags = (uint8_t)((s->flags & ~carried) | (s->source->flags & carried));
    }
}

void selected_refresh_subdivisions() { each_part_selected_object(zv_object_refresh_subdivision); }

// In group mode the part-selected objects are whole top-level trees, whose
// previews belong to their descendants: the whole tree is brought up to date,
// as the preview rebuild does.
static void refresh_subdivision_material_tree(object_t *obj)
{
    zv_object_refresh_subdivision_material(obj);
    for (listitem *k = obj->kids; k; k = k->next)
        refresh_subdivision_material_tree(static_cast<object_t *>(k->data));
}

void selected_refresh_subdivision_material()
{
    each_part_selected_object(refresh_subdivision_material_tree);
}
