// Making an object's drawing arrays from its geometry: the GL vertices and
// triangles of its filled surfaces, emitted surface after surface as GL draws
// them (the triangles the tessellator gives, each with its provoking corner
// last; quads without the tessellator as the strip 0, 1, 3, 2), so that
// drawing them shows what drawing each surface does; its distinct edges; its
// outline primitives; and the hashes that say when they would differ.
#include "view/gl/mesh_arrays.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "core/flat_hash.h"
#include "core/geometry.h"
#include "view/gl/mesh_arrays_parts.h"
#include "view/gl/polygon_limit.h"
#include "view/gl/word_hash.h"

using namespace mesh_parts;

namespace {

// Everything a surface's drawing is made from but its vertices' places: the
// surface, its look and its corners into *shape, its normals into *normals
// (which may be the same).
void hash_surface(const surface_t *s, word_hash *shape, word_hash *normals)
{
    const uint8_t shown_flags = SURF_TYPE_MASK | SURF_SHADED | SURF_TWOSIDED;
    shape->add((uintptr_t)s);
    shape->add((uint64_t)(s->flags & shown_flags) << 32 | (uint64_t)s->material << 16 | (uint32_t)s->numvert);
    normals->add_pair(s->normal.x, s->normal.y);
    normals->add(float_bits(s->normal.z));
    for (listitem *c = s->corners; c; c = c->next) {
        const svertex_t *sv = corner_of(c);
        shape->add((uintptr_t)sv->vertex);
        shape->add_pair(sv->u, sv->v);
        normals->add_pair(sv->normal.x, sv->normal.y);
        normals->add(float_bits(sv->normal.z));
    }
}

// ---- the filled drawing's arrays ----

const uint32_t unknown = MESH_NO_VERTEX;  // a corner whose vertex is not in the object's list

// Model vertex -> its number in list order, kept in the vertices' own
// `index` for the time of a build and given back after it: an edit that
// numbers vertices itself may have a frame drawn in its middle (its progress
// lets the idle frames run). A vertex listed twice takes its last number; a
// corner on a vertex that is not in the list is told by the vertex listed
// at the number it holds.
class vertex_numbers {
  public:
    explicit vertex_numbers(size_t vertices)
    {
        listed_.reserve(vertices);
        kept_.reserve(vertices);
    }
    ~vertex_numbers()
    {
        // Backwards, so that a vertex listed twice gets its first value.
        for (size_t i = listed_.size(); i-- > 0;)
            listed_[i]->index = kept_[i];
    }
    vertex_numbers(const vertex_numbers &) = delete;
    vertex_numbers &operator=(const vertex_numbers &) = delete;

    void add(vertex_t *v)
    {
        kept_.push_back(v->index);
        v->index = (int)listed_.size();
        listed_.push_back(v);
    }
    uint32_t number(const vertex_t *v) const
    {
        const int i = v->index;
        return i >= 0 && (size_t)i < listed_.size() && listed_[(size_t)i] == v ? (uint32_t)i : unknown;
    }

  private:
    scratch_vector<vertex_t *> listed_;
    scratch_vector<int> kept_;
};

// The GL vertices of the triangles: one per distinct (vertex, normal,
// texture coordinate), chained per model vertex, newest first. A vertex
// with more than a few of them (a file may give the same vertex a texture
// coordinate of its own at every corner) is looked up through hashes
// instead, which find what the walk of its chain would: the GL vertex with
// that normal and place in the texture, or the newest with that place.
class corner_table {
  public:
    corner_table(mesh_arrays *out, size_t vertices, const object_t *obj)
        : out_(out), first_(vertices, none), held_(vertices, 0), textured_(obj->has_texture != 0)
    {
        if (textured_) {
            repeat_x_ = obj->texture_repeat_x, repeat_y_ = obj->texture_repeat_y;
            offset_x_ = obj->texture_offset_x, offset_y_ = obj->texture_offset_y;
        }
    }
    ~corner_table() { mesh_corner_steps += steps_; }
    corner_table(const corner_table &) = delete;
    corner_table &operator=(const corner_table &) = delete;

    // Room for this many GL vertices.
    void reserve(size_t gl_vertices)
    {
        next_.reserve(gl_vertices);
        out_->corner_vertex.reserve(gl_vertices);
        out_->corners.reserve(8 * gl_vertices);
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
        const exact_key key = {number + 1, float_bits(normal.x), float_bits(normal.y), float_bits(normal.z),
                               float_bits(u), float_bits(v)};
        steps_++;
        if (held_[number] > chain_most) {
            const uint32_t *k = any_normal ? newest_.find(place_key{key.number, key.u, key.v}) : exact_.find(key);
            if (k)
                return *k;
        } else {
            for (uint32_t k = first_[number]; k != none; k = next_[k]) {
                steps_++;
                const float *c = &out_->corners[8 * (size_t)k];
                if (float_bits(c[6]) != key.u || float_bits(c[7]) != key.v)
                    continue;
                if (any_normal ||
                    (float_bits(c[3]) == key.nx && float_bits(c[4]) == key.ny && float_bits(c[5]) == key.nz))
                    return k;
            }
        }
        uint32_t k = (uint32_t)next_.size();
        next_.push_back(first_[number]);
        first_[number] = k;
        out_->corner_vertex.push_back(number);
        const float *p = &out_->positions[3 * (size_t)number];
        const float c[8] = {p[0], p[1], p[2], normal.x, normal.y, normal.z, u, v};
        out_->corners.insert(out_->corners.end(), c, c + 8);
        if (held_[number] > chain_most) {
            hold(key, k);
        } else if (++held_[number] > chain_most) {
            // Oldest first, so that the newest of a place is the one kept.
            uint32_t chain[chain_most + 1];
            int n = 0;
            for (uint32_t j = first_[number]; j != none; j = next_[j])
                chain[n++] = j;
            while (n-- > 0) {
                steps_++;
                const float *h = &out_->corners[8 * (size_t)chain[n]];
                hold(exact_key{key.number, float_bits(h[3]), float_bits(h[4]), float_bits(h[5]), float_bits(h[6]),
                               float_bits(h[7])},
                     chain[n]);
            }
        }
        return k;
    }

  private:
    static constexpr uint32_t none = 0xffffffffu;
    // A vertex with more GL vertices than this has them hashed.
    static constexpr uint8_t chain_most = 8;

    static size_t mix(uint64_t h)
    {
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return (size_t)(h ^ (h >> 32));
    }
    // Keys hold the vertex's number plus one, so that none is all zeros.
    struct exact_key {
        uint32_t number, nx, ny, nz, u, v;
        bool empty() const { return number == 0; }
        bool operator==(const exact_key &o) const
        {
            return number == o.number && nx == o.nx && ny == o.ny && nz == o.nz && u == o.u && v == o.v;
        }
        size_t hash() const
        {
            return mix(((uint64_t)number << 32 | u) * 0x9E3779B97F4A7C15ull ^ ((uint64_t)v << 32 | nx) *
                       0xC2B2AE3D27D4EB4Full ^ ((uint64_t)ny << 32 | nz) * 0x165667B19E3779F9ull);
        }
    };
    struct place_key {
        uint32_t number, u, v;
        bool empty() const { return number == 0; }
        bool operator==(const place_key &o) const { return number == o.number && u == o.u && v == o.v; }
        size_t hash() const
        {
            return mix(((uint64_t)number << 32 | u) * 0x9E3779B97F4A7C15ull ^ (uint64_t)v * 0xC2B2AE3D27D4EB4Full);
        }
    };

    // GL vertex k, newer than every one held so far at its vertex.
    void hold(const exact_key &key, uint32_t k)
    {
        bool added;
        exact_.insert(key, k, &added);
        *newest_.insert(place_key{key.number, key.u, key.v}, k, &added) = k;
    }

    mesh_arrays *out_;
    scratch_vector<uint32_t> first_, next_;
    scratch_vector<uint8_t> held_;  // GL vertices per model vertex, up to one past chain_most
    flat_hash<exact_key, uint32_t> exact_;
    flat_hash<place_key, uint32_t> newest_;
    unsigned long steps_ = 0;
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
// the tessellator refuses it. A corner that is not finite is refused before
// the tessellator sees it.
void tessellate(const surface_t *s, tess_capture *t)
{
    if (!surface_corners_finite(s)) {
        t->failed = true;
        return;
    }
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

// Takes a surface whose corners' numbers are ring[0 .. n) into the flags of
// the keys (see mesh_surface_keys).
void key_surface(const surface_t *s, const uint32_t *ring, int n, bool triangulate_quads, mesh_surface_keys *keys)
{
    if (n == 0 || polygon_too_long(s) || !all_known(ring, n))
        return;
    if (surface_type(s) != SURFACE_POLYGON || n < 3)
        keys->simple = false;
    else if (n > 4 || (n == 4 && triangulate_quads))
        keys->tessellated = true;
}

// What a surface's edges and steps take from it: its type, shading,
// sidedness and material.
uint32_t look_of(const surface_t *s)
{
    return (uint32_t)(s->flags & (SURF_TYPE_MASK | SURF_SHADED | SURF_TWOSIDED)) | (uint32_t)s->material << 16;
}

// The numbers of every surface's corners, surface after surface, each vertex
// looked up once per corner; with `keys`, where each surface's begin and the
// keys' flags, in the same walk.
void number_corners(const object_t *obj, const vertex_numbers &numbers, scratch_vector<uint32_t> *out,
                    mesh_surface_keys *keys = nullptr, bool triangulate_quads = false)
{
    size_t count = 0, surfaces = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, surfaces++)
        count += static_cast<surface_t *>(l->data)->numvert;
    out->clear();
    out->reserve(count);
    if (keys) {
        keys->rings_first.clear();
        keys->rings_first.reserve(surfaces + 1);
        keys->triangles_first.clear();
        keys->looks.clear();
        keys->looks.reserve(surfaces);
        keys->simple = keys->key.size() == surfaces;
        keys->tessellated = false;
    }
    for (listitem *l = obj->surfaces; l; l = l->next) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        const size_t first = out->size();
        for (const listitem *c = s->corners; c; c = c->next)
            out->push_back(numbers.number(corner_of(c)->vertex));
        if (!keys)
            continue;
        const size_t n = out->size() - first;
        keys->rings_first.push_back((uint32_t)first);
        keys->looks.push_back(look_of(s));
        if (n != (size_t)(s->numvert > 0 ? s->numvert : 0))
            keys->simple = false;  // the count the surface gives is not its corners'
        else
            key_surface(s, out->data() + first, (int)n, triangulate_quads, keys);
    }
    if (keys)
        keys->rings_first.push_back((uint32_t)out->size());
}

struct arrays_builder {
    mesh_arrays *out;
    corner_table corners;
    tess_capture tess;
    const uint32_t *ring = nullptr;  // the corner numbers of the surface being made
    mesh_chunk *chunk = nullptr;     // the chunk of the surface being made

    arrays_builder(object_t *obj, mesh_arrays *o, size_t triangles)
        : out(o), corners(o, (size_t)(obj->numvert > 0 ? obj->numvert : 0), obj)
    {
        out->triangles.reserve(3 * triangles);
        corners.reserve(triangles + (size_t)(obj->numvert > 0 ? obj->numvert : 0));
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
                chunk->refused = true;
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
        const int *order = corner_order(n);
        for (int t = 0; t < (n == 3 ? 1 : 2); t++) {
            const int *k = order + 3 * t;
            const svertex_t *abc[3] = {sv[k[0]], sv[k[1]], sv[k[2]]};
            const uint32_t numbers[3] = {ring[k[0]], ring[k[1]], ring[k[2]]};
            triangle(s, abc, numbers, smooth);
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

// Takes a polygon's ring of corners into the measures of its chunk (or of
// the surface alone).
template <class Measures>
void measure_ring(const std::vector<float> &positions, const uint32_t *ring, int n, Measures *chunk)
{
    if (n >= 3 && (uint32_t)n > chunk->most_corners)
        chunk->most_corners = (uint32_t)n;
    for (int i = 0; i < n; i++) {
        const float *p = &positions[3 * (size_t)ring[i]], *q = &positions[3 * (size_t)ring[(i + 1) % n]];
        const float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
        const float seen[4] = {dx * dx + dy * dy, dz * dz + dy * dy, dx * dx + dz * dz, dx * dx + dy * dy + dz * dz};
        for (int v = 0; v < 4; v++)
            chunk->longest_edge[v] = std::max(chunk->longest_edge[v], std::sqrt(seen[v]));
    }
}

// The object's vertex numbers and positions.
void number_and_place(const object_t *obj, vertex_numbers *numbers, std::vector<float> *positions)
{
    positions->reserve(3 * (size_t)(obj->numvert > 0 ? obj->numvert : 0));
    for (listitem *l = obj->vertices; l; l = l->next) {
        vertex_t *v = static_cast<vertex_t *>(l->data);
        numbers->add(v);
        positions->push_back(v->x);
        positions->push_back(v->y);
        positions->push_back(v->z);
    }
}

}  // namespace

int mesh_threads_from = 8192;
unsigned long mesh_corner_steps = 0;

namespace {

// Work run on a thread of its own where the system gives one (else at once,
// here); finish() waits for it and passes on what it threw. Leaving the
// scope waits for it too.
class work_beside {
  public:
    work_beside(std::function<void()> work, bool threaded) : work_(std::move(work))
    {
        if (threaded) {
            try {
                thread_ = std::thread(&work_beside::run, this);
                return;
            } catch (const std::system_error &) {
            }
        }
        run();
    }
    ~work_beside()
    {
        if (thread_.joinable())
            thread_.join();
    }
    work_beside(const work_beside &) = delete;
    work_beside &operator=(const work_beside &) = delete;

    void finish()
    {
        if (thread_.joinable())
            thread_.join();
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
    }

  private:
    void run()
    {
        try {
            work_();
        } catch (...) {
            failure_ = std::current_exception();
        }
    }
    std::function<void()> work_;
    std::thread thread_;
    std::exception_ptr failure_;
};

// Each surface's centre, and each chunk's measures of the polygons the
// drawing fills, taken afresh; with `only` (an entry a chunk), of the chunks
// it sets alone. The chunks' triangle ranges are left alone, so that a build
// can write them meanwhile.
void measure_chunks(object_t *obj, const std::vector<float> &positions, const scratch_vector<uint32_t> &rings,
                    std::vector<mesh_chunk> *chunks, const std::vector<char> *only)
{
    size_t at = 0;
    uint32_t index = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, index++) {
        surface_t *s = static_cast<surface_t *>(l->data);
        const size_t c = index / MESH_CHUNK_SURFACES;
        const uint32_t *ring = &rings[at];
        at += s->numvert;
        if (only && (c >= only->size() || !(*only)[c]))
            continue;
        mesh_chunk &chunk = (*chunks)[c];
        if (index % MESH_CHUNK_SURFACES == 0) {
            const mesh_chunk none;
            std::copy(none.longest_edge, none.longest_edge + 4, chunk.longest_edge);
            chunk.most_corners = none.most_corners;
        }
        set_centre(s);
        if (s->numvert == 0 || surface_type(s) != SURFACE_POLYGON || polygon_over_corner_limit(s) ||
            !all_known(ring, s->numvert))
            continue;
        measure_ring(positions, ring, s->numvert, &chunk);
    }
}

}  // namespace

// The triangles and GL vertices, the surfaces' centres with the chunks'
// measures, and the edges are three walks over the surfaces that share
// nothing they write: on a big object they run side by side.
void mesh_arrays_clear(mesh_arrays *a)
{
    a->positions.clear();
    a->corners.clear();
    a->triangles.clear();
    a->position_indices.clear();
    a->steps.clear();
    a->chunks.clear();
    a->edges.indices.clear();
    a->edges.runs.clear();
    a->edges.chunk_first.clear();
    a->edges.border.clear();
    a->edges.border_chunk_first.clear();
    a->edges.owner.clear();
    a->edges.corner.clear();
    a->edges.border_owner.clear();
    a->edges.border_corner.clear();
    a->edges.owned = false;
    a->corner_vertex.clear();
    a->rings.clear();
    a->surface_triangles.clear();
    a->textured = false;
    a->tessellated = false;
}

void mesh_build_arrays(object_t *obj, bool triangulate_quads, mesh_arrays *out)
{
    mesh_arrays_clear(out);
    out->textured = obj->has_texture != 0;
    {
        vertex_numbers numbers((size_t)(obj->numvert > 0 ? obj->numvert : 0));
        number_and_place(obj, &numbers, &out->positions);
        number_corners(obj, numbers, &out->rings);
    }
    const scratch_vector<uint32_t> &ring_numbers = out->rings;
    size_t triangles = 0, surfaces = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, surfaces++) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        triangles += s->numvert > 2 ? (size_t)(s->numvert - 2) : 0;
    }
    out->chunks.resize((surfaces + MESH_CHUNK_SURFACES - 1) / MESH_CHUNK_SURFACES);
    const bool threaded = mesh_threads_from >= 0 && surfaces >= (size_t)mesh_threads_from;
    work_beside edges(
        [obj, out] { mesh_edges_of(obj, out->rings, (uint32_t)(out->positions.size() / 3), &out->edges); },
        threaded);
    work_beside measures([obj, out] { measure_chunks(obj, out->positions, out->rings, &out->chunks, nullptr); },
                         threaded);
    arrays_builder b(obj, out, triangles);
    size_t at = 0;
    uint32_t index = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, index++) {
        surface_t *s = static_cast<surface_t *>(l->data);
        if (index % MESH_CHUNK_SURFACES == 0) {
            if (index > 0)
                out->chunks[index / MESH_CHUNK_SURFACES - 1].triangles_end = (uint32_t)out->triangles.size();
            out->chunks[index / MESH_CHUNK_SURFACES].triangles_first = (uint32_t)out->triangles.size();
            out->chunks[index / MESH_CHUNK_SURFACES].rings_first = at;
        }
        out->surface_triangles.push_back((uint32_t)out->triangles.size());
        b.ring = &ring_numbers[at];
        b.chunk = &out->chunks[index / MESH_CHUNK_SURFACES];
        at += s->numvert;
        if (s->numvert == 0 || polygon_too_long(s) || !all_known(b.ring, s->numvert))
            continue;
        b.surface(s, triangulate_quads);
    }
    out->surface_triangles.push_back((uint32_t)out->triangles.size());
    if (!out->chunks.empty())
        out->chunks.back().triangles_end = (uint32_t)out->triangles.size();
    measures.finish();
    edges.finish();
}

// The vertex numbers of every surface's corners, surface after surface; the
// number of vertices in *vertices.
static scratch_vector<uint32_t> rings_of(const object_t *obj, uint32_t *vertices)
{
    vertex_numbers numbers((size_t)(obj->numvert > 0 ? obj->numvert : 0));
    std::vector<float> positions;
    number_and_place(obj, &numbers, &positions);
    scratch_vector<uint32_t> rings;
    number_corners(obj, numbers, &rings);
    *vertices = (uint32_t)(positions.size() / 3);
    return rings;
}

void mesh_build_edges(const object_t *obj, mesh_edges *out)
{
    uint32_t vertices = 0;
    scratch_vector<uint32_t> rings = rings_of(obj, &vertices);
    mesh_edges_of(obj, rings, vertices, out);
}

void mesh_build_outlines(const object_t *obj, const scratch_vector<uint32_t> &ring_numbers, mesh_outlines *out)
{
    *out = mesh_outlines();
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

void mesh_key_surfaces(const object_t *obj, bool triangulate_quads, const scratch_vector<uint32_t> &rings,
                       mesh_surface_keys *out)
{
    out->rings_first.clear();
    out->triangles_first.clear();
    out->simple = true;
    out->tessellated = false;
    const size_t surfaces = obj->numsurf > 0 ? (size_t)obj->numsurf : 0;
    out->rings_first.reserve(surfaces + 1);
    out->looks.clear();
    out->looks.reserve(surfaces);
    size_t at = 0, index = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, index++) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        const int n = s->numvert > 0 ? s->numvert : 0;
        if (at + (size_t)n > rings.size() || index >= out->key.size()) {
            out->simple = false;
            return;
        }
        out->rings_first.push_back((uint32_t)at);
        out->looks.push_back(look_of(s));
        key_surface(s, &rings[at], n, triangulate_quads, out);
        at += (size_t)n;
    }
    out->rings_first.push_back((uint32_t)at);
    if (index != out->key.size())
        out->simple = false;
}

void mesh_steps_of(const scratch_vector<uint32_t> &looks, const scratch_vector<uint32_t> &triangles_first,
                         std::vector<mesh_step> *out)
{
    mesh_arrays steps;  // add_step's list
    for (size_t index = 0; index < looks.size() && index + 1 < triangles_first.size(); index++) {
        const uint32_t look = looks[index], first = triangles_first[index], count = triangles_first[index + 1] - first;
        if (count)
            add_step(&steps, mesh_step{STEP_TRIANGLES, (uint8_t)((look & SURF_SHADED) != 0),
                                       (uint8_t)((look & SURF_TWOSIDED) != 0), (uint16_t)(look >> 16), first, count});
    }
    out->swap(steps.steps);
}

void mesh_number_vertices(const object_t *obj, mesh_arrays *out, mesh_surface_keys *keys, bool triangulate_quads)
{
    mesh_arrays_clear(out);
    vertex_numbers numbers((size_t)(obj->numvert > 0 ? obj->numvert : 0));
    number_and_place(obj, &numbers, &out->positions);
    number_corners(obj, numbers, &out->rings, keys, triangulate_quads);
}

bool mesh_build_surfaces(object_t *obj, bool triangulate_quads, const std::vector<char> &make, uint32_t base,
                         mesh_arrays *out, scratch_vector<surface_measure> *measures)
{
    out->triangles.clear();
    out->corners.clear();
    out->corner_vertex.clear();
    out->surface_triangles.clear();
    out->steps.clear();
    out->position_indices.clear();
    // Room for a few triangles a surface made: no walk of the list to count
    // them, which on a big object would cost what the edit does.
    size_t triangles = 0, index = 0;
    for (char made : make)
        triangles += made ? 2 : 0;
    arrays_builder b(obj, out, triangles);
    mesh_chunk unused;
    b.chunk = &unused;
    size_t at = 0;
    index = 0;
    for (listitem *l = obj->surfaces; l && index < make.size(); l = l->next, index++) {
        surface_t *s = static_cast<surface_t *>(l->data);
        out->surface_triangles.push_back((uint32_t)out->triangles.size());
        b.ring = &out->rings[at];
        at += s->numvert;
        if (make[index] && measures && index < measures->size())
            mesh_measure_surface(s, out->positions, b.ring, &(*measures)[index]);
        if (!make[index] || s->numvert == 0 || polygon_too_long(s) || !all_known(b.ring, s->numvert))
            continue;
        if (surface_type(s) != SURFACE_POLYGON || s->numvert < 3)
            return false;
        b.surface(s, triangulate_quads);
    }
    out->surface_triangles.push_back((uint32_t)out->triangles.size());
    for (const mesh_step &step : out->steps)
        if (step.kind != STEP_TRIANGLES)
            return false;  // a polygon the tessellator refused
    out->steps.clear();
    for (uint32_t &k : out->triangles)
        k += base;
    return true;
}

mesh_hashes mesh_geometry_hashes(const object_t *obj, scratch_vector<uint64_t> *keys)
{
    word_hash shape, normals, places;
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
    if (keys) {
        keys->clear();
        keys->reserve(obj->numsurf > 0 ? (size_t)obj->numsurf : 0);
    }
    // Each surface is hashed alone and its hashes go into the object's, so
    // that the walk that tells whether anything changed also gives the keys
    // that tell which surfaces did.
    for (listitem *l = obj->surfaces; l; l = l->next) {
        word_hash own_shape, own_normals;
        hash_surface(static_cast<surface_t *>(l->data), &own_shape, &own_normals);
        shape.add(own_shape.h);
        normals.add(own_normals.h);
        if (keys)
            keys->push_back(own_shape.h ^ (own_normals.h * 0x9E3779B97F4A7C15ull + (own_normals.h >> 31)));
    }
    return mesh_hashes{shape.h, normals.h, places.h};
}

void mesh_remeasure(object_t *obj, const std::vector<float> &positions, const scratch_vector<uint32_t> &rings,
                    std::vector<mesh_chunk> *chunks, const std::vector<char> *only)
{
    measure_chunks(obj, positions, rings, chunks, only);
}

void mesh_measure_surface(surface_t *s, const std::vector<float> &positions, const uint32_t *ring,
                          surface_measure *out)
{
    *out = surface_measure();
    set_centre(s);
    if (s->numvert == 0 || surface_type(s) != SURFACE_POLYGON || polygon_over_corner_limit(s) ||
        !all_known(ring, s->numvert))
        return;
    measure_ring(positions, ring, s->numvert, out);
}

void mesh_measure_surfaces(object_t *obj, const std::vector<float> &positions, const scratch_vector<uint32_t> &rings,
                           scratch_vector<surface_measure> *out)
{
    out->clear();
    out->reserve(obj->numsurf > 0 ? (size_t)obj->numsurf : 0);
    size_t at = 0;
    for (listitem *l = obj->surfaces; l; l = l->next) {
        surface_t *s = static_cast<surface_t *>(l->data);
        out->emplace_back();
        mesh_measure_surface(s, positions, &rings[at], &out->back());
        at += s->numvert;
    }
}

void mesh_chunks_of_surfaces(const scratch_vector<surface_measure> &surfaces, std::vector<mesh_chunk> *chunks)
{
    chunks->resize((surfaces.size() + MESH_CHUNK_SURFACES - 1) / MESH_CHUNK_SURFACES);
    for (size_t c = 0; c < chunks->size(); c++) {
        mesh_chunk &chunk = (*chunks)[c];
        std::fill(chunk.longest_edge, chunk.longest_edge + 4, 0.0f);
        chunk.most_corners = 0;
        const size_t end = std::min((c + 1) * MESH_CHUNK_SURFACES, surfaces.size());
        for (size_t i = c * MESH_CHUNK_SURFACES; i < end; i++) {
            const surface_measure &m = surfaces[i];
            for (int v = 0; v < 4; v++)
                chunk.longest_edge[v] = std::max(chunk.longest_edge[v], m.longest_edge[v]);
            chunk.most_corners = std::max(chunk.most_corners, m.most_corners);
        }
    }
}

void mesh_moving_chunks(const std::vector<mesh_chunk> &chunks, const scratch_vector<uint32_t> &rings,
                        const std::vector<char> &moves, std::vector<char> *out)
{
    out->assign(chunks.size(), 0);
    for (size_t c = 0; c < chunks.size(); c++) {
        const size_t end = std::min(c + 1 < chunks.size() ? chunks[c + 1].rings_first : rings.size(), rings.size());
        for (size_t at = chunks[c].rings_first; at < end; at++)
            if (rings[at] < moves.size() && moves[rings[at]]) {
                (*out)[c] = 1;
                break;
            }
    }
}
