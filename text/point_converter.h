// Turns GL-style primitives (line loops, triangles, strips, fans, quads, quad
// strips), given vertex by vertex, into surfaces of one model object, with
// coincident vertices shared through a position table; and the 2D segment
// test the bevelled glyphs use at sharp corners.
#pragma once

#include "core/vertex_map.h"
#include "core/types.h"

// The vertices of one converter by exact position (-0.0 equals 0.0, NaN never
// matches): each position is stored once.
class ZVFTVertexTree {
public:
    // True when v was stored as a new vertex. False for null, for v itself
    // already stored, or when an equal vertex is stored: v is then freed and
    // replaced by that one.
    bool insertVertex(vertex_t *&v);
    vertex_t *findVertex(double x, double y, double z) const;
    // The stored vertex at the position, made and stored when missing.
    vertex_t *insertVertex(double x, double y, double z);

private:
    vertex_map positions;
};

class ZVPointConverter {
public:
    // share: merge coincident vertices; crease: the angle the object gets at
    // the end, -1 for none. The converter builds into obj.
    ZVPointConverter(object_t *obj, bool share, double crease = -1.0);
    ~ZVPointConverter();
    ZVPointConverter(const ZVPointConverter &) = delete;
    ZVPointConverter &operator=(const ZVPointConverter &) = delete;

    // Starts a primitive of a GL type; an unsupported type is reported and
    // drops the vertices that follow until the next initSurface.
    void initSurface(int type, bool twosided, bool smooth);
    // The vertex may be replaced by the shared one at its position (share on)
    // and is set to null when it was dropped and freed. With share off it is
    // added to the object when `add` is true, or when it belongs to no object
    // yet: a surface never uses a vertex outside its object.
    void addVertex(vertex_t *&v, bool add);
    void addVertex(double x, double y, double z, bool add);
    // Adds the current line loop to the object.
    void completeSurface();
    // The finished object, which the converter no longer holds: crease angle
    // set, normals computed.
    object_t *finalizeObject();
    // Deletes the current object and starts a new one of the type.
    void reuse(int type);

    object_t *getObject() const { return object; }
    int getType() const { return type; }

private:
    void makeSurface(vertex_t *a, vertex_t *b, vertex_t *c, vertex_t *d = nullptr);
    void addSurface(surface_t *s);

    object_t *object;
    surface_t *surface = nullptr;
    vertex_t *slot[4] = {nullptr, nullptr, nullptr, nullptr};
    int type = -1;
    int parity = 0;
    int count = 0;
    bool completed = false;
    bool twosided = false, smooth = false;
    ZVFTVertexTree *tree = nullptr;
    bool share;
    double crease;
    listitem *surface_tail = nullptr;  // the last cell of object's surfaces
};

// A 2D segment between two vertices with its box.
class ZVFTLine {
public:
    ZVFTLine(vertex_t *a, vertex_t *b) : a(a), b(b) {}
    void calculateBox();
    // A new vertex (z 0) where the two segments cross, which the caller frees;
    // null when they share an end vertex, their boxes do not overlap strictly,
    // or the crossing lies outside either box.
    vertex_t *intersect(const ZVFTLine &other) const;
    // The z component of the cross product of the two directions.
    double cross(const ZVFTLine &other) const;

    vertex_t *a, *b;
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
};
