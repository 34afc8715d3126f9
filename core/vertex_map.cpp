// Exact-position vertex lookup.
#include "core/vertex_map.h"

#include <cmath>
#include <cstring>

#include "core/list.h"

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

void vertex_map::clear()
{
    slots_.clear();
    mask_ = used_ = 0;
}

void vertex_map::build(listitem *vertices)
{
    clear();
    reserve((size_t)list_count(vertices));
    for (listitem *p = vertices; p; p = p->next)
        add_tail(static_cast<vertex_t *>(p->data));
}

void vertex_map::reserve(size_t entries)
{
    size_t want = 16;
    while (want < entries * 2)
        want *= 2;
    if (want <= slots_.size())
        return;
    // An empty map has nothing to move: it keeps its block when the block is
    // big enough, so that a map cleared and filled again, call after call,
    // is not given fresh memory each time.
    if (used_ == 0) {
        slots_.assign(want, slot{{0, 0, 0}, nullptr});
        mask_ = want - 1;
        return;
    }
    std::vector<slot> old;
    old.swap(slots_);
    slots_.assign(want, slot{{0, 0, 0}, nullptr});
    mask_ = want - 1;
    used_ = 0;
    for (const slot &s : old)
        if (s.v)
            put(s.k, s.v, false);
}

size_t vertex_map::probe(const key &k) const
{
    size_t i = slot_of(k);
    while (slots_[i].v && !(slots_[i].k == k))
        i = (i + 1) & mask_;
    return i;
}

void vertex_map::put(const key &k, vertex_t *v, bool wins)
{
    if ((used_ + 1) * 2 > slots_.size())
        reserve(used_ + 1);
    slot &s = slots_[probe(k)];
    if (!s.v) {
        s = slot{k, v};
        used_++;
    } else if (wins) {
        s.v = v;
    }
}

vertex_t *vertex_map::find(const point3_t &p) const
{
    key k;
    if (slots_.empty() || !make_key(p.x, p.y, p.z, &k))
        return nullptr;
    return slots_[probe(k)].v;
}

void vertex_map::add_tail(vertex_t *v)
{
    key k;
    if (make_key(v->x, v->y, v->z, &k))
        put(k, v, false);
}

void vertex_map::add_head(vertex_t *v)
{
    key k;
    if (make_key(v->x, v->y, v->z, &k))
        put(k, v, true);
}

// Linear probing deletes by shifting back the entries of the run behind the
// freed slot that would otherwise be cut off from their home slot.
void vertex_map::remove(vertex_t *v)
{
    key k;
    if (slots_.empty() || !make_key(v->x, v->y, v->z, &k))
        return;
    size_t i = probe(k);
    if (slots_[i].v != v)
        return;
    slots_[i].v = nullptr;
    used_--;
    for (size_t j = (i + 1) & mask_; slots_[j].v; j = (j + 1) & mask_) {
        size_t home = slot_of(slots_[j].k);
        // Move j back into the hole when its home does not lie in (i, j].
        bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!between) {
            slots_[i] = slots_[j];
            slots_[j].v = nullptr;
            i = j;
        }
    }
}
