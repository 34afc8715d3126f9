// The progressive mesh the polygon reduction works on: vertices and
// triangles in slot lists, each vertex knowing its neighbours and triangles,
// the collapse costs and the collapse itself. Every operation checks what it
// relies on; a broken rule is reported on standard error and the operation
// does nothing, so that the reduction of that one object stops, not the
// program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <queue>
#include <vector>

#include "core/mesh.h"
#include "core/types.h"

// Reports a broken rule as "src/reduce: <where>: Assertion `<expression>'
// failed." on standard error and counts it in reduce_invariant_failures.
void reduce_report(const char *where, const char *expression);
// The rules broken so far in this run; a reduction stops once it grows.
extern int reduce_invariant_failures;

// Reports the rule unless `ok`; answers `ok`.
inline bool reduce_check(bool ok, const char *where, const char *expression)
{
    if (!ok)
        reduce_report(where, expression);
    return ok;
}

// A growable array of small values: capacity doubles from 16 entries, and a
// removal moves the later entries down, keeping their order.
template <class T>
class PMList {
public:
    explicit PMList(int s = 0)
    {
        if (s > 0)
            allocate(s);
    }
    ~PMList() { delete[] element; }
    PMList(PMList &&o) noexcept : element(o.element), num(o.num), array_size(o.array_size)
    {
        o.element = nullptr;
        o.num = o.array_size = 0;
    }
    PMList(const PMList &) = delete;
    PMList &operator=(const PMList &) = delete;

    // Room for s entries, keeping those there are.
    bool allocate(int s)
    {
        if (!reduce_check(s > 0, "PMList::allocate", "s>0") || !reduce_check(s >= num, "PMList::allocate", "s>=num"))
            return false;
        T *grown = new (std::nothrow) T[(size_t)s];
        if (!reduce_check(grown != nullptr, "PMList::allocate", "element"))
            return false;
        for (int i = 0; i < num; i++)
            grown[i] = element[i];
        delete[] element;
        element = grown;
        array_size = s;
        return true;
    }
    void Add(T t)
    {
        if (!reduce_check(num <= array_size, "PMList::Add", "num<=array_size"))
            return;
        if (num == array_size && !allocate(array_size ? num * 2 : 16))
            return;
        element[num++] = t;
    }
    void AddUnique(T t)
    {
        if (!Has(t))
            Add(t);
    }
    // Whether some entry equals t: Contains(t) != 0, without counting on.
    bool Has(T t) const
    {
        for (int i = 0; i < num; i++)
            if (element[i] == t)
                return true;
        return false;
    }
    // How many entries equal t.
    int Contains(T t) const
    {
        int count = 0;
        for (int i = 0; i < num; i++)
            count += element[i] == t;
        return count;
    }
    void DelIndex(int i)
    {
        if (!reduce_check(i >= 0 && i < num, "PMList::DelIndex", "i<num"))
            return;
        num--;
        for (; i < num; i++)
            element[i] = element[i + 1];
    }
    // Takes out the first entry equal to t, which must be the only one.
    void Remove(T t)
    {
        int i = 0;
        while (i < num && element[i] != t)
            i++;
        DelIndex(i);
        // The entries before i differ from t already.
        for (; i < num; i++)
            if (!reduce_check(element[i] != t, "PMList::Remove", "element[i] != t"))
                return;
    }
    // Out of range, a spare entry stands in, so nothing outside the list is
    // read or written.
    T &operator[](int i)
    {
        if (!reduce_check(i >= 0 && i < num, "PMList::operator[]", "i>=0 && i<num")) {
            spare = T();
            return spare;
        }
        return element[i];
    }
    // Empties the list, keeping its room.
    void clear() { num = 0; }
    T *begin() const { return element; }
    T *end() const { return element + num; }

    T *element = nullptr;
    int num = 0;
    int array_size = 0;

private:
    T spare{};
};

struct TUV_t {
    float u, v;
    bool operator==(const TUV_t &o) const { return u == o.u && v == o.v; }
};

// Vertices and triangles are named by their number in pv and pt, which keep
// every one ever made; the slot lists hold the live ones.
struct PMVertex {
    point3_t position;
    int id = 0;               // the vertex's index in the source mesh
    PMList<int> neighbor;     // vertices sharing a triangle with it
    PMList<int> face;         // triangles using it
    float objdist = 0;        // the cost of its cheapest collapse
    int collapse = -1;        // the neighbour it would collapse onto
    int index = 0;            // its slot in the vertex list; -1 once deleted
    uint32_t version = 0;     // bumped when objdist or index changes
    bool unused = false;      // no triangle used it at the start
};

struct PMTriangle {
    int vertex[3];
    point3_t normal;
    int flags;
    int material;
    TUV_t uv[3];
    int index;  // its slot in the triangle list; -1 once deleted
};

class pm_mesh {
public:
    // Vertices and triangles from the mesh, in its order; a triangle that
    // uses one vertex twice is left out with a line on standard output.
    explicit pm_mesh(const ZVMesh_t *mesh);

    int vertex_count() const { return vertices.num; }
    int triangle_count() const { return triangles.num; }

    void ComputeAllEdgeCollapseCosts();
    // Collapses the cheapest vertex until `target` are left; false when a
    // broken rule stopped it.
    bool reduce_to(long long target);
    // The unused vertices that were collapsed away.
    int unused_dropped() const;
    // A new object: the vertices in list order, each put at the head; the
    // triangles in list order, each at the head of the surfaces, over the
    // first vertex at each corner's position.
    object_t *make_object() const;

    float ComputeEdgeCollapseCost(int u, int v);
    void ComputeEdgeCostAtPMVertex(int v);
    // The first vertex of the list with the least cost.
    int MinimumCostEdge();
    void Collapse(int u, int v, bool recompute);
    void ReplacePMVertex(int t, int vold, int vnew);
    bool HasPMVertex(int t, int v) const;
    TUV_t texat(int t, int v);
    void settexat(int t, int v, TUV_t uv);
    void ComputeNormal(int t);
    // Some neighbour lies on exactly one of u's triangles.
    bool IsBorder(int u);
    void RemoveIfNonNeighbor(int v, int n);
    void delete_triangle(int t);
    // u must have no triangles left.
    void delete_vertex(int u);

    std::vector<PMVertex> pv;    // every vertex ever made, by number
    std::vector<PMTriangle> pt;  // every triangle ever made
    PMList<int> vertices;        // the live vertices, by slot
    PMList<int> triangles;       // the live triangles, by slot

private:
    void add_triangle(const ZVMeshTriangle_t &t);
    int corner_of(int t, int v);
    // The heap of candidate collapses: least cost first, then the lower
    // slot, as the scan of MinimumCostEdge; stale entries are skipped.
    struct entry {
        float cost;
        int slot;
        int vertex;
        uint32_t version;
        // std::priority_queue keeps the greatest on top.
        bool operator<(const entry &o) const
        {
            if (cost != o.cost)
                return cost > o.cost;
            return slot > o.slot;
        }
    };
    void queue_vertex(int v);
    // -1 when the heap has run dry, which only a broken rule can make.
    int cheapest_from_heap();

    // Scratch lists, kept with their room from one use to the next.
    PMList<int> sides, collapse_sides, tmp;
    std::priority_queue<entry> heap;
};
