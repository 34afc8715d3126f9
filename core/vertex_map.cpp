// Exact-position vertex lookup.
#include "core/vertex_map.h"

#include <cmath>
#include <cstring>

bool vertex_map::make_key(float x, float y, float z, key *out)
{
    if (std::isnan(x) || std::isnan(y) || std::isnan(z))
        return false;
    // Adding 0.0f turns -0.0 into +0.0 and leaves every other value alone.
    x += 0.0f;
    y += 0.0f;
    z += 0.0f;
    memcpy(&out->x, &x, 4);
    memcpy(&out->y, &y, 4);
    memcpy(&out->z, &z, 4);
    return true;
}

void vertex_map::build(listitem *vertices)
{
    map_.clear();
    for (listitem *p = vertices; p; p = p->next)
        add_tail(static_cast<vertex_t *>(p->data));
}

vertex_t *vertex_map::find(const point3_t &p) const
{
    key k;
    if (!make_key(p.x, p.y, p.z, &k))
        return nullptr;
    auto it = map_.find(k);
    return it == map_.end() ? nullptr : it->second;
}

void vertex_map::add_tail(vertex_t *v)
{
    key k;
    if (make_key(v->x, v->y, v->z, &k))
        map_.emplace(k, v);
}

void vertex_map::add_head(vertex_t *v)
{
    key k;
    if (make_key(v->x, v->y, v->z, &k))
        map_[k] = v;
}

void vertex_map::remove(vertex_t *v)
{
    key k;
    if (!make_key(v->x, v->y, v->z, &k))
        return;
    auto it = map_.find(k);
    if (it != map_.end() && it->second == v)
        map_.erase(it);
}
