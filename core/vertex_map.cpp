// Exact-position vertex lookup.
#include "core/vertex_map.h"

#include "core/list.h"

void vertex_map::clear() { table_.clear(); }

void vertex_map::build(listitem *vertices)
{
    clear();
    reserve((size_t)list_count(vertices));
    for (listitem *p = vertices; p; p = p->next)
        add_tail(static_cast<vertex_t *>(p->data));
}

void vertex_map::reserve(size_t entries) { table_.reserve(entries); }

vertex_t *vertex_map::find(const point3_t &p) const
{
    position_key k;
    if (!position_key::make(p, &k))
        return nullptr;
    vertex_t *const *v = table_.find(k);
    return v ? *v : nullptr;
}

void vertex_map::add_tail(vertex_t *v)
{
    position_key k;
    bool added = false;
    if (position_key::make(v->x, v->y, v->z, &k))
        table_.insert(k, v, &added);
}

void vertex_map::add_head(vertex_t *v)
{
    position_key k;
    bool added = false;
    if (position_key::make(v->x, v->y, v->z, &k))
        *table_.insert(k, v, &added) = v;
}

void vertex_map::remove(vertex_t *v)
{
    position_key k;
    if (!position_key::make(v->x, v->y, v->z, &k))
        return;
    vertex_t **at = table_.find(k);
    if (at && *at == v)
        table_.erase(k);
}
