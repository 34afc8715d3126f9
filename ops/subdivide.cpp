// Object subdivision: one step turns every polygon into quads with new
// vertices at face centres and shared edge midpoints, then relaxes every
// vertex to the mean of the centres around it. The preview copies, the
// subdivide and commit commands and the level record are built on it.
#include "ops/subdivide.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/flat_hash.h"
#include "core/geom_record.h"
#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "ops/surface_centre.h"

namespace {

// A step numbers the vertices of the object it builds: the clones first, in
// the source's list order, then each new vertex as it is made.
constexpr uint32_t NO_VERTEX = UINT32_MAX;

// A corner of a surface being built: the number of its vertex and its
// texture coordinates.
struct corner {
    uint32_t id;
    float u, v;
};

// The new object's vertices by exact position, answering what a scan of its
// list from the head would find: the vertex put at the head last wins, one
// indexed in list order only where its position is free. Vertex numbers
// instead of pointers keep a slot at 16 bytes.
class position_table {
public:
    void reserve(size_t n) { table_.reserve(n); }
    uint32_t find(const point3_t &p) const
    {
        position_key k;
        if (!position_key::make(p, &k))
            return NO_VERTEX;
        const uint32_t *id = table_.find(k);
        return id ? *id : NO_VERTEX;
    }
    void add(uint32_t id, const point3_t &p, bool wins)
    {
        position_key k;
        if (!position_key::make(p, &k))
            return;
        bool added = false;
        uint32_t *at = table_.insert(k, id, &added);
        if (wins)
            *at = id;
    }

private:
    flat_hash<position_key, uint32_t> table_;
};

// One step over a source object, building `out`.
struct step {
    object_t *out = nullptr;
    bool scan_list = false;  // look midpoints up the literal way
    position_table table;
    std::vector<vertex_t *> vertices;  // out's vertices by number
    std::vector<point3_t> positions;   // and where they stand until the relaxation
    std::vector<vertex_t *> originals;  // the source vertex of each clone, by number
    // The new quads in order of creation: four vertex numbers and the centre
    // of each, so that the relaxation runs over flat arrays.
    std::vector<uint32_t> quad_corners;
    std::vector<point3_t> quad_centres;
    std::vector<corner> ring;  // scratch: the corners of one surface
};

// Numbers a vertex of out; its index field holds the number meanwhile.
uint32_t number_vertex(step &st, vertex_t *v)
{
    uint32_t id = (uint32_t)st.vertices.size();
    v->index = (int)id;
    st.vertices.push_back(v);
    st.positions.push_back({v->x, v->y, v->z});
    return id;
}

// A vertex that is always new: a face centre.
uint32_t add_vertex_head(step &st, const point3_t &p)
{
    vertex_t *v = new_vertex_set(p.x, p.y, p.z);
    object_add_vertex_head(st.out, v);
    uint32_t id = number_vertex(st, v);
    if (!st.scan_list)
        st.table.add(id, p, true);
    return id;
}

// An edge midpoint: the vertex already at exactly that position, so that the
// surfaces on both sides of the edge share it, else a new one.
corner midpoint(step &st, const corner &a, const corner &b)
{
    const point3_t &pa = st.positions[a.id], &pb = st.positions[b.id];
    point3_t p = {(pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f, (pa.z + pb.z) * 0.5f};
    uint32_t id;
    if (st.scan_list) {
        int created = 0;
        vertex_t *v = object_add_new_vertex_reuse_status(st.out, &p, &created);
        id = created ? number_vertex(st, v) : (uint32_t)v->index;
    } else {
        id = st.table.find(p);
        if (id == NO_VERTEX)
            id = add_vertex_head(st, p);
    }
    return {id, (a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f};
}

void add_quad(step &st, const surface_t *from, surface_t *source, const corner &a, const corner &b,
              const corner &c, const corner &d)
{
    surface_t *s = new_surface();
    surface_copy_properties(from, s);
    s->flags &= (uint8_t)~(SURF_SELECTED | SURF_MARK);
    s->source = source;
    // The centre as zv_surface_calc_centre takes it: the corners summed in
    // order from zero, then divided by their count.
    point3_t sum = {0.0f, 0.0f, 0.0f};
    for (const corner *k : {&a, &b, &c, &d}) {
        surface_add_vertex(s, st.vertices[k->id], k->u, k->v);
        const point3_t &p = st.positions[k->id];
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
        st.quad_corners.push_back(k->id);
    }
    s->centre = {sum.x / 4, sum.y / 4, sum.z / 4};
    st.quad_centres.push_back(s->centre);
    object_add_surface_head(st.out, s);
}

// The mean of n corners' positions and texture coordinates.
corner add_centre(step &st, const corner *c, int n)
{
    point3_t f = {0.0f, 0.0f, 0.0f};
    float u = 0.0f, v = 0.0f;
    for (int i = 0; i < n; i++) {
        const point3_t &p = st.positions[c[i].id];
        f.x += p.x;
        f.y += p.y;
        f.z += p.z;
        u += c[i].u;
        v += c[i].v;
    }
    f = {f.x / n, f.y / n, f.z / n};
    return {add_vertex_head(st, f), u / n, v / n};
}

void divide_quad(step &st, const surface_t *from, surface_t *source, const corner *c)
{
    corner F = add_centre(st, c, 4);
    corner e01 = midpoint(st, c[0], c[1]);
    corner e12 = midpoint(st, c[1], c[2]);
    corner e23 = midpoint(st, c[2], c[3]);
    corner e30 = midpoint(st, c[3], c[0]);
    add_quad(st, from, source, c[0], e01, F, e30);
    add_quad(st, from, source, e01, c[1], e12, F);
    add_quad(st, from, source, F, e12, c[2], e23);
    add_quad(st, from, source, e30, F, e23, c[3]);
}

void divide_triangle(step &st, const surface_t *from, surface_t *source, const corner *c)
{
    corner F = add_centre(st, c, 3);
    corner e01 = midpoint(st, c[0], c[1]);
    corner e12 = midpoint(st, c[1], c[2]);
    corner e20 = midpoint(st, c[2], c[0]);
    add_quad(st, from, source, F, e20, c[0], e01);
    add_quad(st, from, source, F, e01, c[1], e12);
    add_quad(st, from, source, F, e12, c[2], e20);
}

// Any other corner count: a fan of triangles around the surface's centre,
// each divided as a triangle, so n corners give 3n quads.
void divide_poly(step &st, surface_t *s, surface_t *source)
{
    float up, vp;
    zv_surface_calc_centre_uv(s, &up, &vp);
    corner P = {add_vertex_head(st, s->centre), up, vp};
    const size_t n = st.ring.size();
    for (size_t i = 0; i < n; i++) {
        corner fan[3] = {st.ring[i], st.ring[(i + 1) % n], P};
        divide_triangle(st, s, source, fan);
    }
}

// Gathers the corners of s as corners over the clones; false when a corner
// uses a vertex that is not the source object's (nothing to divide then).
bool gather_ring(step &st, const surface_t *s)
{
    st.ring.clear();
    const size_t n = st.originals.size();
    for (listitem *c = s->corners; c; c = c->next) {
        const svertex_t *sv = static_cast<const svertex_t *>(c->data);
        const vertex_t *v = sv->vertex;
        if (!v || v->index < 0 || (size_t)v->index >= n || st.originals[v->index] != v)
            return false;
        st.ring.push_back({(uint32_t)v->index, sv->u, sv->v});
    }
    return true;
}

// The last stage of the relaxation: each vertex that gathered centres moves
// to their mean; the others stay.
void move_to_means(const std::vector<vertex_t *> &vertices, const std::vector<point3_t> &sum,
                   const std::vector<int> &count)
{
    for (size_t i = 0; i < vertices.size(); i++) {
        if (count[i] == 0)
            continue;
        vertices[i]->x = sum[i].x / (float)count[i];
        vertices[i]->y = sum[i].y / (float)count[i];
        vertices[i]->z = sum[i].z / (float)count[i];
    }
}

// smooth_vertices_new over the arrays the step kept: the surfaces of out are
// the quads in reverse order of creation, so the centres are summed in the
// same order and the result is the same to the bit.
void relax(step &st)
{
    std::vector<point3_t> sum(st.vertices.size(), point3_t{0.0f, 0.0f, 0.0f});
    std::vector<int> count(st.vertices.size(), 0);
    for (size_t q = st.quad_centres.size(); q-- > 0;) {
        const point3_t &c = st.quad_centres[q];
        for (size_t k = 4 * q; k < 4 * q + 4; k++) {
            uint32_t id = st.quad_corners[k];
            sum[id].x += c.x;
            sum[id].y += c.y;
            sum[id].z += c.z;
            count[id]++;
        }
    }
    move_to_means(st.vertices, sum, count);
}

object_t *subdivide(object_t *src, bool scan_list)
{
    if (!src)
        return nullptr;
    step st;
    st.scan_list = scan_list;
    st.out = new_object(OBJECT_POLY);
    object_copy_data(src, st.out);
    st.out->subdivision_level = 0;

    // Each source vertex is numbered like its clone (its index field is
    // given back after the step), so that a corner finds the clone without
    // a search.
    std::vector<int> saved_index;
    // Gives the source vertices their index fields back, as many as were
    // numbered.
    const auto give_back_indices = [&] {
        size_t i = 0;
        for (listitem *p = src->vertices; p && i < saved_index.size(); p = p->next)
            static_cast<vertex_t *>(p->data)->index = saved_index[i++];
    };
    try {
        const size_t numvert = src->numvert > 0 ? (size_t)src->numvert : 0;
        // A quad adds its centre and, on a closed mesh, two midpoints of its own.
        const size_t estimate = numvert + 3 * (size_t)(src->numsurf > 0 ? src->numsurf : 0);
        saved_index.reserve(numvert);
        st.originals.reserve(numvert);
        st.vertices.reserve(estimate);
        st.positions.reserve(estimate);
        for (listitem *p = src->vertices; p; p = p->next) {
            vertex_t *v = static_cast<vertex_t *>(p->data);
            saved_index.push_back(v->index);
            vertex_t *clone = vertex_clone(v);
            clone->flags &= (uint8_t)~(VERTEX_SELECTED | VERTEX_MARK);
            object_add_vertex_head(st.out, clone);
            v->index = (int)number_vertex(st, clone);
            st.originals.push_back(v);
        }
        if (!scan_list) {
            // The clones stand in reverse order in out's list: the last one
            // numbered is the first a scan meets.
            st.table.reserve(estimate);
            for (size_t id = st.vertices.size(); id-- > 0;)
                st.table.add((uint32_t)id, st.positions[id], false);
        }

        for (listitem *p = src->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            if (surface_get_type(s) != SURFACE_POLYGON || !gather_ring(st, s) || st.ring.empty())
                continue;
            surface_t *source = s->source ? s->source : s;
            if (st.ring.size() == 4)
                divide_quad(st, s, source, st.ring.data());
            else if (st.ring.size() == 3)
                divide_triangle(st, s, source, st.ring.data());
            else
                divide_poly(st, s, source);
        }
    } catch (...) {
        // Out of memory: the source is as it was, and the unfinished step goes.
        give_back_indices();
        object_free(st.out);
        throw;
    }
    give_back_indices();

    object_t *out = st.out;
    if (!out->surfaces) {
        object_free(out);
        printf("no new object created\n");
        return nullptr;
    }
    try {
        if (scan_list) {
            for (listitem *p = out->surfaces; p; p = p->next)
                zv_surface_calc_centre(static_cast<surface_t *>(p->data));
            smooth_vertices_new(out);
        } else {
            relax(st);
        }
        object_calc_normals_only(out);
    } catch (...) {
        object_free(out);
        throw;
    }
    return out;
}

bool level_in_range(int level)
{
    if (level >= 0 && level <= SUBDIVISION_LEVEL_MAX)
        return true;
    display_message("Subdivide: level %d refused - levels run from 0 to %d", level,
                    SUBDIVISION_LEVEL_MAX);
    return false;
}

void refresh_views()
{
    find_bounding_box();
    redraw_all();
    display_status();
}

}  // namespace

// ---- the step ----

object_t *zv_object_subdivide(object_t *obj) { return subdivide(obj, false); }

object_t *object_subdivide_scanning(object_t *obj) { return subdivide(obj, true); }

object_t *zv_object_subdivide_to_level(object_t *obj, int level)
{
    if (level < 1)
        return nullptr;
    object_t *result = zv_object_subdivide(obj);
    for (int i = 1; result && i < level; i++) {
        object_t *finer = nullptr;
        try {
            finer = zv_object_subdivide(result);
        } catch (...) {
            object_free(result);
            throw;
        }
        object_free(result);
        result = finer;
    }
    return result;
}

void smooth_vertices_new(object_t *obj)
{
    std::vector<vertex_t *> vertices;
    for (listitem *p = obj->vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        v->index = (int)vertices.size();
        vertices.push_back(v);
    }
    // Every centre is summed before any vertex moves.
    std::vector<point3_t> sum(vertices.size(), point3_t{0.0f, 0.0f, 0.0f});
    std::vector<int> count(vertices.size(), 0);
    for (listitem *p = obj->surfaces; p; p = p->next) {
        const surface_t *s = static_cast<const surface_t *>(p->data);
        for (listitem *c = s->corners; c; c = c->next) {
            const vertex_t *v = static_cast<const svertex_t *>(c->data)->vertex;
            if (!v || v->index < 0 || (size_t)v->index >= vertices.size() || vertices[v->index] != v)
                continue;
            sum[v->index].x += s->centre.x;
            sum[v->index].y += s->centre.y;
            sum[v->index].z += s->centre.z;
            count[v->index]++;
        }
    }
    move_to_means(vertices, sum, count);
}

// The surfaces one step makes of obj's polygons.
static long long first_step_surfaces(const object_t *obj)
{
    long long n = 0;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        const surface_t *s = static_cast<const surface_t *>(p->data);
        if (surface_get_type(s) != SURFACE_POLYGON)
            continue;
        n += s->numvert == 4 ? 4 : s->numvert == 3 ? 3 : 3LL * s->numvert;
    }
    return n;
}

long long subdivision_projected_surfaces_wide(const object_t *obj, int level)
{
    if (level < 1)
        return obj->numsurf;
    long long n = first_step_surfaces(obj);
    for (int i = 1; i < level && n > 0; i++) {
        if (n > LLONG_MAX / 4)
            return LLONG_MAX;
        n *= 4;
    }
    return n;
}

int subdivision_projected_surfaces(const object_t *obj, int level)
{
    long long n = subdivision_projected_surfaces_wide(obj, level);
    return n > INT_MAX ? INT_MAX : (int)n;
}

std::string subdivision_projected_text(const object_t *obj, int level)
{
    long long n = subdivision_projected_surfaces_wide(obj, level);
    char text[40];
    if (n < LLONG_MAX) {
        snprintf(text, sizeof text, "%lld", n);
    } else {
        // Past 64 bits only the size matters: 4 to the power of the level
        // times the first step's count, as a power of ten.
        double tens = std::log10((double)first_step_surfaces(obj)) + (level - 1) * std::log10(4.0);
        double mantissa = std::pow(10.0, tens - std::floor(tens));
        if (mantissa >= 9.95)
            mantissa = 1.0, tens += 1;
        snprintf(text, sizeof text, "about %.1fe%d", mantissa, (int)std::floor(tens));
    }
    return text;
}

// ---- the preview level ----

int zv_object_set_subdivision_level(object_t *obj, int level)
{
    const int old = obj->subdivision_level;
    if (!level_in_range(level) || level == old)
        return old;
    if (level == 0) {
        if (obj->subdivision)
            object_free(obj->subdivision);
        obj->subdivision = nullptr;
        obj->subdivision_level = 0;
        return old;
    }
    const long long projected = subdivision_projected_surfaces_wide(obj, level);
    debugf("Subdivide: polys %d, projected %lld\n", obj->numsurf, projected);
    if (prefs.subdivision_max_polys < projected) {
        message_dialog("Subdivide: Object '%s' has %d surfaces.\nThe projected number of surfaces after "
                       "the subdivision is %s\nThis is higher than the 'Max subdivision surfaces' value "
                       "(%d) in File->Settings, Modelling tab.\nEither reduce the subdivision level, or "
                       "adjust this setting.\n",
                       obj->name ? obj->name : "", obj->numsurf, subdivision_projected_text(obj, level).c_str(),
                       prefs.subdivision_max_polys);
        return old;
    }
    object_t *copy = zv_object_subdivide_to_level(obj, level);
    if (!copy)
        return -1;
    if (obj->subdivision)
        object_free(obj->subdivision);
    obj->subdivision = copy;
    obj->subdivision_level = (uint8_t)level;
    return old;
}

void UndoableObjectChangeSubdivision::execute()
{
    // Checked here, so that a refused level is not recorded as a change.
    if (!level_in_range(new_level)) {
        abort();
        return;
    }
    // The preview is made aside and freed on failure: no list is kept.
    lists_unkept unkept;
    const int previous = zv_object_set_subdivision_level(obj, new_level);
    changed = true;
    if (previous == -1) {
        display_message("subdivision failed");
        abort();
        return;
    }
    old_level = previous;
    refresh_views();
}

void UndoableObjectChangeSubdivision::undo()
{
    zv_object_set_subdivision_level(obj, old_level);
    refresh_views();
}

// ---- subdivide and commit ----

UndoableSubdivide::~UndoableSubdivide()
{
    for (listitem *p = holders; p; p = p->next)
        object_free(static_cast<object_t *>(p->data));
    list_free(&holders);
    list_free(&objects);
}

// An object and its holder exchange their vertex and surface lists (and
// the owners of what is in them), allocating nothing.
static void exchange_lists(object_t *a, object_t *b)
{
    std::swap(a->vertices, b->vertices);
    std::swap(a->surfaces, b->surfaces);
    std::swap(a->numvert, b->numvert);
    std::swap(a->numsurf, b->numsurf);
    zv_object_vertices_set_owner(a);
    zv_object_surfaces_set_owner(a);
    zv_object_vertices_set_owner(b);
    zv_object_surfaces_set_owner(b);
}

// Each object and its holder exchange their geometry; the object's surfaces
// are its own now, so they stem from nothing, and its preview follows.
void UndoableSubdivide::exchange()
{
    for (listitem *o = objects, *h = holders; o && h; o = o->next, h = h->next) {
        object_t *obj = static_cast<object_t *>(o->data);
        exchange_lists(obj, static_cast<object_t *>(h->data));
        for (listitem *p = obj->surfaces; p; p = p->next)
            static_cast<surface_t *>(p->data)->source = nullptr;
        zv_object_refresh_subdivision(obj);
    }
}

// Both cells are had before either list grows, so the lists stay in step.
void UndoableSubdivide::add_pair(object_t *obj, object_t *holder)
{
    listitem *o = nullptr, *h = nullptr;
    list_add_item_head(&o, obj);
    try {
        list_add_item_head(&h, holder);
    } catch (...) {
        list_free(&o);
        throw;
    }
    (objects_tail ? objects_tail->next : objects) = o;
    objects_tail = o;
    (holders_tail ? holders_tail->next : holders) = h;
    holders_tail = h;
}

void UndoableSubdivide::add_result(object_t *obj, object_t *result)
{
    try {
        add_pair(obj, result);
    } catch (...) {
        object_free(result);
        throw;
    }
}

// Each holder's preview is made at its object's level before anything
// changes; then the objects take their new geometry and previews, which
// allocates nothing, and the old previews go.
void UndoableSubdivide::swap_in_new_geometry()
{
    for (listitem *o = objects, *h = holders; o && h; o = o->next, h = h->next) {
        object_t *obj = static_cast<object_t *>(o->data);
        object_t *holder = static_cast<object_t *>(h->data);
        if (obj->subdivision_level > 0)
            holder->subdivision = zv_object_subdivide_to_level(holder, obj->subdivision_level);
    }
    swapped = true;
    for (listitem *o = objects, *h = holders; o && h; o = o->next, h = h->next) {
        object_t *obj = static_cast<object_t *>(o->data);
        object_t *holder = static_cast<object_t *>(h->data);
        exchange_lists(obj, holder);
        std::swap(obj->subdivision, holder->subdivision);
        for (listitem *p = obj->surfaces; p; p = p->next)
            static_cast<surface_t *>(p->data)->source = nullptr;
    }
    for (listitem *h = holders; h; h = h->next) {
        object_t *holder = static_cast<object_t *>(h->data);
        if (holder->subdivision) {
            object_free(holder->subdivision);
            holder->subdivision = nullptr;
        }
    }
}

// The selected polygon objects; none refuses the record with `refusal`.
static listitem *poly_objects_or_refuse(Undoable *u, const char *refusal)
{
    listitem *polys = zv_selection_get_poly_objects();
    if (!polys) {
        message_dialog("%s", refusal);
        u->abort();
    }
    return polys;
}

void UndoableSubdivide::execute()
{
    // The new objects are made aside, and freed when the record goes: no
    // list of the model changes before the swap, so none is kept.
    lists_unkept unkept;
    listitem *polys = poly_objects_or_refuse(this, "Subdivide: no polygon objects selected.");
    if (!polys)
        return;
    list_cells_freed freed{polys};
    for (listitem *p = polys; p; p = p->next) {
        object_t *obj = static_cast<object_t *>(p->data);
        display_message("subdividing '%s'...", obj->name ? obj->name : "");
        if (object_t *result = zv_object_subdivide(obj))
            add_result(obj, result);
    }
    // Nothing changed: recording it would only throw away the redo list.
    if (!objects) {
        display_message("Subdivide: the selected objects have no polygons to subdivide.");
        abort();
        return;
    }
    swap_in_new_geometry();
    refresh_views();
    display_message("subdivision done");
}

void UndoableSubdivide::undo()
{
    exchange();
    refresh_views();
}

void UndoableSubdivide::redo() { undo(); }

void UndoableCommitSubdivisions::execute()
{
    lists_unkept unkept;  // as for subdivide
    listitem *polys = poly_objects_or_refuse(this, "Commit subdivision: No polygon objects selected.");
    if (!polys)
        return;
    list_cells_freed freed{polys};
    display_message("committing subdivisions...");
    int with_level = 0;
    for (listitem *p = polys; p; p = p->next) {
        object_t *obj = static_cast<object_t *>(p->data);
        if (obj->subdivision_level == 0)
            continue;
        with_level++;
        // An object without polygons gives nothing and keeps its level, so
        // that the three lists stay in step and undo has nothing to restore.
        object_t *result = zv_object_subdivide_to_level(obj, obj->subdivision_level);
        if (!result)
            continue;
        old_levels.reserve(old_levels.size() + 1);
        add_result(obj, result);
        old_levels.push_back(obj->subdivision_level);
    }
    if (with_level == 0) {
        message_dialog("Commit subdivision: No objects have subdivision preview levels set.\n"
                       "Subdivision preview levels are set from Tools->object properties.");
        abort();
        return;
    }
    if (!objects) {
        display_message("Commit subdivision: the objects with preview levels have no polygons.");
        abort();
        return;
    }
    // Nothing changes before every result is made; at level 0 the objects
    // take no preview, so the swap that follows allocates nothing.
    swapped = true;
    for (listitem *o = objects; o; o = o->next)
        static_cast<object_t *>(o->data)->subdivision_level = 0;
    swap_in_new_geometry();
    refresh_views();
    display_message("commit done.");
}

void UndoableCommitSubdivisions::undo()
{
    size_t i = 0;
    for (listitem *o = objects; o; o = o->next)
        static_cast<object_t *>(o->data)->subdivision_level = (uint8_t)old_levels[i++];
    exchange();
    refresh_views();
}

void UndoableCommitSubdivisions::redo()
{
    for (listitem *o = objects; o; o = o->next)
        static_cast<object_t *>(o->data)->subdivision_level = 0;
    exchange();
    refresh_views();
}

// ---- command handlers ----

void selected_subdivide_objects() { add_undoable("subdivide", new UndoableSubdivide()); }

void selected_commit_subdivisions()
{
    add_undoable("commit subdivisions", new UndoableCommitSubdivisions());
}

void cmd_object_set_subdivision_level(int id, int level)
{
    object_t *obj = object_from_id(id);
    if (!obj || !object_exists(obj))
        return;
    add_undoable("change subdivision level", new UndoableObjectChangeSubdivision(obj, level));
}
