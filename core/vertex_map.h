// Exact-position lookup of vertices, for operations that reuse a vertex
// lying exactly on a new point. It answers the vertex a scan of the list
// from its head would find: the first one at that position. -0.0 and 0.0 are
// the same position; a NaN coordinate never matches.
//
// A map is built for one operation and kept in step by the operation itself
// (vertices moved or added behind its back are not seen).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/flat_hash.h"
#include "core/scratch_vector.h"
#include "core/types.h"

class vertex_map {
public:
    vertex_map() = default;
    explicit vertex_map(listitem *vertices) { build(vertices); }

    // Indexes every vertex of the list; the first at a position wins.
    void build(listitem *vertices);
    // Forgets every entry; the room stays for the next filling.
    void clear();
    // Room for n positions, for a caller that knows how many are coming.
    void reserve(size_t n);

    vertex_t *find(const point3_t &p) const;
    vertex_t *find(float x, float y, float z) const { return find(point3_t{x, y, z}); }

    // A vertex appended behind the indexed ones: it wins only where its
    // position was free.
    void add_tail(vertex_t *v);
    // A vertex put at the head of the list: it now comes first at its position.
    void add_head(vertex_t *v);
    // The vertex left the list (or moved): forget it. The next vertex at the
    // same position is not known to the map, so operations that remove
    // vertices rebuild instead.
    void remove(vertex_t *v);

    size_t size() const { return table_.size(); }

private:
    flat_hash<position_key, vertex_t *> table_;
};

// For each of n points (x, y, z one after another), the index of the first
// point at the same position, compared as vertex_map compares them; a point
// with a NaN coordinate is the first of its own. For a reader whose file
// lists points once and names them by index: the points are merged once, not
// looked up at every corner. n must stay below 2^32. Linear: the points are
// split by hash into parts whose table stays in the processor's cache, where
// one table over millions of points would miss it at nearly every lookup.
void points_first_at_position(const float *xyz, size_t n, std::vector<uint32_t> *first);

// One map per object, each built over the object's vertices the first time
// an operation asks for it: for operations that add vertices to many objects.
class object_vertex_maps {
public:
    vertex_map *of(object_t *obj)
    {
        auto it = maps_.find(obj);
        if (it == maps_.end())
            it = maps_.emplace(obj, vertex_map(obj->vertices)).first;
        return &it->second;
    }

private:
    std::unordered_map<object_t *, vertex_map> maps_;
};

// What each vertex's moved place turned out to be, for an operation that
// places copies of many surfaces at one offset: the place of a vertex is
// looked up once, however many corners use it. The entry of a vertex is
// found through its index field (scratch), checked against the vertex.
class moved_vertices {
public:
    // The vertex of obj that `source` moved to, or null when not known yet.
    vertex_t *of(const vertex_t *source, const object_t *obj) const
    {
        const size_t i = (size_t)source->index;
        if (source->index < 0 || i >= moved_.size() || moved_[i].first != source)
            return nullptr;
        vertex_t *v = moved_[i].second;
        return v->owner == obj ? v : nullptr;
    }
    void remember(vertex_t *source, vertex_t *moved)
    {
        if (moved_.size() >= (size_t)INT32_MAX)
            return;
        // Room for every vertex of the source's object at once, rather
        // than a copy at each doubling: on a big model every copy is fresh
        // memory, and pages never reached cost nothing.
        if (moved_.size() == moved_.capacity() && source->owner && source->owner->numvert > 0)
            moved_.reserve(std::max(moved_.size() * 2, moved_.size() + (size_t)source->owner->numvert));
        source->index = (int)moved_.size();
        moved_.emplace_back(source, moved);
    }

private:
    scratch_vector<std::pair<const vertex_t *, vertex_t *>> moved_;
};
