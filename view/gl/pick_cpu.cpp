// The software select recorder: the transforms, the name stack and the hit
// records of GL's select mode, for a picking pass drawn through
// view/gl/gl_capture.h. Each primitive is taken to clip coordinates, culled and
// split as GL would (polygons in line mode become their edges), clipped to
// the view volume the pick matrix narrows, and, where anything is left,
// counted as a hit at the depths of what is left.
#include "view/gl/pick_cpu.h"

#include <cmath>
#include <algorithm>
#include <cstring>

bool gl_capture_on = false;
int pick_on_cpu = 1;

namespace {

struct mat4 {
    double m[16];  // column-major, as GL keeps them
};

struct vec4 {
    double x, y, z, w;
};

mat4 identity()
{
    mat4 a{};
    a.m[0] = a.m[5] = a.m[10] = a.m[15] = 1;
    return a;
}

mat4 multiply(const mat4 &a, const mat4 &b)
{
    mat4 out;
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) {
            double s = 0;
            for (int k = 0; k < 4; k++)
                s += a.m[k * 4 + r] * b.m[c * 4 + k];
            out.m[c * 4 + r] = s;
        }
    return out;
}

vec4 transform(const mat4 &a, double x, double y, double z)
{
    const double *m = a.m;
    return vec4{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
}

struct recorder {
    std::vector<mat4> modelview{identity()}, projection{identity()};
    bool on_projection = false;
    mat4 combined = identity();
    bool combined_stale = false;

    std::vector<GLuint> names, records;
    int hits = 0;
    bool hit = false;
    double min_z = 1, max_z = 0;

    GLenum mode = GL_POINTS;
    std::vector<vec4> vertices;
    std::vector<int> outcodes;  // of each vertex, against the view volume
    std::vector<vec4> ring, clipped;  // scratch of a polygon being clipped
    GLenum front_mode = GL_FILL, back_mode = GL_FILL;
    bool cull = false;
    GLenum front_face = GL_CCW;

    mat4 &current() { return on_projection ? projection.back() : modelview.back(); }
    void changed() { combined_stale = true; }
    void apply(const mat4 &b)
    {
        current() = multiply(current(), b);
        changed();
    }
    const mat4 &clip_matrix()
    {
        if (combined_stale) {
            combined = multiply(projection.back(), modelview.back());
            combined_stale = false;
        }
        return combined;
    }
};

recorder rec;

// ---- hits ----

void note_depth(const vec4 &v)
{
    double z = v.w != 0 ? (v.z / v.w) * 0.5 + 0.5 : 0.5;
    if (z < 0)
        z = 0;
    if (z > 1)
        z = 1;
    rec.hit = true;
    if (z < rec.min_z)
        rec.min_z = z;
    if (z > rec.max_z)
        rec.max_z = z;
}

// As GL writes a record when the name stack changes after a hit.
void write_record()
{
    if (!rec.hit)
        return;
    rec.records.push_back((GLuint)rec.names.size());
    rec.records.push_back((GLuint)(rec.min_z * 0xffffffffu));
    rec.records.push_back((GLuint)(rec.max_z * 0xffffffffu));
    rec.records.insert(rec.records.end(), rec.names.begin(), rec.names.end());
    rec.hits++;
    rec.hit = false;
    rec.min_z = 1;
    rec.max_z = 0;
}

// ---- clipping to the view volume ----

// Distance of v inside clip plane p (0..5: x >= -w, x <= w, y..., z...).
double inside(const vec4 &v, int p)
{
    switch (p) {
    case 0: return v.w + v.x;
    case 1: return v.w - v.x;
    case 2: return v.w + v.y;
    case 3: return v.w - v.y;
    case 4: return v.w + v.z;
    default: return v.w - v.z;
    }
}

vec4 between(const vec4 &a, const vec4 &b, double t)
{
    return vec4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

int outcode(const vec4 &v)
{
    int code = 0;
    for (int p = 0; p < 6; p++)
        if (inside(v, p) < 0)
            code |= 1 << p;
    return code;
}

void hit_point(const vec4 &v)
{
    if (outcode(v) == 0)
        note_depth(v);
}

void hit_segment(vec4 a, vec4 b)
{
    int ca = outcode(a), cb = outcode(b);
    if (ca & cb)
        return;
    if (ca | cb) {
        for (int p = 0; p < 6; p++) {
            double da = inside(a, p), db = inside(b, p);
            if (da < 0 && db < 0)
                return;
            if (da < 0)
                a = between(a, b, da / (da - db));
            else if (db < 0)
                b = between(a, b, da / (da - db));
        }
    }
    note_depth(a);
    note_depth(b);
}

// A convex polygon (a triangle or a fan's ring) clipped to the volume; its
// corners' outcodes have ruled out that it lies wholly outside one plane.
void hit_polygon(const vec4 *ring, size_t n, int any_outside)
{
    if (!any_outside) {
        for (size_t i = 0; i < n; i++)
            note_depth(ring[i]);
        return;
    }
    std::vector<vec4> &in = rec.ring, &out = rec.clipped;
    in.assign(ring, ring + n);
    for (int p = 0; p < 6 && !in.empty(); p++) {
        if (!(any_outside & (1 << p)))
            continue;
        out.clear();
        for (size_t i = 0; i < in.size(); i++) {
            const vec4 &a = in[i], &b = in[(i + 1) % in.size()];
            double da = inside(a, p), db = inside(b, p);
            if (da >= 0)
                out.push_back(a);
            if ((da >= 0) != (db >= 0))
                out.push_back(between(a, b, da / (da - db)));
        }
        in.swap(out);
    }
    for (const vec4 &v : in)
        note_depth(v);
}

// The facing of a polygon in window coordinates: 1 front, -1 back, 0 seen
// edge-on (no area), as the front-face setting says.
int facing(const vec4 *ring, size_t n)
{
    double area = 0, extent = 0;
    for (size_t i = 0; i < n; i++) {
        const vec4 &a = ring[i], &b = ring[(i + 1) % n];
        if (a.w <= 0 || b.w <= 0)
            return 1;  // through the eye: not culled here
        double ax = a.x / a.w, ay = a.y / a.w, bx = b.x / b.w, by = b.y / b.w;
        area += ax * by - bx * ay;
        extent = std::max(extent, std::max(std::fabs(ax - bx), std::fabs(ay - by)));
    }
    // Rounding leaves an edge-on polygon a trace of area either way.
    if (std::fabs(area) <= 1e-9 * extent * extent)
        return 0;
    return (area > 0) == (rec.front_face == GL_CCW) ? 1 : -1;
}

// A filled, outlined or dotted polygon of the given corners (indices into
// the primitive's vertices), as the polygon mode of its side says; with
// culling on, back faces and polygons seen edge-on make no hit. A polygon
// wholly outside one side of the volume is passed over first, cheaply.
void hit_face(const size_t *index, size_t n)
{
    int all = ~0, any = 0;
    for (size_t i = 0; i < n; i++) {
        all &= rec.outcodes[index[i]];
        any |= rec.outcodes[index[i]];
    }
    if (all)
        return;
    vec4 small[4];
    std::vector<vec4> large;
    vec4 *ring = small;
    if (n > 4) {
        large.resize(n);
        ring = large.data();
    }
    for (size_t i = 0; i < n; i++)
        ring[i] = rec.vertices[index[i]];
    bool need_side = rec.cull || rec.front_mode != rec.back_mode;
    int side = need_side ? facing(ring, n) : 1;
    if (rec.cull && side <= 0)
        return;
    GLenum mode = side >= 0 ? rec.front_mode : rec.back_mode;
    if (mode == GL_FILL) {
        hit_polygon(ring, n, any);
    } else if (mode == GL_LINE) {
        for (size_t i = 0; i < n; i++)
            hit_segment(ring[i], ring[(i + 1) % n]);
    } else {
        for (size_t i = 0; i < n; i++)
            hit_point(ring[i]);
    }
}

void hit_primitive(GLenum mode)
{
    const std::vector<vec4> &v = rec.vertices;
    size_t n = v.size();
    switch (mode) {
    case GL_POINTS:
        for (const vec4 &p : v)
            hit_point(p);
        break;
    case GL_LINES:
        for (size_t i = 0; i + 1 < n; i += 2)
            hit_segment(v[i], v[i + 1]);
        break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        for (size_t i = 0; i + 1 < n; i++)
            hit_segment(v[i], v[i + 1]);
        if (mode == GL_LINE_LOOP && n > 1)
            hit_segment(v[n - 1], v[0]);
        break;
    case GL_TRIANGLES:
        for (size_t i = 0; i + 2 < n; i += 3) {
            const size_t t[3] = {i, i + 1, i + 2};
            hit_face(t, 3);
        }
        break;
    case GL_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < n; i++) {
            const size_t even[3] = {i, i + 1, i + 2}, odd[3] = {i + 1, i, i + 2};
            hit_face(i % 2 ? odd : even, 3);
        }
        break;
    case GL_TRIANGLE_FAN:
        for (size_t i = 1; i + 1 < n; i++) {
            const size_t t[3] = {0, i, i + 1};
            hit_face(t, 3);
        }
        break;
    case GL_QUADS:
        for (size_t i = 0; i + 3 < n; i += 4) {
            const size_t q[4] = {i, i + 1, i + 2, i + 3};
            hit_face(q, 4);
        }
        break;
    case GL_POLYGON:
        if (n >= 3) {
            std::vector<size_t> all(n);
            for (size_t i = 0; i < n; i++)
                all[i] = i;
            hit_face(all.data(), n);
        }
        break;
    default:
        break;
    }
}

// Vertices of primitives that stand alone (points, lines, triangles, quads)
// are tried as each primitive is complete, so a batch of millions of them
// is never held whole.
int standalone_size(GLenum mode)
{
    switch (mode) {
    case GL_POINTS:
        return 1;
    case GL_LINES:
        return 2;
    case GL_TRIANGLES:
        return 3;
    case GL_QUADS:
        return 4;
    default:
        return 0;
    }
}

}  // namespace

bool capture_box_outside(const point3_t &min, const point3_t &max)
{
    const mat4 &m = rec.clip_matrix();
    int all = (1 << 6) - 1;
    for (int corner = 0; corner < 8 && all; corner++) {
        const vec4 v = transform(m, (corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                                 (corner & 4) ? max.z : min.z);
        // Outside by a margin: a corner on a side of the volume rounds
        // either way, and a place inside the box must come out inside there.
        const double margin = 1e-9 * (std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) + std::fabs(v.w));
        int code = 0;
        for (int p = 0; p < 6; p++)
            if (inside(v, p) < -margin)
                code |= 1 << p;
        all &= code;
    }
    return all != 0;
}

void capture_start()
{
    rec = recorder();
}

int capture_finish(std::vector<GLuint> *records)
{
    write_record();
    *records = rec.records;
    return rec.hits;
}

void capture_begin(GLenum mode)
{
    rec.mode = mode;
    rec.vertices.clear();
    rec.outcodes.clear();
}

void capture_end() { hit_primitive(rec.mode); }

void capture_vertex(double x, double y, double z)
{
    vec4 v = transform(rec.clip_matrix(), x, y, z);
    rec.vertices.push_back(v);
    rec.outcodes.push_back(outcode(v));
    if ((int)rec.vertices.size() == standalone_size(rec.mode)) {
        hit_primitive(rec.mode);
        rec.vertices.clear();
        rec.outcodes.clear();
    }
}

void capture_push_name(GLuint name)
{
    write_record();
    rec.names.push_back(name);
}

void capture_pop_name()
{
    write_record();
    if (!rec.names.empty())
        rec.names.pop_back();
}

void capture_load_name(GLuint name)
{
    write_record();
    if (!rec.names.empty())
        rec.names.back() = name;
}

void capture_init_names()
{
    write_record();
    rec.names.clear();
}

void capture_matrix_mode(GLenum mode) { rec.on_projection = mode == GL_PROJECTION; }

void capture_load_identity()
{
    rec.current() = identity();
    rec.changed();
}

void capture_push_matrix()
{
    std::vector<mat4> &stack = rec.on_projection ? rec.projection : rec.modelview;
    stack.push_back(stack.back());
}

void capture_pop_matrix()
{
    std::vector<mat4> &stack = rec.on_projection ? rec.projection : rec.modelview;
    if (stack.size() > 1)
        stack.pop_back();
    rec.changed();
}

void capture_translate(double x, double y, double z)
{
    mat4 t = identity();
    t.m[12] = x, t.m[13] = y, t.m[14] = z;
    rec.apply(t);
}

void capture_scale(double x, double y, double z)
{
    mat4 s = identity();
    s.m[0] = x, s.m[5] = y, s.m[10] = z;
    rec.apply(s);
}

void capture_rotate(double degrees, double x, double y, double z)
{
    double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0)
        return;
    x /= len, y /= len, z /= len;
    double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a), t = 1 - c;
    mat4 r = identity();
    r.m[0] = x * x * t + c, r.m[4] = x * y * t - z * s, r.m[8] = x * z * t + y * s;
    r.m[1] = y * x * t + z * s, r.m[5] = y * y * t + c, r.m[9] = y * z * t - x * s;
    r.m[2] = z * x * t - y * s, r.m[6] = z * y * t + x * s, r.m[10] = z * z * t + c;
    rec.apply(r);
}

void capture_ortho(double l, double r, double b, double t, double n, double f)
{
    mat4 o = identity();
    o.m[0] = 2 / (r - l), o.m[5] = 2 / (t - b), o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l), o.m[13] = -(t + b) / (t - b), o.m[14] = -(f + n) / (f - n);
    rec.apply(o);
}

void capture_frustum(double l, double r, double b, double t, double n, double f)
{
    mat4 p{};
    p.m[0] = 2 * n / (r - l), p.m[5] = 2 * n / (t - b);
    p.m[8] = (r + l) / (r - l), p.m[9] = (t + b) / (t - b), p.m[10] = -(f + n) / (f - n), p.m[11] = -1;
    p.m[14] = -2 * f * n / (f - n);
    rec.apply(p);
}

void capture_perspective(double fovy, double aspect, double n, double f)
{
    double top = n * std::tan(fovy * M_PI / 360);
    capture_frustum(-top * aspect, top * aspect, -top, top, n, f);
}

void capture_look_at(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy,
                     double uz)
{
    double fx = cx - ex, fy = cy - ey, fz = cz - ez;
    double fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    if (fl == 0)
        return;
    fx /= fl, fy /= fl, fz /= fl;
    double sx = fy * uz - fz * uy, sy = fz * ux - fx * uz, sz = fx * uy - fy * ux;
    double sl = std::sqrt(sx * sx + sy * sy + sz * sz);
    if (sl == 0)
        return;
    sx /= sl, sy /= sl, sz /= sl;
    double vx = sy * fz - sz * fy, vy = sz * fx - sx * fz, vz = sx * fy - sy * fx;
    mat4 m = identity();
    m.m[0] = sx, m.m[4] = sy, m.m[8] = sz;
    m.m[1] = vx, m.m[5] = vy, m.m[9] = vz;
    m.m[2] = -fx, m.m[6] = -fy, m.m[10] = -fz;
    rec.apply(m);
    capture_translate(-ex, -ey, -ez);
}

void capture_pick_matrix(double x, double y, double w, double h, const GLint *viewport)
{
    if (w <= 0 || h <= 0)
        return;
    capture_translate((viewport[2] - 2 * (x - viewport[0])) / w, (viewport[3] - 2 * (y - viewport[1])) / h, 0);
    capture_scale(viewport[2] / w, viewport[3] / h, 1);
}

void capture_polygon_mode(GLenum face, GLenum mode)
{
    if (face == GL_FRONT || face == GL_FRONT_AND_BACK)
        rec.front_mode = mode;
    if (face == GL_BACK || face == GL_FRONT_AND_BACK)
        rec.back_mode = mode;
}

void capture_cull(bool on) { rec.cull = on; }

void capture_front_face(GLenum mode) { rec.front_face = mode; }
