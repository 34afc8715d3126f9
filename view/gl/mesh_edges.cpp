// The distinct edges of an object's drawing, made whole from its surfaces'
// rings, or, after an edit of a few surfaces, from the edges made before
// with those surfaces' edges taken out and put in.
#include "view/gl/mesh_arrays.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

// The distinct edges of the surfaces' rings, from their corner numbers: the
// edges in surface order are put in buckets by their lower vertex number,
// where the first of each pair of ends is its first appearance. Within a
// bucket, each higher end remembers the first edge that reached it, so that
// every edge is looked at a fixed number of times however often its pair
// repeats: linear in the corners.
struct directed_edge {
    uint32_t a, b;
    uint32_t surface : 31, line : 1;  // its surface's number in the list; from a line surface
    uint16_t material;
    uint16_t corner;  // where in its surface's ring it begins (see mesh_edges::corner)
};

// The arrays over every corner that making the edges needs, kept from one
// making to the next: an edit of a big object makes its edges again, and
// fresh pages cost the system's clearing of them each time. Whoever makes
// the edges while another does has arrays of its own.
// With them two tables by material, made once: each making sets the
// entries of its own materials before it reads them, a few for an object
// of a few surfaces.
struct edge_scratch {
    scratch_vector<directed_edge> all;
    scratch_vector<uint32_t> start, bucket, earliest;
    scratch_vector<char> first;
    scratch_vector<uint32_t> per_material, run_of;
};
edge_scratch kept_edge_scratch;
std::mutex kept_edge_scratch_used;

// Emptied with the storage kept, as the rest of the arrays.
void clear_edges(mesh_edges *out)
{
    out->indices.clear();
    out->runs.clear();
    out->chunk_first.clear();
    out->border.clear();
    out->border_chunk_first.clear();
}

// Every edge of the surfaces' rings, surface after surface, each as its
// surface runs it; a pair of a vertex with itself or with one that is not
// in the list is none. The number of surfaces goes into *surfaces; false
// where a ring is too long for mesh_edges::corner to tell its corners.
bool collect_edges(const object_t *obj, const scratch_vector<uint32_t> &numbers, scratch_vector<directed_edge> *all,
                   uint32_t *surfaces, unsigned long *steps)
{
    bool owned = true;
    all->clear();
    all->reserve(numbers.size());
    size_t at = 0;
    uint32_t index = 0;
    for (listitem *l = obj->surfaces; l; l = l->next, index++) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        const uint32_t *ring = &numbers[at];
        const int n = s->numvert;
        at += (size_t)n;
        *steps += (size_t)(n > 0 ? n : 0) + 1;
        int type = s->flags & SURF_TYPE_MASK;
        if ((type == SURFACE_POLYGON && n < 3) || n < 2)
            continue;
        const uint32_t line = type != SURFACE_POLYGON;
        auto add = [&](uint32_t a, uint32_t b, int k) {
            if (a != MESH_NO_VERTEX && b != MESH_NO_VERTEX && a != b)
                all->push_back(directed_edge{a, b, index, line, s->material, (uint16_t)k});
        };
        if (n > 65535)
            owned = false;
        for (int i = 0; i + 1 < n; i++)
            add(ring[i], ring[i + 1], i);
        if (type != SURFACE_LINE)
            add(ring[n - 1], ring[0], n - 1);
    }
    *surfaces = index;
    return owned;
}

uint32_t lower_end(const directed_edge &d) { return std::min(d.a, d.b); }
uint32_t higher_end(const directed_edge &d) { return std::max(d.a, d.b); }

// The edges put in buckets by their lower end, each bucket in surface
// order: bucket[start[v] .. start[v + 1]) holds vertex v's edges.
void bucket_by_lower_end(uint32_t vertices, edge_scratch &scratch, unsigned long *steps)
{
    const scratch_vector<directed_edge> &all = scratch.all;
    scratch_vector<uint32_t> &start = scratch.start;
    start.assign((size_t)vertices + 2, 0);
    for (uint32_t i = 0; i < (uint32_t)all.size(); i++)
        start[lower_end(all[i]) + 2]++;
    for (size_t v = 2; v < start.size(); v++)
        start[v] += start[v - 1];
    scratch_vector<uint32_t> &bucket = scratch.bucket;
    bucket.resize(all.size());
    for (uint32_t i = 0; i < (uint32_t)all.size(); i++)
        bucket[start[lower_end(all[i]) + 1]++] = i;
    *steps += 2 * all.size() + start.size();
}

// first[i]: 0 for a pair seen before, else 1, or 2 when no other surface
// has the pair (a border) or it is a line's.
void mark_first_of_pairs(uint32_t vertices, edge_scratch &scratch, unsigned long *steps)
{
    const scratch_vector<directed_edge> &all = scratch.all;
    const scratch_vector<uint32_t> &start = scratch.start, &bucket = scratch.bucket;
    scratch_vector<char> &first = scratch.first;
    first.assign(all.size(), 0);
    // earliest[h]: the first edge of the bucket being walked that ends at h,
    // where that edge does run between the bucket's vertex and h (the entry
    // may be left from another bucket).
    const uint32_t none = 0xffffffffu;
    scratch_vector<uint32_t> &earliest = scratch.earliest;
    earliest.assign((size_t)vertices, none);
    for (uint32_t v = 0; v < vertices; v++) {
        for (uint32_t k = start[v]; k < start[v + 1]; k++) {
            const uint32_t i = bucket[k], h = higher_end(all[i]), e = earliest[h];
            if (e != none && lower_end(all[e]) == v && higher_end(all[e]) == h)
                first[e] = all[e].line ? 2 : 1;  // shared: no border unless a line
            else {
                earliest[h] = i;
                first[i] = 2;
            }
        }
    }
    *steps += all.size() + vertices;
}

// The runs of the drawn edges, grouped by material, each group in the order
// its edges were found: *order the materials, scratch.per_material[material]
// where its edges go in out->indices.
void lay_out_runs(edge_scratch &scratch, mesh_edges *out, std::vector<uint16_t> *order)
{
    const scratch_vector<directed_edge> &all = scratch.all;
    scratch_vector<uint32_t> &per_material = scratch.per_material;
    per_material.resize(65536);
    for (uint32_t i = 0; i < (uint32_t)all.size(); i++)
        per_material[all[i].material] = 0;
    order->clear();
    for (uint32_t i = 0; i < (uint32_t)all.size(); i++)
        if (scratch.first[i] && per_material[all[i].material]++ == 0)
            order->push_back(all[i].material);
    uint32_t used = 0;
    for (uint16_t m : *order) {
        out->runs.push_back(edge_run{m, used, 2 * per_material[m]});
        uint32_t count = per_material[m];
        per_material[m] = used;  // from here on: where the material's edges go
        used += 2 * count;
    }
    out->indices.resize(used);
    out->owner.resize(used / 2);
    out->corner.resize(used / 2);
    out->border_owner.clear();
    out->border_corner.clear();
}

// The drawn edges into their runs and the borders, within a run in the
// order of their chunks: each chunk begins where its first edge goes, or
// where the next chunk's does.
void place_edges(edge_scratch &scratch, uint32_t surfaces, const std::vector<uint16_t> &order, mesh_edges *out,
                 unsigned long *steps)
{
    const scratch_vector<directed_edge> &all = scratch.all;
    const scratch_vector<char> &first = scratch.first;
    scratch_vector<uint32_t> &place = scratch.per_material, &run_of = scratch.run_of;
    const uint32_t chunks = (surfaces + MESH_CHUNK_SURFACES - 1) / MESH_CHUNK_SURFACES;
    const size_t stride = (size_t)chunks + 1;
    out->chunk_first.assign(order.size() * stride, 0);
    out->border_chunk_first.assign(stride, 0);
    run_of.resize(65536);
    std::vector<uint32_t> reached(order.size(), 0);
    for (uint32_t r = 0; r < (uint32_t)order.size(); r++) {
        run_of[order[r]] = r;
        out->chunk_first[r * stride] = out->runs[r].first;
    }
    uint32_t border_reached = 0;
    for (uint32_t i = 0; i < (uint32_t)all.size(); i++) {
        if (!first[i])
            continue;
        const directed_edge &d = all[i];
        const uint32_t r = run_of[d.material], chunk = d.surface / MESH_CHUNK_SURFACES;
        uint32_t &p = place[d.material];
        uint32_t *starts = &out->chunk_first[r * stride];
        while (reached[r] < chunk)
            starts[++reached[r]] = p;
        out->owner[p / 2] = d.surface | (first[i] == 2 ? EDGE_ON_BORDER : 0);
        out->corner[p / 2] = d.corner;
        out->indices[p++] = d.a;
        out->indices[p++] = d.b;
        if (first[i] == 2) {
            while (border_reached < chunk)
                out->border_chunk_first[++border_reached] = (uint32_t)out->border.size();
            out->border.push_back(d.a);
            out->border.push_back(d.b);
            out->border_owner.push_back(d.surface);
            out->border_corner.push_back(d.corner);
        }
    }
    for (uint32_t r = 0; r < (uint32_t)order.size(); r++)
        while (reached[r] < chunks)
            out->chunk_first[r * stride + ++reached[r]] = out->runs[r].first + out->runs[r].count;
    while (border_reached < chunks)
        out->border_chunk_first[++border_reached] = (uint32_t)out->border.size();
    *steps += 2 * all.size() + order.size() * stride;
}

}  // namespace

unsigned long mesh_edge_steps = 0;

void mesh_edges_of(const object_t *obj, const scratch_vector<uint32_t> &rings, uint32_t vertices, mesh_edges *out)
{
    clear_edges(out);
    std::unique_lock<std::mutex> kept(kept_edge_scratch_used, std::try_to_lock);
    edge_scratch own;
    edge_scratch &scratch = kept.owns_lock() ? kept_edge_scratch : own;
    unsigned long steps = 0;
    uint32_t surfaces = 0;
    const bool owned = collect_edges(obj, rings, &scratch.all, &surfaces, &steps);
    bucket_by_lower_end(vertices, scratch, &steps);
    mark_first_of_pairs(vertices, scratch, &steps);
    std::vector<uint16_t> order;
    lay_out_runs(scratch, out, &order);
    place_edges(scratch, surfaces, order, out, &steps);
    mesh_edge_steps += steps;
    out->owned = owned;
}

void mesh_edges_release_scratch()
{
    std::lock_guard<std::mutex> kept(kept_edge_scratch_used);
    kept_edge_scratch = edge_scratch();
}

namespace {

// An edge as the lists of mesh_edges hold it, with what orders it.
struct owned_edge {
    uint32_t a, b;
    uint32_t owner;  // surface number, with EDGE_ON_BORDER where it is a border's
    uint16_t corner;
    uint64_t order() const { return (uint64_t)(owner & ~EDGE_ON_BORDER) << 16 | corner; }
};

// Two lists in the order of their surfaces and corners, made one.
void merge_edges(const std::vector<owned_edge> &x, const std::vector<owned_edge> &y, std::vector<owned_edge> *out)
{
    out->clear();
    out->reserve(x.size() + y.size());
    std::merge(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(*out),
               [](const owned_edge &p, const owned_edge &q) { return p.order() < q.order(); });
}

}  // namespace

bool mesh_edges_after_edit(const mesh_edges &was, const std::vector<edge_run> &was_runs,
                           const scratch_vector<uint32_t> &old_rings, const scratch_vector<uint32_t> &old_rings_first,
                           const std::vector<uint32_t> &from, const std::vector<char> &changed,
                           const std::vector<uint32_t> &renumber, const scratch_vector<uint32_t> &rings,
                           const mesh_surface_keys &keys, uint32_t vertices, mesh_edges *out)
{
    const uint32_t none = 0xffffffffu;
    const size_t surfaces = from.size(), old_surfaces = old_rings_first.empty() ? 0 : old_rings_first.size() - 1;
    if (!was.owned || was.owner.size() * 2 != was.indices.size() || was.corner.size() != was.owner.size() ||
        was.border_owner.size() * 2 != was.border.size() || was.border_corner.size() != was.border_owner.size() ||
        keys.rings_first.size() != surfaces + 1 || keys.looks.size() != surfaces || changed.size() != surfaces)
        return false;
    const size_t old_vertices = renumber.size();
    unsigned long steps = 0;
    // The old surfaces kept as they were, by their new numbers.
    std::vector<uint32_t> old_to_new(old_surfaces, none);
    for (size_t i = 0; i < surfaces; i++)
        if (!changed[i]) {
            if (from[i] >= old_surfaces)
                return false;
            old_to_new[from[i]] = (uint32_t)i;
        }
    // The vertices of the surfaces that went (by their old numbers) and of
    // those that came (by the new), with the former's new numbers where they
    // have one: an edge with both ends among them may have changed; any
    // other is as it was, had by the same surfaces.
    std::vector<char> gone(old_vertices, 0), touched(vertices, 0);
    for (size_t j = 0; j < old_surfaces; j++) {
        if (old_to_new[j] != none)
            continue;
        for (uint32_t k = old_rings_first[j]; k < old_rings_first[j + 1] && k < old_rings.size(); k++) {
            const uint32_t v = old_rings[k];
            if (v >= old_vertices)
                continue;
            gone[v] = 1;
            if (renumber[v] != none && renumber[v] < vertices)
                touched[renumber[v]] = 1;
        }
    }
    for (size_t i = 0; i < surfaces; i++)
        if (changed[i])
            for (uint32_t k = keys.rings_first[i]; k < keys.rings_first[i + 1]; k++)
                if (rings[k] < vertices)
                    touched[rings[k]] = 1;
    steps += surfaces + old_surfaces;
    // The edges with both ends touched, as the surfaces have them now, in
    // their order: the first of each pair is the one drawn.
    struct found_edge {
        owned_edge e;
        uint32_t low, high;
        uint16_t material;
        bool line;
    };
    std::vector<found_edge> found;
    for (size_t i = 0; i < surfaces; i++) {
        const uint32_t look = keys.looks[i], first = keys.rings_first[i];
        const int type = (int)(look & SURF_TYPE_MASK), n = (int)(keys.rings_first[i + 1] - first);
        steps += (size_t)n + 1;
        if ((type == SURFACE_POLYGON && n < 3) || n < 2)
            continue;
        if (n > 65535)
            return false;
        const uint32_t *ring = &rings[first];
        auto add = [&](uint32_t a, uint32_t b, int k) {
            if (a != MESH_NO_VERTEX && b != MESH_NO_VERTEX && a != b && a < vertices && b < vertices && touched[a] && touched[b])
                found.push_back(found_edge{owned_edge{a, b, (uint32_t)i, (uint16_t)k}, std::min(a, b), std::max(a, b),
                                           (uint16_t)(look >> 16), type != SURFACE_POLYGON});
        };
        for (int k = 0; k + 1 < n; k++)
            add(ring[k], ring[k + 1], k);
        if (type != SURFACE_LINE)
            add(ring[n - 1], ring[0], n - 1);
    }
    std::vector<uint32_t> by_pair(found.size());
    for (uint32_t f = 0; f < (uint32_t)found.size(); f++)
        by_pair[f] = f;
    std::stable_sort(by_pair.begin(), by_pair.end(), [&](uint32_t p, uint32_t q) {
        return found[p].low != found[q].low ? found[p].low < found[q].low : found[p].high < found[q].high;
    });
    // 0: not drawn; 1: drawn; 2: drawn and a border's.
    std::vector<char> drawn(found.size(), 0);
    for (size_t g = 0; g < by_pair.size();) {
        size_t h = g + 1;
        while (h < by_pair.size() && found[by_pair[h]].low == found[by_pair[g]].low &&
               found[by_pair[h]].high == found[by_pair[g]].high)
            h++;
        const uint32_t first = by_pair[g];
        drawn[first] = h - g == 1 || found[first].line ? 2 : 1;
        g = h;
    }
    steps += 2 * found.size();
    // Each material's edges: those kept, brought to the new numbers, and
    // those found, in the order of their surfaces and corners.
    auto kept = [&](uint32_t a, uint32_t b, uint32_t owner, uint16_t corner, owned_edge *e) {
        if (a >= old_vertices || b >= old_vertices || (gone[a] && gone[b]))
            return 0;
        const uint32_t na = renumber[a], nb = renumber[b];
        if (na != none && nb != none && na < vertices && nb < vertices && touched[na] && touched[nb])
            return 0;
        const uint32_t surface = owner & ~EDGE_ON_BORDER;
        if (na == none || nb == none || surface >= old_surfaces || old_to_new[surface] == none)
            return -1;  // the old edges do not fit the edit
        *e = owned_edge{na, nb, old_to_new[surface] | (owner & EDGE_ON_BORDER), corner};
        return 1;
    };
    struct material_edges {
        uint16_t material;
        std::vector<owned_edge> edges;
    };
    std::vector<material_edges> runs;
    std::vector<int> run_of(65536, -1);
    auto run_for = [&](uint16_t material) -> std::vector<owned_edge> & {
        if (run_of[material] < 0) {
            run_of[material] = (int)runs.size();
            runs.push_back(material_edges{material, {}});
        }
        return runs[(size_t)run_of[material]].edges;
    };
    std::vector<owned_edge> old_part, new_part, merged;
    // The kept ones of the pairs [first, end) of a list of mesh_edges.
    auto keep_of = [&](const uint32_t *pairs, const scratch_vector<uint32_t> &owner,
                       const scratch_vector<uint16_t> &corner, size_t first, size_t end) {
        old_part.clear();
        old_part.reserve((end - first) / 2);
        for (size_t p = first; p < end; p += 2) {
            owned_edge e;
            const int k = kept(pairs[p], pairs[p + 1], owner[p / 2], corner[p / 2], &e);
            if (k < 0)
                return false;
            if (k)
                old_part.push_back(e);
        }
        steps += (end - first) / 2;
        return true;
    };
    for (const edge_run &r : was_runs) {
        if (r.first % 2 || r.count % 2 || (size_t)r.first + r.count > was.indices.size() ||
            !keep_of(was.indices.data(), was.owner, was.corner, r.first, (size_t)r.first + r.count))
            return false;
        run_for(r.material).swap(old_part);
    }
    for (uint32_t f = 0; f < (uint32_t)found.size(); f++)
        if (drawn[f])
            run_for(found[f].material);  // a material the old edges did not have
    for (material_edges &run : runs) {
        new_part.clear();
        for (uint32_t f = 0; f < (uint32_t)found.size(); f++)
            if (drawn[f] && found[f].material == run.material) {
                owned_edge e = found[f].e;
                if (drawn[f] == 2)
                    e.owner |= EDGE_ON_BORDER;
                new_part.push_back(e);
            }
        merge_edges(run.edges, new_part, &merged);
        run.edges.swap(merged);
    }
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const material_edges &r) { return r.edges.empty(); }),
               runs.end());
    std::sort(runs.begin(), runs.end(), [](const material_edges &p, const material_edges &q) {
        return p.edges.front().order() < q.edges.front().order();
    });
    // Laid out as mesh_edges_of lays them out.
    out->indices.clear();
    out->owner.clear();
    out->corner.clear();
    out->indices.reserve(was.indices.size() + 2 * found.size());
    out->owner.reserve(was.owner.size() + found.size());
    out->corner.reserve(was.owner.size() + found.size());
    out->runs.clear();
    const uint32_t chunks = (uint32_t)((surfaces + MESH_CHUNK_SURFACES - 1) / MESH_CHUNK_SURFACES);
    const size_t stride = (size_t)chunks + 1;
    out->chunk_first.assign(runs.size() * stride, 0);
    for (size_t r = 0; r < runs.size(); r++) {
        const uint32_t first = (uint32_t)out->indices.size();
        out->runs.push_back(edge_run{runs[r].material, first, 2 * (uint32_t)runs[r].edges.size()});
        uint32_t *starts = &out->chunk_first[r * stride];
        starts[0] = first;
        uint32_t reached = 0;
        for (const owned_edge &e : runs[r].edges) {
            const uint32_t chunk = (e.owner & ~EDGE_ON_BORDER) / MESH_CHUNK_SURFACES;
            while (reached < chunk)
                starts[++reached] = (uint32_t)out->indices.size();
            out->indices.push_back(e.a);
            out->indices.push_back(e.b);
            out->owner.push_back(e.owner);
            out->corner.push_back(e.corner);
        }
        while (reached < chunks)
            starts[++reached] = (uint32_t)out->indices.size();
    }
    // The borders, in the order of their surfaces and corners.
    if (!keep_of(was.border.data(), was.border_owner, was.border_corner, 0, was.border.size()))
        return false;
    new_part.clear();
    for (uint32_t f = 0; f < (uint32_t)found.size(); f++)
        if (drawn[f] == 2)
            new_part.push_back(found[f].e);
    merge_edges(old_part, new_part, &merged);
    out->border.clear();
    out->border_owner.clear();
    out->border_corner.clear();
    out->border_chunk_first.assign(stride, 0);
    uint32_t border_reached = 0;
    for (const owned_edge &e : merged) {
        const uint32_t chunk = (e.owner & ~EDGE_ON_BORDER) / MESH_CHUNK_SURFACES;
        while (border_reached < chunk)
            out->border_chunk_first[++border_reached] = (uint32_t)out->border.size();
        out->border.push_back(e.a);
        out->border.push_back(e.b);
        out->border_owner.push_back(e.owner & ~EDGE_ON_BORDER);
        out->border_corner.push_back(e.corner);
    }
    while (border_reached < chunks)
        out->border_chunk_first[++border_reached] = (uint32_t)out->border.size();
    steps += out->indices.size() / 2 + merged.size();
    mesh_edge_steps += steps;
    out->owned = true;
    return true;
}
