// The point converter, its position table and the segment crossing test.
#include "text/point_converter.h"

#include <GL/gl.h>

#include <cstdio>

#include "core/normals.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/vertex.h"

// ---- the position table ----

bool ZVFTVertexTree::insertVertex(vertex_t *&v)
{
    if (!v)
        return false;
    vertex_t *stored = positions.find(v->x, v->y, v->z);
    // The same pointer given twice, as with vertices shared between neighbouring quads, is left
    // alone and not freed.
    if (stored == v)
        return false;
    if (stored) {
        // The duplicate is freed and the caller's pointer now names the stored vertex.
        vertex_free(v);
        v = stored;
        return false;
    }
    positions.add_head(v);
    return true;
}

vertex_t *ZVFTVertexTree::findVertex(double x, double y, double z) const
{
    // The position is cast to float to match the stored positions.
    return positions.find((float)x, (float)y, (float)z);
}

vertex_t *ZVFTVertexTree::insertVertex(double x, double y, double z)
{
    // Whether this vertex or one stored earlier is returned, the table holds it.
    vertex_t *v = new_vertex_set((float)x, (float)y, (float)z);
    insertVertex(v);
    return v;
}

// ---- the converter ----

ZVPointConverter::ZVPointConverter(object_t *obj, bool share, double crease)
    : object(obj), share(share), crease(crease)
{
    if (share)
        tree = new ZVFTVertexTree;
}

ZVPointConverter::~ZVPointConverter()
{
    // A line loop never completed belongs to nobody.
    if (surface && !completed)
        surface_free(surface);
    delete tree;
}

void ZVPointConverter::initSurface(int gl_type, bool two, bool smoothed)
{
    // Switching primitives while a line loop is unfinished discards that loop.
    if (surface && !completed)
        surface_free(surface);
    surface = nullptr;
    type = gl_type;
    twosided = two;
    smooth = smoothed;
    completed = false;
    switch (gl_type) {
    case GL_LINE_LOOP:
        surface = new_surface();
        surface_set_type(surface, SURFACE_CLOSED_LINE);
        break;
    case GL_TRIANGLES:
    case GL_QUADS:
    case GL_QUAD_STRIP:
        count = 0;
        break;
    case GL_TRIANGLE_STRIP:
        parity = 0;
        slot[0] = slot[1] = slot[2] = nullptr;
        break;
    case GL_TRIANGLE_FAN:
        slot[0] = slot[1] = slot[2] = nullptr;
        break;
    default:
        printf("ZVPointConverter: unsupported polygon ID %d\n", gl_type);
        // A type of -1 makes addVertex drop the vertices that follow.
        type = -1;
        break;
    }
}

void ZVPointConverter::addSurface(surface_t *s)
{
    surface_set_twosided(s, twosided);
    surface_set_shading(s, smooth);
    // surface_tail is passed so surfaces are added to the object in the order they were made.
    object_add_surface_tail(object, s, &surface_tail);
    // Once a loop is marked completed, the object owns it, and neither initSurface nor the
    // destructor frees it.
    completed = true;
}

void ZVPointConverter::makeSurface(vertex_t *a, vertex_t *b, vertex_t *c, vertex_t *d)
{
    surface_t *s = new_surface();
    if (d)
        surface_add_quad_refs(s, a, b, c, d);
    else
        surface_add_tri_refs(s, a, b, c);
    addSurface(s);
}

void ZVPointConverter::addVertex(vertex_t *&v, bool add)
{
    if (!v)
        return;
    if (type == -1) {
        // A dropped vertex is freed only when the object does not hold it, and the caller's
        // pointer is cleared.
        if (v->owner != object)
            vertex_free(v);
        v = nullptr;
        return;
    }
    if (share) {
        // With sharing on, only a vertex new to the table joins the object; the add flag is
        // ignored.
        if (tree->insertVertex(v))
            object_add_vertex_head(object, v);
    } else if (add || v->owner != object) {
        object_add_vertex_head(object, v);
    }
    switch (type) {
    case GL_LINE_LOOP:
        surface_add_vertex(surface, v, 0.0f, 0.0f);
        break;
    case GL_TRIANGLES:
        slot[count++] = v;
        if (count == 3) {
            makeSurface(slot[0], slot[1], slot[2]);
            count = 0;
        }
        break;
    case GL_TRIANGLE_STRIP:
        slot[0] = slot[1];
        slot[1] = slot[2];
        slot[2] = v;
        if (slot[0]) {
            // Strip triangles alternate their order to keep one winding: v0 to v3 give (v0, v1,
            // v2) and then (v3, v2, v1).
            if (parity == 0)
                makeSurface(slot[0], slot[1], slot[2]);
            else
                makeSurface(slot[2], slot[1], slot[0]);
            parity = !parity;
        }
        break;
    case GL_TRIANGLE_FAN:
        // The first vertex is the hub and the second only fills a slot; from the third on, each
        // vertex closes a triangle of the hub, the previous vertex and itself.
        if (!slot[0]) {
            slot[0] = v;
            break;
        }
        slot[1] = slot[2];
        slot[2] = v;
        if (slot[1])
            makeSurface(slot[0], slot[1], slot[2]);
        break;
    case GL_QUADS:
        slot[count++] = v;
        if (count == 4) {
            makeSurface(slot[0], slot[1], slot[2], slot[3]);
            count = 0;
        }
        break;
    case GL_QUAD_STRIP:
        slot[count++] = v;
        if (count == 4) {
            // v0 to v5 give (v0, v1, v3, v2) and then (v2, v3, v5, v4); the last pair stays as the
            // start of the next quad.
            makeSurface(slot[0], slot[1], slot[3], slot[2]);
            slot[0] = slot[2];
            slot[1] = slot[3];
            count = 2;
        }
        break;
    }
}

void ZVPointConverter::addVertex(double x, double y, double z, bool add)
{
    vertex_t *v = new_vertex_set((float)x, (float)y, (float)z);
    addVertex(v, add);
}

void ZVPointConverter::completeSurface()
{
    if (surface && !completed)
        addSurface(surface);
}

object_t *ZVPointConverter::finalizeObject()
{
    completeSurface();
    object_t *obj = object;
    // The default crease of -1 leaves the object's crease angle unset.
    if (crease >= 0.0)
        zv_object_set_crease_angle(obj, (float)crease);
    object_calc_normals(obj);
    // From here the converter holds no object, and reuse is needed to build another.
    object = nullptr;
    surface = nullptr;
    surface_tail = nullptr;
    return obj;
}

void ZVPointConverter::reuse(int obj_type)
{
    if (surface && !completed)
        surface_free(surface);
    surface = nullptr;
    surface_tail = nullptr;
    if (object)
        object_free(object);
    object = new_object(obj_type);
    delete tree;
    tree = share ? new ZVFTVertexTree : nullptr;
    // With no type set, vertices are dropped until initSurface.
    type = -1;
}

// ---- segments ----

void ZVFTLine::calculateBox()
{
    xmin = a->x < b->x ? a->x : b->x;
    xmax = a->x < b->x ? b->x : a->x;
    ymin = a->y < b->y ? a->y : b->y;
    ymax = a->y < b->y ? b->y : a->y;
}

vertex_t *ZVFTLine::intersect(const ZVFTLine &o) const
{
    // Segments sharing an end vertex, as neighbours along a contour do, never count as crossing.
    if (a == o.a || a == o.b || b == o.a || b == o.b)
        return nullptr;
    // The boxes must overlap strictly, so segments that only touch never cross.
    if (!(xmin < o.xmax && o.xmin < xmax && ymin < o.ymax && o.ymin < ymax))
        return nullptr;
    double dx1 = (double)b->x - a->x, dx2 = (double)o.b->x - o.a->x;
    if (dx1 != 0.0 && dx2 != 0.0) {
        double m1 = ((double)b->y - a->y) / dx1, m2 = ((double)o.b->y - o.a->y) / dx2;
        if (m1 == m2)
            return nullptr;  // parallel: no single crossing
        double c1 = a->y - m1 * a->x, c2 = o.a->y - m2 * o.a->x;
        double x = (c2 - c1) / (m1 - m2), y = m1 * x + c1;
        // The crossing has to lie strictly inside both boxes.
        bool inside = x > xmin && x < xmax && y > ymin && y < ymax && x > o.xmin && x < o.xmax && y > o.ymin &&
                      y < o.ymax;
        return inside ? new_vertex_set((float)x, (float)y, 0.0f) : nullptr;
    }
    if (dx1 == 0.0 && dx2 == 0.0)
        return nullptr;  // both vertical
    // One is vertical: the crossing is at its x on the other's line.
    const ZVFTLine &vertical = dx1 == 0.0 ? *this : o;
    const ZVFTLine &other = dx1 == 0.0 ? o : *this;
    double m = ((double)other.b->y - other.a->y) / ((double)other.b->x - other.a->x);
    // With one segment vertical, the crossing is the other's line at the vertical's x, with only
    // the box overlap above to check it.
    double x = vertical.a->x, y = other.a->y + m * (x - other.a->x);
    return new_vertex_set((float)x, (float)y, 0.0f);
}

double ZVFTLine::cross(const ZVFTLine &o) const
{
    // The sign tells the turn: (1, 0) against (0, 1) gives 1, a turn counter-clockwise.
    double ux = (double)b->x - a->x, uy = (double)b->y - a->y;
    double wx = (double)o.b->x - o.a->x, wy = (double)o.b->y - o.a->y;
    return ux * wy - uy * wx;
}
