// Exact-position lookup of vertices, for operations that reuse a vertex
// lying exactly on a new point. It answers the vertex a scan of the list
// from its head would find: the first one at that position. -0.0 and 0.0 are
// the same position; a NaN coordinate never matches.
//
// A map is built for one operation and kept in step by the operation itself
// (vertices moved or added behind its back are not seen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "core/types.h"

class vertex_map {
public:
    vertex_map() = default;
    explicit vertex_map(listitem *vertices) { build(vertices); }

    // Indexes every vertex of the list; the first at a position wins.
    void build(listitem *vertices);
    void clear() { map_.clear(); }
    // Room for n positions, for a caller that knows how many are coming.
    void reserve(size_t n) { map_.reserve(n); }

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

    size_t size() const { return map_.size(); }

private:
    struct key {
        uint32_t x, y, z;
        bool operator==(const key &o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct key_hash {
        size_t operator()(const key &k) const
        {
            uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
            h ^= (k.y + 0x7F4A7C15ull + (h << 6) + (h >> 2)) * 0xBF58476D1CE4E5B9ull;
            h ^= (k.z + 0x94D049BBull + (h << 6) + (h >> 2)) * 0x94D049BB133111EBull;
            return (size_t)(h ^ (h >> 31));
        }
    };
    static bool make_key(float x, float y, float z, key *out);

    std::unordered_map<key, vertex_t *, key_hash> map_;
};
