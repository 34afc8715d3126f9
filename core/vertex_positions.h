// Positions of vertices kept so that a record can put them back exactly,
// which moving them by the inverse of a change would not do.
#pragma once

#include <cstddef>
#include <vector>

#include "core/list.h"
#include "core/types.h"

class vertex_positions {
public:
    // Keeps where v stands now.
    void add(vertex_t *v) { kept.push_back({v, v->x, v->y, v->z}); }
    // Keeps every vertex of a list of vertices, in list order.
    void add_list(listitem *vertices);
    void reserve(size_t n) { kept.reserve(n); }
    // The same vertices, where they stand now.
    vertex_positions taken_again() const;
    // Every kept vertex back where it stood.
    void put_back() const;
    // Lets go of the kept positions and their memory.
    void release() { std::vector<position>().swap(kept); }

    size_t size() const { return kept.size(); }
    bool empty() const { return kept.empty(); }

private:
    struct position {
        vertex_t *vertex;
        float x, y, z;
    };
    std::vector<position> kept;
};
