// The buffer-object drawing of objects: the arrays of an object's filled
// drawing, edges and vertex marks, made once per change of its geometry and
// sent to GL, then drawn by every view with the same state changes, in the
// same order and with the same primitives as the surface-by-surface drawing
// (the triangles the tessellator gives, each with its provoking corner
// last), so that the picture is the same.
#define GL_GLEXT_PROTOTYPES 1
#include "view/gl_mesh.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/changes.h"
#include "core/edges.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/world.h"
#include "view/draw2d.h"
#include "view/draw_objects.h"
#include "view/materials_gl.h"
#include "view/renderer.h"
#include "view/window.h"

unsigned long gl_mesh_uploads = 0;
int draw_dense_as_areas = 1;
unsigned long gl_mesh_chunks_as_areas = 0;

namespace {

svertex_t *corner_of(const listitem *c) { return static_cast<svertex_t *>(c->data); }

int surface_type(const surface_t *s) { return s->flags & SURF_TYPE_MASK; }

uint32_t float_bits(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

// A 64-bit running hash over whole words.
struct hasher {
    uint64_t h = 0xcbf29ce484222325ULL;
    void add(uint64_t v) { h = (h ^ v) * 0x100000001b3ULL ^ (h >> 29); }
    void add_pair(float a, float b) { add((uint64_t)float_bits(a) << 32 | float_bits(b)); }
};

// ---- the filled drawing's arrays ----

// Model vertex -> its number in list order; a vertex is paired with itself.
using vertex_numbers = vertex_pair_table<uint32_t>;

// The GL vertices of the triangles: one per distinct (vertex, normal,
// texture coordinate), chained per model vertex.
class corner_table {
  public:
    corner_table(mesh_arrays *out, size_t vertices, const object_t *obj)
        : out_(out), first_(vertices, none), textured_(obj->has_texture != 0)
    {
        if (textured_) {
            repeat_x_ = obj->texture_repeat_x, repeat_y_ = obj->texture_repeat_y;
            offset_x_ = obj->texture_offset_x, offset_y_ = obj->texture_offset_y;
        }
    }

    // The GL vertex of a corner of model vertex `number` with this normal.
    // `any_normal`: the corner is not the provoking one of a flat triangle,
    // whose colour comes from its provoking corner alone, so any GL vertex
    // at this place with these texture coordinates will do.
    uint32_t find(uint32_t number, const svertex_t *sv, const point3_t &normal, bool any_normal)
    {
        float u = 0, v = 0;
        if (textured_) {
            u = sv->u * repeat_x_ + offset_x_;
            v = sv->v * repeat_y_ + offset_y_;
        }
        const uint32_t nb[3] = {float_bits(normal.x), float_bits(normal.y), float_bits(normal.z)};
        const uint32_t ub = float_bits(u), vb = float_bits(v);
        for (uint32_t k = first_[number]; k != none; k = next_[k]) {
            const float *c = &out_->corners[8 * (size_t)k];
            if (float_bits(c[6]) != ub || float_bits(c[7]) != vb)
                continue;
            if (any_normal || (float_bits(c[3]) == nb[0] && float_bits(c[4]) == nb[1] && float_bits(c[5]) == nb[2]))
                return k;
        }
        uint32_t k = (uint32_t)next_.size();
        next_.push_back(first_[number]);
        first_[number] = k;
        out_->corner_vertex.push_back(number);
        const float *p = &out_->positions[3 * (size_t)number];
        const float c[8] = {p[0], p[1], p[2], normal.x, normal.y, normal.z, u, v};
        out_->corners.insert(out_->corners.end(), c, c + 8);
        return k;
    }

  private:
    static constexpr uint32_t none = 0xffffffffu;
    mesh_arrays *out_;
    std::vector<uint32_t> first_, next_;
    bool textured_;
    float repeat_x_ = 1, repeat_y_ = 1, offset_x_ = 0, offset_y_ = 0;
};

// What the GLU tessellator hands back for one polygon: its primitives as
// corner records, and whether it refused the polygon.
struct tess_capture {
    std::vector<const svertex_t *> triangles;  // three corners each, provoking last
    std::vector<const svertex_t *> primitive;
    GLenum mode = 0;
    bool failed = false;
};

void GLAPIENTRY capture_begin(GLenum mode, void *data)
{
    tess_capture *t = static_cast<tess_capture *>(data);
    t->mode = mode;
    t->primitive.clear();
}

void GLAPIENTRY capture_vertex(void *vertex, void *data)
{
    tess_capture *t = static_cast<tess_capture *>(data);
    if (!t->failed)
        t->primitive.push_back(static_cast<const svertex_t *>(vertex));
}

// A primitive becomes the triangles GL makes of it, each in the order GL
// passes its corners on: strips turn every other triangle.
void GLAPIENTRY capture_end(void *data)
{
    tess_capture *t = static_cast<tess_capture *>(data);
    if (t->failed)
        return;
    const std::vector<const svertex_t *> &p = t->primitive;
    auto add = [t](const svertex_t *a, const svertex_t *b, const svertex_t *c) {
        t->triangles.push_back(a);
        t->triangles.push_back(b);
        t->triangles.push_back(c);
    };
    for (size_t i = 0; i + 2 < p.size(); i++) {
        if (t->mode == GL_TRIANGLES) {
            if (i % 3 == 0)
                add(p[i], p[i + 1], p[i + 2]);
        } else if (t->mode == GL_TRIANGLE_FAN) {
            add(p[0], p[i + 1], p[i + 2]);
        } else if (t->mode == GL_TRIANGLE_STRIP) {
            if (i % 2 == 0)
                add(p[i], p[i + 1], p[i + 2]);
            else
                add(p[i + 1], p[i], p[i + 2]);
        }
    }
    t->primitive.clear();
}

void GLAPIENTRY capture_error(GLenum, void *data) { static_cast<tess_capture *>(data)->failed = true; }

GLUtesselator *capture_tessellator()
{
    static GLUtesselator *tess = nullptr;
    if (!tess) {
        tess = gluNewTess();
        gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(capture_begin));
        gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(capture_vertex));
        gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(capture_end));
        gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(capture_error));
    }
    return tess;
}

// Tessellates a polygon as the drawing does: its corners in order, until
// the tessellator refuses it.
void tessellate(const surface_t *s, tess_capture *t)
{
    static std::vector<GLdouble> coords;
    coords.resize(3 * (size_t)s->numvert);
    GLUtesselator *tess = capture_tessellator();
    gluTessBeginPolygon(tess, t);
    gluTessBeginContour(tess);
    int i = 0;
    for (const listitem *c = s->corners; c && i < s->numvert && !t->failed; c = c->next, i++) {
        svertex_t *sv = corner_of(c);
        GLdouble *xyz = &coords[3 * (size_t)i];
        xyz[0] = sv->vertex->x, xyz[1] = sv->vertex->y, xyz[2] = sv->vertex->z;
        gluTessVertex(tess, xyz, sv);
    }
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
}

// Appends a step, or lengthens the last one when GL would draw both alike.
void add_step(mesh_arrays *out, mesh_step step)
{
    if (!out->steps.empty()) {
        mesh_step &last = out->steps.back();
        if (last.kind == step.kind && last.smooth == step.smooth && last.twosided == step.twosided &&
            last.material == step.material && last.first + last.count == step.first) {
            last.count += step.count;
            return;
        }
    }
    out->steps.push_back(step);
}

const uint32_t unknown = 0xffffffffu;  // a corner whose vertex is not in the object's list

// The numbers of every surface's corners, surface after surface, each vertex
// looked up once per corner.
void number_corners(const object_t *obj, vertex_numbers &numbers, std::vector<uint32_t> *out)
{
    size_t count = 0;
    for (listitem *l = obj->surfaces; l; l = l->next)
        count += static_cast<surface_t *>(l->data)->numvert;
    out->clear();
    out->reserve(count);
    for (listitem *l = obj->surfaces; l; l = l->next)
        for (const listitem *c = static_cast<surface_t *>(l->data)->corners; c; c = c->next) {
            const uint32_t *n = numbers.find(corner_of(c)->vertex, corner_of(c)->vertex);
            out->push_back(n ? *n : unknown);
        }
}

bool all_known(const uint32_t *ring, int n)
{
    for (int i = 0; i < n; i++)
        if (ring[i] == unknown)
            return false;
    return true;
}

struct arrays_builder {
    mesh_arrays *out;
    corner_table corners;
    tess_capture tess;
    const uint32_t *ring = nullptr;  // the corner numbers of the surface being made

    arrays_builder(object_t *obj, mesh_arrays *o, size_t triangles)
        : out(o), corners(o, (size_t)(obj->numvert > 0 ? obj->numvert : 0), obj)
    {
        out->triangles.reserve(3 * triangles);
        out->corners.reserve(8 * (triangles + (size_t)(obj->numvert > 0 ? obj->numvert : 0)));
    }

    // The number of a corner of the surface being made.
    uint32_t number_of(const surface_t *s, const svertex_t *sv)
    {
        int i = 0;
        for (const listitem *c = s->corners; c; c = c->next, i++)
            if (corner_of(c) == sv)
                return ring[i];
        return unknown;
    }

    void triangle(const surface_t *s, const svertex_t *const abc[3], const uint32_t numbers[3], bool smooth)
    {
        for (int i = 0; i < 3; i++) {
            const svertex_t *sv = abc[i];
            bool provoking = i == 2;
            out->triangles.push_back(corners.find(numbers[i], sv, smooth ? sv->normal : s->normal, !smooth && !provoking));
        }
    }

    // The segments of a ring or strip of n corners, as position indices.
    void segments(int n, bool closing)
    {
        for (int i = 0; i + 1 < n; i++) {
            out->position_indices.push_back(ring[i]);
            out->position_indices.push_back(ring[i + 1]);
        }
        if (closing && n > 0) {
            out->position_indices.push_back(ring[n - 1]);
            out->position_indices.push_back(ring[0]);
        }
    }

    void polygon(surface_t *s, bool triangulate_quads)
    {
        bool smooth = (s->flags & SURF_SHADED) != 0;
        mesh_step step = {STEP_TRIANGLES, (uint8_t)smooth, (uint8_t)((s->flags & SURF_TWOSIDED) != 0), s->material,
                          (uint32_t)out->triangles.size(), 0};
        if (s->numvert > 4 || (s->numvert == 4 && triangulate_quads)) {
            out->tessellated = true;
            tess = tess_capture();
            tessellate(s, &tess);
            for (size_t i = 0; i + 2 < tess.triangles.size(); i += 3) {
                const svertex_t *abc[3] = {tess.triangles[i], tess.triangles[i + 1], tess.triangles[i + 2]};
                const uint32_t numbers[3] = {number_of(s, abc[0]), number_of(s, abc[1]), number_of(s, abc[2])};
                triangle(s, abc, numbers, smooth);
            }
            step.count = (uint32_t)out->triangles.size() - step.first;
            if (step.count)
                add_step(out, step);
            if (tess.failed) {
                // The red ring in place of the fill, with the polygon's state
                // set first as the fill would have it.
                mesh_step failed = step;
                failed.kind = STEP_FAILED;
                failed.first = (uint32_t)out->position_indices.size();
                segments(s->numvert, true);
                failed.count = (uint32_t)out->position_indices.size() - failed.first;
                add_step(out, failed);
            }
            return;
        }
        const svertex_t *sv[4];
        int n = 0;
        for (listitem *c = s->corners; c && n < 4; c = c->next)
            sv[n++] = corner_of(c);
        if (n == 3) {
            triangle(s, sv, ring, smooth);
        } else {
            // The strip 0, 1, 3, 2 as GL takes it: (0, 1, 3), then (3, 1, 2).
            const svertex_t *first[3] = {sv[0], sv[1], sv[3]}, *second[3] = {sv[3], sv[1], sv[2]};
            const uint32_t first_numbers[3] = {ring[0], ring[1], ring[3]}, second_numbers[3] = {ring[3], ring[1], ring[2]};
            triangle(s, first, first_numbers, smooth);
            triangle(s, second, second_numbers, smooth);
        }
        step.count = (uint32_t)out->triangles.size() - step.first;
        add_step(out, step);
    }

    void surface(surface_t *s, bool triangulate_quads)
    {
        int type = surface_type(s);
        mesh_step step = {STEP_LINES, 0, 0, s->material, (uint32_t)out->position_indices.size(), 0};
        if (type == SURFACE_CLOSED_LINE || type == SURFACE_LINE) {
            segments(s->numvert, type == SURFACE_CLOSED_LINE && s->numvert > 1);
        } else if (s->numvert == 1) {
            step.kind = STEP_CYAN_POINTS;
            step.material = 0;
            out->position_indices.push_back(ring[0]);
        } else if (s->numvert == 2) {
            step.kind = STEP_CYAN_LINES;
            step.material = 0;
            segments(2, false);
        } else {
            polygon(s, triangulate_quads);
            return;
        }
        step.count = (uint32_t)out->position_indices.size() - step.first;
        if (step.count)
            add_step(out, step);
    }
};

// The mean of the corners in corner order, as the frames leave it.
void set_centre(surface_t *s)
{
    if (!s->numvert)
        return;
    point3_t sum = {0, 0, 0};
    for (listitem *c = s->corners; c; c = c->next) {
        const vertex_t *v = corner_of(c)->vertex;
        sum.x += v->x, sum.y += v->y, sum.z += v->z;
    }
    s->centre = point3_t{sum.x / s->numvert, sum.y / s->numvert, sum.z / s->numvert};
}

// ---- edges ----

// The distinct edges of the surfaces' rings, from their corner numbers: the
// edges in surface order are put in buckets by their lower vertex number,
// where the first of each pair of ends is its first appearance; linear in the
// corners, but for a vertex shared by a great many edges, whose bucket is
// sorted.
void edges_from_corners(const object_t *obj, const std::vector<uint32_t> &numbers, uint32_t vertices,
                        mesh_edges *out)
{
    *out = mesh_edges();
    struct directed {
        uint32_t a, b;
        uint32_t chunk : 31, line : 1;  // the chunk of its surface; from a line surface
        uint16_t material;
    };
    std::vector<directed> all;
    all.reserve(numbers.size());
    size_t at = 0;
    uint32_t index = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, index++) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        const uint32_t *ring = &numbers[at];
        const int n = s->numvert;
        at += (size_t)n;
        int type = surface_type(s);
        if ((type == SURFACE_POLYGON && n < 3) || n < 2)
            continue;
        const uint32_t chunk = index / MESH_CHUNK_SURFACES, line = type != SURFACE_POLYGON;
        auto add = [&](uint32_t a, uint32_t b) {
            if (a != unknown && b != unknown && a != b)
                all.push_back(directed{a, b, chunk, line, s->material});
        };
        for (int i = 0; i + 1 < n; i++)
            add(ring[i], ring[i + 1]);
        if (type != SURFACE_LINE)
            add(ring[n - 1], ring[0]);
    }
    std::vector<uint32_t> start((size_t)vertices + 2, 0);
    for (const directed &e : all)
        start[std::min(e.a, e.b) + 2]++;
    for (size_t v = 2; v < start.size(); v++)
        start[v] += start[v - 1];
    std::vector<uint32_t> bucket(all.size());
    for (uint32_t i = 0; i < (uint32_t)all.size(); i++)
        bucket[start[std::min(all[i].a, all[i].b) + 1]++] = i;
    // bucket[start[v] .. start[v + 1]) holds vertex v's edges in surface order.
    // first[i]: 0 for a pair seen before, else 1, or 2 when no other
    // surface has the pair (a border) or it is a line's.
    std::vector<char> first(all.size(), 0);
    auto higher = [&](uint32_t i) { return std::max(all[i].a, all[i].b); };
    for (uint32_t v = 0; v < vertices; v++) {
        uint32_t *b = bucket.data() + start[v], *e = bucket.data() + start[v + 1];
        if (e - b > 32)
            std::sort(b, e, [&](uint32_t x, uint32_t y) { return higher(x) != higher(y) ? higher(x) < higher(y) : x < y; });
        for (uint32_t *k = b; k < e; k++) {
            uint32_t *earlier = nullptr;
            if (e - b > 32) {
                if (k > b && higher(k[-1]) == higher(*k))
                    for (earlier = k - 1; earlier > b && higher(earlier[-1]) == higher(*k); earlier--) {
                    }
            } else {
                for (uint32_t *j = b; j < k && !earlier; j++)
                    if (higher(*j) == higher(*k))
                        earlier = j;
            }
            if (earlier)
                first[*earlier] = all[*earlier].line ? 2 : 1;  // shared: no border unless a line
            else
                first[*k] = 2;
        }
    }
    // Grouped by material, each group in the order the edges were found.
    std::vector<uint32_t> per_material(65536, 0);
    std::vector<uint16_t> order;
    for (uint32_t i = 0; i < (uint32_t)all.size(); i++)
        if (first[i] && per_material[all[i].material]++ == 0)
            order.push_back(all[i].material);
    uint32_t used = 0;
    for (uint16_t m : order) {
        out->runs.push_back(edge_run{m, used, 2 * per_material[m]});
        uint32_t count = per_material[m];
        per_material[m] = used;  // from here on: where the material's edges go
        used += 2 * count;
    }
    out->indices.resize(used);
    // Within a run the edges come in the order of their chunks: each chunk
    // begins where its first edge goes, or where the next chunk's does.
    const uint32_t chunks = (index + MESH_CHUNK_SURFACES - 1) / MESH_CHUNK_SURFACES;
    const size_t stride = (size_t)chunks + 1;
    out->chunk_first.assign(order.size() * stride, 0);
    out->border_chunk_first.assign(stride, 0);
    std::vector<uint32_t> run_of(65536, 0), reached(order.size(), 0);
    for (uint32_t r = 0; r < (uint32_t)order.size(); r++) {
        run_of[order[r]] = r;
        out->chunk_first[r * stride] = out->runs[r].first;
    }
    uint32_t border_reached = 0;
    for (uint32_t i = 0; i < (uint32_t)all.size(); i++) {
        if (!first[i])
            continue;
        const directed &d = all[i];
        const uint32_t r = run_of[d.material];
        uint32_t &p = per_material[d.material];
        uint32_t *starts = &out->chunk_first[r * stride];
        while (reached[r] < d.chunk)
            starts[++reached[r]] = p;
        out->indices[p++] = d.a;
        out->indices[p++] = d.b;
        if (first[i] == 2) {
            while (border_reached < d.chunk)
                out->border_chunk_first[++border_reached] = (uint32_t)out->border.size();
            out->border.push_back(d.a);
            out->border.push_back(d.b);
        }
    }
    for (uint32_t r = 0; r < (uint32_t)order.size(); r++)
        while (reached[r] < chunks)
            out->chunk_first[r * stride + ++reached[r]] = out->runs[r].first + out->runs[r].count;
    while (border_reached < chunks)
        out->border_chunk_first[++border_reached] = (uint32_t)out->border.size();
}

// Raises each flat view's longest edge by the ring of a polygon's corners.
void longest_edges(const std::vector<float> &positions, const uint32_t *ring, int n, float longest[4])
{
    for (int i = 0; i < n; i++) {
        const float *p = &positions[3 * (size_t)ring[i]], *q = &positions[3 * (size_t)ring[(i + 1) % n]];
        const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
        const float seen[4] = {dx * dx + dy * dy, dz * dz + dy * dy, dx * dx + dz * dz, dx * dx + dy * dy + dz * dz};
        for (int v = 0; v < 4; v++)
            longest[v] = std::max(longest[v], std::sqrt(seen[v]));
    }
}

// The object's vertex numbers and positions.
void number_and_place(const object_t *obj, vertex_numbers *numbers, std::vector<float> *positions)
{
    positions->reserve(3 * (size_t)(obj->numvert > 0 ? obj->numvert : 0));
    for (listitem *l = obj->vertices; l; l = l->next) {
        const vertex_t *v = static_cast<vertex_t *>(l->data);
        bool added = false;
        *numbers->insert(v, v, (uint32_t)(positions->size() / 3), &added) = (uint32_t)(positions->size() / 3);
        positions->push_back(v->x);
        positions->push_back(v->y);
        positions->push_back(v->z);
    }
}

}  // namespace

void mesh_build_arrays(object_t *obj, bool triangulate_quads, mesh_arrays *out)
{
    *out = mesh_arrays();
    out->textured = obj->has_texture != 0;
    vertex_numbers numbers((size_t)(obj->numvert > 0 ? obj->numvert : 0));
    number_and_place(obj, &numbers, &out->positions);
    std::vector<uint32_t> &ring_numbers = out->rings;
    number_corners(obj, numbers, &ring_numbers);
    size_t triangles = 0;
    for (listitem *l = obj->surfaces; l; l = l->next) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        triangles += s->numvert > 2 ? (size_t)(s->numvert - 2) : 0;
    }
    arrays_builder b(obj, out, triangles);
    size_t at = 0;
    uint32_t index = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, index++) {
        surface_t *s = static_cast<surface_t *>(l->data);
        if (index % MESH_CHUNK_SURFACES == 0) {
            if (!out->chunks.empty())
                out->chunks.back().triangles_end = (uint32_t)out->triangles.size();
            out->chunks.push_back(mesh_chunk{(uint32_t)out->triangles.size(), 0, {0, 0, 0, 0}});
        }
        set_centre(s);
        b.ring = &ring_numbers[at];
        at += s->numvert;
        if (s->numvert == 0 || polygon_too_long(s) || !all_known(b.ring, s->numvert))
            continue;
        b.surface(s, triangulate_quads);
        if (surface_type(s) == SURFACE_POLYGON)
            longest_edges(out->positions, b.ring, s->numvert, out->chunks.back().longest_edge);
    }
    if (!out->chunks.empty())
        out->chunks.back().triangles_end = (uint32_t)out->triangles.size();
    edges_from_corners(obj, ring_numbers, (uint32_t)(out->positions.size() / 3), &out->edges);
}

void mesh_build_edges(const object_t *obj, mesh_edges *out)
{
    vertex_numbers numbers((size_t)(obj->numvert > 0 ? obj->numvert : 0));
    std::vector<float> positions;
    number_and_place(obj, &numbers, &positions);
    std::vector<uint32_t> ring_numbers;
    number_corners(obj, numbers, &ring_numbers);
    edges_from_corners(obj, ring_numbers, (uint32_t)(positions.size() / 3), out);
}

void mesh_build_outlines(const object_t *obj, mesh_outlines *out)
{
    *out = mesh_outlines();
    vertex_numbers numbers((size_t)(obj->numvert > 0 ? obj->numvert : 0));
    std::vector<float> positions;
    number_and_place(obj, &numbers, &positions);
    std::vector<uint32_t> ring_numbers;
    number_corners(obj, numbers, &ring_numbers);
    size_t at = 0;
    for (listitem *l = obj->surfaces; l; l = l->next) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        const uint32_t *ring = &ring_numbers[at];
        const int n = s->numvert;
        at += (size_t)n;
        int type = surface_type(s);
        bool polygon = type == SURFACE_POLYGON;
        if (n < (polygon ? 3 : 2) || !all_known(ring, n))
            continue;
        outline_step step = {OUTLINE_SEGMENTS, s->material, (uint32_t)out->indices.size(), 0};
        if (!polygon) {
            for (int i = 0; i + 1 < n; i++) {
                out->indices.push_back(ring[i]);
                out->indices.push_back(ring[i + 1]);
            }
            if (type == SURFACE_CLOSED_LINE) {
                out->indices.push_back(ring[n - 1]);
                out->indices.push_back(ring[0]);
            }
        } else {
            step.kind = n == 3 ? OUTLINE_TRIANGLES : n == 4 ? OUTLINE_QUADS : OUTLINE_POLYGONS;
            if (step.kind == OUTLINE_POLYGONS) {
                out->polygon_first.push_back((uint32_t)out->indices.size());
                out->polygon_count.push_back((uint32_t)n);
                step.first = (uint32_t)out->polygon_first.size() - 1;
            }
            out->indices.insert(out->indices.end(), ring, ring + n);
        }
        step.count = step.kind == OUTLINE_POLYGONS ? 1 : (uint32_t)out->indices.size() - step.first;
        if (!out->steps.empty()) {
            outline_step &last = out->steps.back();
            if (last.kind == step.kind && last.material == step.material && last.first + last.count == step.first) {
                last.count += step.count;
                continue;
            }
        }
        out->steps.push_back(step);
    }
}

mesh_hashes mesh_geometry_hashes(const object_t *obj)
{
    hasher shape, places;
    shape.add((uint64_t)obj->has_texture << 40 | (uint64_t)(uint32_t)obj->numvert);
    shape.add((uint64_t)(uint32_t)obj->numsurf);
    shape.add_pair(obj->texture_repeat_x, obj->texture_repeat_y);
    shape.add_pair(obj->texture_offset_x, obj->texture_offset_y);
    for (listitem *l = obj->vertices; l; l = l->next) {
        const vertex_t *v = static_cast<vertex_t *>(l->data);
        shape.add((uintptr_t)v);
        places.add_pair(v->x, v->y);
        places.add(float_bits(v->z));
    }
    const uint8_t shown_flags = SURF_TYPE_MASK | SURF_SHADED | SURF_TWOSIDED;
    for (listitem *l = obj->surfaces; l; l = l->next) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        shape.add((uintptr_t)s);
        shape.add((uint64_t)(s->flags & shown_flags) << 32 | (uint64_t)s->material << 16 | s->numvert);
        shape.add_pair(s->normal.x, s->normal.y);
        shape.add(float_bits(s->normal.z));
        for (listitem *c = s->corners; c; c = c->next) {
            const svertex_t *sv = corner_of(c);
            shape.add((uintptr_t)sv->vertex);
            shape.add_pair(sv->u, sv->v);
            shape.add_pair(sv->normal.x, sv->normal.y);
            shape.add(float_bits(sv->normal.z));
        }
    }
    return mesh_hashes{shape.h, places.h};
}

// ---- the buffers ----

namespace {

struct gl_buffers {
    GLuint positions = 0, corners = 0, triangles = 0, position_indices = 0, edges = 0, outlines = 0, border = 0;
};

struct kept_mesh {
    int group = 0;
    unsigned checked = 0;  // model_geometry_generation when last looked at
    bool built = false;
    bool triangulate_quads = false;
    bool textured = false;
    mesh_hashes hashes = {0, 0};
    uint32_t vertices = 0;
    // Kept for moving the vertices alone: see move_vertices.
    bool tessellated = false;
    std::vector<uint32_t> corner_vertex, rings;
    // GL holds the places a live drag shows, taken at this step of it.
    bool dragged = false;
    unsigned drag_step = 0;
    std::vector<mesh_step> steps;
    std::vector<edge_run> edge_runs;
    std::vector<mesh_chunk> chunks;
    std::vector<uint32_t> edge_chunk_first, border_chunk_first;
    // The outline primitives, made on first use.
    bool outlines_made = false;
    std::vector<outline_step> outline_steps;
    std::vector<uint32_t> polygon_first, polygon_count;
    gl_buffers buffers;
    unsigned last_frame = 0;
};

struct mesh_key {
    const object_t *obj;
    int serial;
    int group;
    bool operator==(const mesh_key &o) const { return obj == o.obj && serial == o.serial && group == o.group; }
};

struct mesh_key_hash {
    size_t operator()(const mesh_key &k) const
    {
        return std::hash<const void *>()(k.obj) ^ ((size_t)k.serial << 7) ^ (size_t)k.group;
    }
};

std::unordered_map<mesh_key, kept_mesh, mesh_key_hash> meshes;
unsigned frames = 0;

int group_of_view[4] = {-1, -1, -1, -1};

}  // namespace

// A buffer of a size no other could have is made in the front view's
// context and looked for in the view's.
int gl_context_group(int view)
{
    if (group_of_view[view] >= 0)
        return group_of_view[view];
    int group = view;
    if (view != 0 && view_has_widget(0)) {
        const GLsizeiptr probe_size = 4099;
        platform_make_window_current(0);
        GLuint probe = 0;
        glGenBuffers(1, &probe);
        glBindBuffer(GL_ARRAY_BUFFER, probe);
        glBufferData(GL_ARRAY_BUFFER, probe_size, nullptr, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glFinish();
        platform_make_window_current(view);
        GLint size = 0;
        if (glIsBuffer(probe)) {
            glBindBuffer(GL_ARRAY_BUFFER, probe);
            glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        if (size == probe_size)
            group = 0;
        platform_make_window_current(0);
        glDeleteBuffers(1, &probe);
        platform_make_window_current(view);
    }
    group_of_view[view] = group;
    return group;
}

namespace {

void delete_buffers(kept_mesh &m)
{
    gl_buffers &b = m.buffers;
    GLuint names[7] = {b.positions, b.corners, b.triangles, b.position_indices, b.edges, b.outlines, b.border};
    glDeleteBuffers(7, names);
    m.buffers = gl_buffers();
    m.outlines_made = false;
    m.outline_steps.clear();
    m.chunks.clear();
    m.corner_vertex.clear();
    m.rings.clear();
    m.edge_chunk_first.clear();
    m.border_chunk_first.clear();
    m.polygon_first.clear();
    m.polygon_count.clear();
    m.edge_runs.clear();
}

template <typename T> GLuint upload(GLenum target, const std::vector<T> &data)
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    glBufferData(target, (GLsizeiptr)(data.size() * sizeof(T)), data.empty() ? nullptr : data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(target, 0);
    return name;
}

void build(kept_mesh &m, object_t *obj, const mesh_hashes &hashes)
{
    if (m.built)
        delete_buffers(m);
    mesh_arrays a;
    mesh_build_arrays(obj, prefs.triangulate_quads != 0, &a);
    m.buffers.positions = upload(GL_ARRAY_BUFFER, a.positions);
    m.buffers.corners = upload(GL_ARRAY_BUFFER, a.corners);
    m.buffers.triangles = upload(GL_ELEMENT_ARRAY_BUFFER, a.triangles);
    m.buffers.position_indices = upload(GL_ELEMENT_ARRAY_BUFFER, a.position_indices);
    m.buffers.edges = upload(GL_ELEMENT_ARRAY_BUFFER, a.edges.indices);
    m.buffers.border = upload(GL_ELEMENT_ARRAY_BUFFER, a.edges.border);
    m.edge_runs.swap(a.edges.runs);
    m.edge_chunk_first.swap(a.edges.chunk_first);
    m.border_chunk_first.swap(a.edges.border_chunk_first);
    m.chunks.swap(a.chunks);
    m.steps.swap(a.steps);
    m.textured = a.textured;
    m.vertices = (uint32_t)(a.positions.size() / 3);
    m.triangulate_quads = prefs.triangulate_quads != 0;
    m.hashes = hashes;
    m.tessellated = a.tessellated;
    m.corner_vertex.swap(a.corner_vertex);
    m.rings.swap(a.rings);
    m.built = true;
    gl_mesh_uploads++;
}

// Only the vertices moved (a move, a scale, an undo of either): the same
// triangles, edges and steps over them, with new places. The places go to
// GL, and each chunk's longest edges and each surface's centre are taken
// again. A polygon the tessellator split may split otherwise once its
// corners move, so a mesh that has one is made again whole.
// The vertices' places, stored or drawn, into the buffers GL draws from.
void send_places(kept_mesh &m, const std::vector<float> &positions)
{
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.positions);
    glBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)(positions.size() * sizeof(float)), positions.data());
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.corners);
    float *corners = static_cast<float *>(glMapBufferRange(
        GL_ARRAY_BUFFER, 0, (GLsizeiptr)(m.corner_vertex.size() * 8 * sizeof(float)), GL_MAP_WRITE_BIT));
    if (corners) {
        for (size_t k = 0; k < m.corner_vertex.size(); k++)
            memcpy(&corners[8 * k], &positions[3 * (size_t)m.corner_vertex[k]], 3 * sizeof(float));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void move_vertices(kept_mesh &m, object_t *obj, const mesh_hashes &hashes)
{
    std::vector<float> positions;
    positions.reserve(3 * (size_t)m.vertices);
    for (listitem *l = obj->vertices; l; l = l->next) {
        const vertex_t *v = static_cast<vertex_t *>(l->data);
        positions.insert(positions.end(), {v->x, v->y, v->z});
    }
    send_places(m, positions);
    size_t at = 0;
    uint32_t index = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, index++) {
        surface_t *s = static_cast<surface_t *>(l->data);
        mesh_chunk &chunk = m.chunks[index / MESH_CHUNK_SURFACES];
        if (index % MESH_CHUNK_SURFACES == 0)
            std::fill(std::begin(chunk.longest_edge), std::end(chunk.longest_edge), 0.0f);
        set_centre(s);
        const uint32_t *ring = &m.rings[at];
        at += s->numvert;
        if (surface_type(s) == SURFACE_POLYGON && s->numvert > 0 && all_known(ring, s->numvert))
            longest_edges(positions, ring, s->numvert, chunk.longest_edge);
    }
    m.hashes = hashes;
    gl_mesh_uploads++;
}

// Drops the meshes of objects that are gone and of those no frame has drawn
// for a long while, each in its own context.
void sweep(int current_view)
{
    bool switched = false;
    for (auto it = meshes.begin(); it != meshes.end();) {
        const mesh_key &k = it->first;
        bool gone = object_from_id(k.serial) != k.obj || frames - it->second.last_frame > 4096;
        if (!gone) {
            ++it;
            continue;
        }
        if (view_has_widget(k.group)) {
            platform_make_window_current(k.group);
            switched = true;
            delete_buffers(it->second);
        }
        it = meshes.erase(it);
    }
    if (switched)
        platform_make_window_current(current_view);
}

// The object's mesh in the view's context, made or made again when its
// geometry changed.
kept_mesh &mesh_for(object_t *obj, int view)
{
    int group = gl_context_group(view);
    kept_mesh &m = meshes[mesh_key{obj, obj->serial, group}];
    m.group = group;
    m.last_frame = frames;
    if (m.dragged && !manipulation) {
        // The drag is over: GL holds places the vertices may not have.
        m.dragged = false;
        m.checked = 0;
        m.hashes.places = ~m.hashes.places;
    }
    bool quads_changed = m.built && m.triangulate_quads != (prefs.triangulate_quads != 0);
    if (!m.built || m.checked != model_geometry_generation || quads_changed) {
        mesh_hashes hashes = mesh_geometry_hashes(obj);
        if (!m.built || hashes.shape != m.hashes.shape || quads_changed || (hashes != m.hashes && m.tessellated))
            build(m, obj, hashes);
        else if (hashes != m.hashes)
            move_vertices(m, obj, hashes);
        m.checked = model_geometry_generation;
    }
    return m;
}

void make_outlines(kept_mesh &m, const object_t *obj)
{
    if (m.outlines_made)
        return;
    mesh_outlines o;
    mesh_build_outlines(obj, &o);
    m.buffers.outlines = upload(GL_ELEMENT_ARRAY_BUFFER, o.indices);
    m.outline_steps.swap(o.steps);
    m.polygon_first.swap(o.polygon_first);
    m.polygon_count.swap(o.polygon_count);
    m.outlines_made = true;
}

// ---- drawing ----

void use_positions(const kept_mesh &m, GLuint indices)
{
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.positions);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
}

void use_corners(const kept_mesh &m, bool textured)
{
    const GLsizei stride = 8 * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.corners);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, nullptr);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void *>(3 * sizeof(float)));
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void *>(6 * sizeof(float)));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.buffers.triangles);
}

void stop_arrays()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

const void *offset_of(uint32_t first) { return reinterpret_cast<const void *>((uintptr_t)first * sizeof(uint32_t)); }

// Lighting and texturing off for an unlit mark, and back on as the filled
// drawing has them after.
struct unlit {
    bool texturing;
    explicit unlit(bool textured) : texturing(textured)
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
    }
    ~unlit()
    {
        glEnable(GL_LIGHTING);
        if (texturing)
            glEnable(GL_TEXTURE_2D);
    }
};

// How a flat view shows a chunk of surfaces: as it is, or as the solid area
// that vertex marks (or edges) denser than its pixels make of it.
enum chunk_look : char { AS_IT_IS, UNDER_MARKS, UNDER_EDGES };

// The chunks a flat view of this scale shows under their marks or edges:
// where no edge of a chunk spans more than a marks' half width (less a
// pixel), every point of its surfaces lies under a mark, which the marks
// drawn first keep in front of the faces and of the edges on them; where no
// edge spans more than 0.75 pixels, the edges cover every pixel the
// surfaces do. Such a chunk's faces and inner edges make no pixel of their
// own and are left out: its marks stay, or its surfaces are filled in the
// edge colour and its border edges drawn. Empty when nothing is left out.
std::vector<char> dense_chunks(const kept_mesh &m, int view, int filled, bool marks, bool edges)
{
    std::vector<char> looks;
    if (!draw_dense_as_areas || !proj || view < 0 || view > 2 || !filled || !winview[view] || m.dragged)
        return looks;
    // A live drag moves objects whole: a move leaves every edge as long,
    // a resize stretches it by at most its largest factor, and a turn shows
    // it at most at its length in space.
    float scale = winview[view]->scale;
    int seen_in = view;
    if (manipulation && draw_resizing)
        scale *= std::max({std::fabs(draw_resizing_scale.x), std::fabs(draw_resizing_scale.y),
                           std::fabs(draw_resizing_scale.z), 1.0f});
    else if (manipulation && draw_rotating)
        seen_in = 3;
    const float marks_px = (float)(prefs.vert_size - 1) / 2, edges_px = 0.75f;
    marks = marks && prefs.vert_size >= 3;
    bool any = false;
    looks.assign(m.chunks.size(), AS_IT_IS);
    for (size_t c = 0; c < m.chunks.size(); c++) {
        const float px = m.chunks[c].longest_edge[seen_in] * scale;
        if (marks && px <= marks_px)
            looks[c] = UNDER_MARKS;
        else if (edges && px <= edges_px)
            looks[c] = UNDER_EDGES;
        if (looks[c] != AS_IT_IS) {
            any = true;
            gl_mesh_chunks_as_areas++;
        }
    }
    if (!any)
        looks.clear();
    return looks;
}

// Draws the parts of the range [first, end) of an index buffer that belong
// to chunks whose look `wanted` accepts, neighbours merged into one call;
// chunk_start(c) gives where chunk c begins in the buffer (chunk_start of
// the number of chunks: where the last one ends).
template <typename Start, typename Wanted>
void draw_chunk_ranges(GLenum mode, uint32_t first, uint32_t end, const std::vector<char> &looks, Start chunk_start,
                       Wanted wanted)
{
    uint32_t from = 0, to = 0;
    bool open = false;
    auto close = [&]() {
        if (open && to > from)
            glDrawElements(mode, (GLsizei)(to - from), GL_UNSIGNED_INT, offset_of(from));
        open = false;
    };
    for (size_t c = 0; c < looks.size(); c++) {
        const uint32_t b = std::max(first, chunk_start(c)), e = std::min(end, chunk_start(c + 1));
        if (b >= e)
            continue;
        if (!wanted(looks[c])) {
            close();
            continue;
        }
        if (!open)
            from = b;
        open = true;
        to = e;
    }
    close();
}

bool as_it_is(char look) { return look == AS_IT_IS; }
bool under_edges(char look) { return look == UNDER_EDGES; }

// The triangles of the steps' range that a flat view shows as they are.
void draw_triangles(const kept_mesh &m, uint32_t first, uint32_t count, const std::vector<char> &looks)
{
    if (looks.empty()) {
        glDrawElements(GL_TRIANGLES, (GLsizei)count, GL_UNSIGNED_INT, offset_of(first));
        return;
    }
    draw_chunk_ranges(GL_TRIANGLES, first, first + count, looks,
                      [&](size_t c) { return c < m.chunks.size() ? m.chunks[c].triangles_first : first + count; },
                      as_it_is);
}

void draw_filled_steps(const kept_mesh &m, int view, bool textured, int selected, const std::vector<char> &looks)
{
    int culling = -1, shading = -1;
    for (const mesh_step &s : m.steps) {
        if (s.kind == STEP_TRIANGLES || s.kind == STEP_FAILED) {
            int cull = view == 3 && !s.twosided;
            if (cull != culling) {
                cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
                // Culled polygons show their front only, which one-sided
                // lighting colours as two-sided lighting does, at half the
                // work for each corner.
                if (view == 3)
                    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, cull ? 0 : 1);
                culling = cull;
            }
            if (s.smooth != shading) {
                glShadeModel(s.smooth ? GL_SMOOTH : GL_FLAT);
                shading = s.smooth;
            }
            if (material_memory_differs(s.material))
                col_set(s.material, textured);
        }
        switch (s.kind) {
        case STEP_TRIANGLES:
            use_corners(m, textured);
            draw_triangles(m, s.first, s.count, looks);
            stop_arrays();
            break;
        case STEP_FAILED: {
            unlit u(textured);
            glColor3ub(255, 0, 0);
            clear_material_memory();
            use_positions(m, m.buffers.position_indices);
            glDrawElements(GL_LINES, (GLsizei)s.count, GL_UNSIGNED_INT, offset_of(s.first));
            stop_arrays();
            break;
        }
        case STEP_LINES: {
            unlit u(textured);
            if (prefs.use_rgb_for_orth)
                col_set_simple(s.material);
            else
                set_col(selected ? COL_SELLINE : COL_LINE);
            glLineWidth((float)prefs.surface_line_width);
            use_positions(m, m.buffers.position_indices);
            glDrawElements(GL_LINES, (GLsizei)s.count, GL_UNSIGNED_INT, offset_of(s.first));
            stop_arrays();
            break;
        }
        case STEP_CYAN_POINTS:
        case STEP_CYAN_LINES: {
            unlit u(textured);
            glColor3ub(0, 255, 255);
            use_positions(m, m.buffers.position_indices);
            glDrawElements(s.kind == STEP_CYAN_POINTS ? GL_POINTS : GL_LINES, (GLsizei)s.count, GL_UNSIGNED_INT,
                           offset_of(s.first));
            stop_arrays();
            break;
        }
        }
    }
    if (view == 3 && culling == 1)
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
}

// The outlines as GL outlines each polygon in line mode.
void draw_outline_primitives(kept_mesh &m, const object_t *obj, bool material_colours)
{
    make_outlines(m, obj);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    use_positions(m, m.buffers.outlines);
    std::vector<GLsizei> counts;
    std::vector<const void *> offsets;
    for (const outline_step &s : m.outline_steps) {
        if (material_colours)
            col_set_simple(s.material);
        switch (s.kind) {
        case OUTLINE_TRIANGLES:
        case OUTLINE_QUADS:
        case OUTLINE_SEGMENTS: {
            GLenum mode = s.kind == OUTLINE_TRIANGLES ? GL_TRIANGLES : s.kind == OUTLINE_QUADS ? GL_QUADS : GL_LINES;
            glDrawElements(mode, (GLsizei)s.count, GL_UNSIGNED_INT, offset_of(s.first));
            break;
        }
        case OUTLINE_POLYGONS:
            counts.clear();
            offsets.clear();
            for (uint32_t p = s.first; p < s.first + s.count; p++) {
                counts.push_back((GLsizei)m.polygon_count[p]);
                offsets.push_back(offset_of(m.polygon_first[p]));
            }
            glMultiDrawElements(GL_POLYGON, counts.data(), GL_UNSIGNED_INT, offsets.data(), (GLsizei)counts.size());
            break;
        }
    }
    stop_arrays();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// The outlines of the surfaces: polygon mode line, no culling; in material
// colours, or in the colour already set. Each distinct edge goes once as a
// segment, unless a polygon offset is on: GL offsets polygons in line mode
// (and so their outlines against the vertex marks), never segments.
void draw_outlines(kept_mesh &m, const object_t *obj, bool material_colours, const std::vector<char> &looks = {})
{
    glDisable(GL_CULL_FACE);
    glLineWidth((float)prefs.surface_line_width);
    if (glIsEnabled(GL_POLYGON_OFFSET_FILL)) {
        draw_outline_primitives(m, obj, material_colours);
        return;
    }
    use_positions(m, m.buffers.edges);
    const size_t stride = m.chunks.size() + 1;
    for (size_t r = 0; r < m.edge_runs.size(); r++) {
        const edge_run &run = m.edge_runs[r];
        if (material_colours)
            col_set_simple(run.material);
        if (looks.empty())
            glDrawElements(GL_LINES, (GLsizei)run.count, GL_UNSIGNED_INT, offset_of(run.first));
        else
            draw_chunk_ranges(GL_LINES, run.first, run.first + run.count, looks,
                              [&](size_t c) { return m.edge_chunk_first[r * stride + c]; }, as_it_is);
    }
    stop_arrays();
    if (std::find(looks.begin(), looks.end(), UNDER_EDGES) == looks.end())
        return;
    // The chunks under their edges: their surfaces filled in the edge
    // colour, and the edges of their border.
    use_corners(m, false);
    draw_chunk_ranges(GL_TRIANGLES, 0, m.chunks.back().triangles_end, looks,
                      [&](size_t c) { return c < m.chunks.size() ? m.chunks[c].triangles_first : m.chunks.back().triangles_end; },
                      under_edges);
    stop_arrays();
    use_positions(m, m.buffers.border);
    draw_chunk_ranges(GL_LINES, 0, m.border_chunk_first.back(), looks,
                      [&](size_t c) { return m.border_chunk_first[c]; }, under_edges);
    stop_arrays();
}

// render_object_surfaces outside picking.
void draw_surfaces(kept_mesh &m, object_t *obj, int view, int selected, int filled,
                   const std::vector<char> &looks = {})
{
    bool textured = begin_object_surfaces(obj, view, filled) && m.textured;
    if (!filled) {
        int material_colours = !proj || prefs.use_rgb_for_orth;
        if (!material_colours)
            set_col(selected ? COL_SELLINE : COL_LINE);
        draw_outlines(m, obj, material_colours != 0);
    } else {
        draw_filled_steps(m, view, textured, selected, looks);
    }
    end_object_surfaces(textured);
}

// render_object_vertices: every vertex as a point.
void draw_vertices(const kept_mesh &m, int selected)
{
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.1f, 0.1f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glDisable(GL_LIGHTING);
    set_col(selected ? COL_SELVERT : COL_VERT);
    glPointSize((float)(prefs.vert_size < 1 ? 1 : prefs.vert_size));
    use_positions(m, 0);
    glDrawArrays(GL_POINTS, 0, (GLsizei)m.vertices);
    stop_arrays();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPolygonOffset(0, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace

// How each chunk of the mesh shows in this frame, the same for an object's
// body and for what is drawn over it.
static std::vector<char> frame_looks(const kept_mesh &m, int view, int filled)
{
    return dense_chunks(m, view, filled, proj && prefs.show_vertices, edges_shown(view));
}

void gl_mesh_draw_body(object_t *obj, int view, int selected, int filled)
{
    kept_mesh &m = mesh_for(obj, view);
    if (proj ? prefs.show_vertices : prefs.show_vertices_3d)
        draw_vertices(m, selected);
    bool offset = prefs.polygon_offset &&
                  (!nothing_is_selected() || (view == 3 ? prefs.show_surfaces_3d : prefs.show_surfaces));
    if (offset) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
    }
    draw_surfaces(m, obj, view, selected, filled, frame_looks(m, view, filled));
    glPolygonOffset(0, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// render_selectable_surfaces: the edges, unlit, black or in the selection
// colour.
static void draw_edges(kept_mesh &m, const object_t *obj, int selected, const std::vector<char> &looks)
{
    glDisable(GL_LIGHTING);
    if (selected)
        set_col(COL_SELVERT);
    else
        glColor3ub(0, 0, 0);
    draw_outlines(m, obj, false, looks);
}

void gl_mesh_draw_over(object_t *obj, int view, int selected, int filled)
{
    if (edges_shown(view)) {
        kept_mesh &m = mesh_for(obj, view);
        draw_edges(m, obj, selected, frame_looks(m, view, filled));
    }
    if (!manipulation && (proj ? prefs.show_normals_orth : prefs.show_3d_normals))
        render_normals(obj);
}

void gl_mesh_draw_surfaces(object_t *obj, int view, int selected, int filled)
{
    draw_surfaces(mesh_for(obj, view), obj, view, selected, filled);
}

void gl_mesh_draw_edges(object_t *obj, int view, int selected) { draw_edges(mesh_for(obj, view), obj, selected, {}); }

bool gl_mesh_show_drawn_places(object_t *obj, int view, unsigned step)
{
    kept_mesh &m = mesh_for(obj, view);
    if (!m.built || m.tessellated)
        return false;
    if (m.dragged && m.drag_step == step)
        return true;
    std::vector<float> positions;
    positions.reserve(3 * (size_t)m.vertices);
    for (listitem *l = obj->vertices; l; l = l->next) {
        point3_t p = vertex_draw_position(static_cast<vertex_t *>(l->data));
        positions.insert(positions.end(), {p.x, p.y, p.z});
    }
    send_places(m, positions);
    m.dragged = true;
    m.drag_step = step;
    return true;
}

long gl_mesh_surfaces_to_check(int view)
{
    if (!world || !view_has_widget(view))
        return 0;
    int group = gl_context_group(view);
    long n = 0;
    std::vector<object_t *> stack = {world};
    while (!stack.empty()) {
        object_t *obj = stack.back();
        stack.pop_back();
        for (listitem *k = obj->kids; k; k = k->next)
            stack.push_back(static_cast<object_t *>(k->data));
        if (!obj->surfaces)
            continue;
        auto it = meshes.find(mesh_key{obj, obj->serial, group});
        if (it == meshes.end() || !it->second.built || it->second.checked != model_geometry_generation)
            n += obj->numsurf;
    }
    return n;
}

// Objects gone (a model replaced, say) give their buffers back at the next
// frame.
void gl_mesh_frame_start(int view)
{
    frames++;
    sweep(view);
}

void gl_mesh_clear()
{
    for (auto &it : meshes)
        if (view_has_widget(it.first.group)) {
            platform_make_window_current(it.first.group);
            delete_buffers(it.second);
        }
    meshes.clear();
    for (int &g : group_of_view)
        g = -1;
}

int gl_mesh_count() { return (int)meshes.size(); }
