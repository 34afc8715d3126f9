// Kept vertex positions.
#include "core/vertex_positions.h"

void vertex_positions::add_list(listitem *vertices)
{
    for (listitem *p = vertices; p; p = p->next)
        add(static_cast<vertex_t *>(p->data));
}

vertex_positions vertex_positions::taken_again() const
{
    vertex_positions now;
    // Reserved to the kept count, so the new list grows in one allocation.
    now.reserve(kept.size());
    for (const position &p : kept)
        now.add(p.vertex);
    return now;
}

void vertex_positions::put_back() const
{
    // Positions are written in kept order, so a vertex kept twice ends where it was last kept.
    for (const position &p : kept) {
        p.vertex->x = p.x;
        p.vertex->y = p.y;
        p.vertex->z = p.z;
    }
}
