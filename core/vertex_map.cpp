// Exact-position vertex lookup, and the merge of a list of points by position.
#include "core/vertex_map.h"

#include <memory>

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

namespace {

// Points in a part, about: a part's records and table then take some tens
// of kilobytes.
constexpr size_t PART_POINTS = 2048;

// A point in its part: the low half of its hash, which picks its slot and
// tells most other points apart without reading them, and its index. Eight
// bytes a point: on a big list this scratch is fresh memory, which costs
// more than the work done in it.
struct point_record {
    uint32_t tag;
    uint32_t index;
};

}  // namespace

void points_first_at_position(const float *xyz, size_t n, std::vector<uint32_t> *first)
{
    first->resize(n);
    int bits = 0;
    while (bits < 24 && (n >> bits) > PART_POINTS)
        bits++;
    const size_t parts = (size_t)1 << bits;
    // The part takes the hash's top bits, the record its low half.
    auto part_of = [bits](uint64_t h) { return bits ? (size_t)(h >> (64 - bits)) : 0; };
    auto key_of = [xyz](size_t i, position_key *k) {
        return position_key::make(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], k);
    };

    std::vector<size_t> start(parts + 1, 0);
    for (size_t i = 0; i < n; i++) {
        position_key k;
        if (key_of(i, &k))
            start[part_of(k.hash()) + 1]++;
        (*first)[i] = (uint32_t)i;
    }
    for (size_t p = 0; p < parts; p++)
        start[p + 1] += start[p];
    // The records of each part in the order of the points, so the first of
    // a position comes first.
    std::unique_ptr<point_record[]> records(new point_record[start[parts] ? start[parts] : 1]);
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; i++) {
        position_key k;
        if (key_of(i, &k)) {
            const uint64_t h = k.hash();
            records[next[part_of(h)]++] = point_record{(uint32_t)h, (uint32_t)i};
        }
    }

    std::vector<uint32_t> table;  // a part's slots: the record's number in the part + 1, or 0
    for (size_t p = 0; p < parts; p++) {
        const point_record *r = records.get() + start[p];
        const size_t count = start[p + 1] - start[p];
        size_t slots = 16;
        while (slots < 2 * count)
            slots *= 2;
        table.assign(slots, 0);
        const size_t mask = slots - 1;
        for (size_t j = 0; j < count; j++) {
            position_key k;
            bool keyed = false;
            size_t s = r[j].tag & mask;
            for (; table[s]; s = (s + 1) & mask) {
                const point_record &o = r[table[s] - 1];
                if (o.tag != r[j].tag)
                    continue;
                position_key ok;
                if (!keyed)
                    keyed = key_of(r[j].index, &k);
                if (key_of(o.index, &ok) && ok == k)
                    break;
            }
            if (table[s])
                (*first)[r[j].index] = r[table[s] - 1].index;
            else
                table[s] = (uint32_t)j + 1;
        }
    }
}
