// The exact incremental convex hull: edges and faces in flat arrays, each
// edge knowing its two faces. A new point finds the faces it sees by walking
// out from the one face it waits on, builds the cone over the horizon, and
// hands the points that waited on the removed faces to the new ones.
// Removed faces and edges give their slots to new ones, so the arrays grow
// with the hull itself, not with every face it ever had; the live faces are
// chained in the order they were made, the order they are answered in.
#include "ops/hull3d.h"

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <new>
#include <utility>

#include "core/hooks.h"

int hull_checks = 0;

namespace {

// The state of an input point; its coordinates stay in the caller's array.
struct hvertex {
    int duplicate = -1;     // the cone edge made from this vertex by the current insertion
    int face = -1;          // unprocessed: a face it sees from outside, or -1
    int next_outside = -1;  // the next point waiting on the same face
    bool processed = false;
};

struct hedge {
    int adjface[2];
    int endpts[2];
    int newface;  // the cone face made on this edge by the current insertion
};

struct hface {
    int edge[3];
    int vertex[3];  // counterclockwise seen from outside
    int outside;    // the first point waiting on this face
    int visit;      // the insertion that last tested it
    int older, newer;  // the live faces made just before and just after it
    bool visible;
};

// splitmix64: a fixed, portable sequence for the insertion order.
uint64_t next_random(uint64_t *state)
{
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int sign_of(__int128 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// One builder serves every call, its arrays kept from call to call: on a
// large input, mapping fresh blocks and faulting their pages in each time
// took a good part of the hull's own time. Each call sets them up for its
// own input.
class hull_builder {
public:
    void reset(const std::vector<hull_point> &points)
    {
        input = &points;
        point = points.data();
        vertex.assign(points.size(), hvertex{});
        edge.clear();
        face.clear();
        free_edges.clear();
        free_faces.clear();
        oldest = youngest = -1;
        live = 0;
        stamp = 0;
        // A closed hull of n points has at most 2n - 4 faces and 3n - 6 edges.
        edge.reserve(points.size() * 3 + 8);
        face.reserve(points.size() * 2 + 8);
    }

    hull_status run(std::vector<hull_face> *faces)
    {
        hull_status status = Tetrahedron();
        if (status != HULL_OK)
            return status;
        ConstructHull();
        live_faces(faces);
        return HULL_OK;
    }

private:
    // The sign of the volume of face f and point p: negative when p sees f.
    int Volume6(int f, int p) const
    {
        const hface &g = face[(size_t)f];
        return hull_volume_sign(point[g.vertex[0]], point[g.vertex[1]], point[g.vertex[2]], point[p]);
    }

    int MakeEdge(int a, int b)
    {
        const hedge made{{-1, -1}, {a, b}, -1};
        if (free_edges.empty()) {
            edge.push_back(made);
            return (int)edge.size() - 1;
        }
        const int e = free_edges.back();
        free_edges.pop_back();
        edge[(size_t)e] = made;
        return e;
    }

    // The new face goes at the young end of the chain of live faces.
    int MakeFace(int v0, int v1, int v2, int e0, int e1, int e2)
    {
        const hface made{{e0, e1, e2}, {v0, v1, v2}, -1, 0, youngest, -1, false};
        int f;
        if (free_faces.empty()) {
            face.push_back(made);
            f = (int)face.size() - 1;
        } else {
            f = free_faces.back();
            free_faces.pop_back();
            face[(size_t)f] = made;
        }
        if (youngest >= 0)
            face[(size_t)youngest].newer = f;
        else
            oldest = f;
        youngest = f;
        live++;
        return f;
    }

    void RemoveFace(int f)
    {
        const hface &g = face[(size_t)f];
        if (g.older >= 0)
            face[(size_t)g.older].newer = g.newer;
        else
            oldest = g.newer;
        if (g.newer >= 0)
            face[(size_t)g.newer].older = g.older;
        else
            youngest = g.older;
        live--;
        free_faces.push_back(f);
    }

    hull_status Tetrahedron()
    {
        const int n = (int)vertex.size();
        if (n < 3)
            return HULL_COLLINEAR;
        auto next = [n](int i) { return i + 1 == n ? 0 : i + 1; };
        int v0 = 0;
        while (hull_collinear(point[v0], point[next(v0)], point[next(next(v0))])) {
            v0 = next(v0);
            if (v0 == 0)
                return HULL_COLLINEAR;
        }
        const int v1 = next(v0), v2 = next(v1);
        int e0 = MakeEdge(v0, v1), e1 = MakeEdge(v1, v2), e2 = MakeEdge(v2, v0);
        int f0 = MakeFace(v0, v1, v2, e0, e1, e2);
        for (int e : {e0, e1, e2})
            edge[(size_t)e].adjface[0] = f0;

        int v3 = next(v2), vol = 0;
        for (; v3 != v0; v3 = next(v3))
            if ((vol = Volume6(f0, v3)) != 0)
                break;
        if (v3 == v0)
            return HULL_COPLANAR;
        for (int v : {v0, v1, v2, v3})
            vertex[(size_t)v].processed = true;
        if (vol < 0) {
            std::swap(face[(size_t)f0].vertex[1], face[(size_t)f0].vertex[2]);
            std::swap(face[(size_t)f0].edge[1], face[(size_t)f0].edge[2]);
        }
        int sides[3], k = 0;
        for (int e : {e0, e1, e2})
            sides[k++] = MakeStructs(e, v3);
        for (int e : {e0, e1, e2}) {
            edge[(size_t)e].adjface[1] = edge[(size_t)e].newface;
            edge[(size_t)e].newface = -1;
        }
        for (int v : {v0, v1, v2})
            vertex[(size_t)v].duplicate = -1;

        // Every other point waits on the first face of the four it sees.
        const int first[4] = {f0, sides[0], sides[1], sides[2]};
        for (int p = 0; p < n; p++) {
            if (vertex[(size_t)p].processed)
                continue;
            for (int f : first)
                if (Volume6(f, p) < 0) {
                    wait_on(f, p);
                    break;
                }
        }
        return HULL_OK;
    }

    void wait_on(int f, int p)
    {
        vertex[(size_t)p].face = f;
        vertex[(size_t)p].next_outside = face[(size_t)f].outside;
        face[(size_t)f].outside = p;
    }

    void ConstructHull()
    {
        order.clear();
        for (size_t i = 0; i < vertex.size(); i++)
            if (!vertex[i].processed)
                order.push_back((int)i);
        uint64_t state = 0x5EEDull ^ (uint64_t)vertex.size();
        for (size_t i = order.size(); i > 1; i--)
            std::swap(order[i - 1], order[(size_t)(next_random(&state) % i)]);
        for (int p : order) {
            vertex[(size_t)p].processed = true;
            AddOne(p);
            if (hull_checks) {
                fprintf(stderr, "ConstructHull: After Add of %d & Cleanup:\n", p);
                check_hull();
            }
        }
    }

    // Checks the hull as it stands, against the points added so far.
    void check_hull()
    {
        std::vector<hull_face> faces;
        std::vector<char> processed(vertex.size());
        live_faces(&faces);
        for (size_t i = 0; i < vertex.size(); i++)
            processed[i] = vertex[i].processed;
        Checks(*input, faces, &processed);
    }

    void live_faces(std::vector<hull_face> *faces) const
    {
        faces->clear();
        faces->reserve((size_t)live);
        for (int f = oldest; f >= 0; f = face[(size_t)f].newer) {
            const hface &g = face[(size_t)f];
            faces->push_back(hull_face{{g.vertex[0], g.vertex[1], g.vertex[2]}});
        }
    }

    // Adds p when it lies outside the hull: 1 when it did.
    int AddOne(int p)
    {
        const int start = vertex[(size_t)p].face;
        if (start < 0)
            return 0;
        stamp++;
        visible.clear();
        face[(size_t)start].visible = true;
        face[(size_t)start].visit = stamp;
        visible.push_back(start);
        for (size_t i = 0; i < visible.size(); i++) {
            const hface f = face[(size_t)visible[i]];
            for (int e : f.edge) {
                const hedge &d = edge[(size_t)e];
                int g = d.adjface[0] == visible[i] ? d.adjface[1] : d.adjface[0];
                hface &h = face[(size_t)g];
                if (h.visit == stamp)
                    continue;
                h.visit = stamp;
                if (Volume6(g, p) < 0) {
                    h.visible = true;
                    visible.push_back(g);
                }
            }
        }
        horizon.clear();
        cone.clear();
        inner.clear();
        for (int f : visible) {
            const int edges[3] = {face[(size_t)f].edge[0], face[(size_t)f].edge[1], face[(size_t)f].edge[2]};
            // An edge between two visible faces goes with them; it is met
            // from both, and noted once. Its slot is given up only after
            // this walk, which still reads it from the second face.
            for (int e : edges) {
                const hedge &d = edge[(size_t)e];
                if (face[(size_t)d.adjface[0]].visible && face[(size_t)d.adjface[1]].visible) {
                    if (d.adjface[0] == f)
                        inner.push_back(e);
                    continue;
                }
                horizon.push_back(e);
                cone.push_back(MakeStructs(e, p));
            }
        }
        CleanUp(p);
        return 1;
    }

    // The cone face over horizon edge e to p, running along e opposite to
    // the face that stays.
    int MakeStructs(int e, int p)
    {
        int side[2];
        for (int k = 0; k < 2; k++) {
            const int a = edge[(size_t)e].endpts[k];
            if (vertex[(size_t)a].duplicate < 0)
                vertex[(size_t)a].duplicate = MakeEdge(a, p);
            side[k] = vertex[(size_t)a].duplicate;
        }
        const hedge &d = edge[(size_t)e];
        int g = d.adjface[1] >= 0 && face[(size_t)d.adjface[0]].visible ? d.adjface[1] : d.adjface[0];
        const hface &stays = face[(size_t)g];
        int i = 0;
        while (stays.vertex[i] != d.endpts[1])
            i++;
        int f;
        if (stays.vertex[(i + 1) % 3] == d.endpts[0])
            f = MakeFace(d.endpts[0], d.endpts[1], p, e, side[1], side[0]);
        else
            f = MakeFace(d.endpts[1], d.endpts[0], p, e, side[0], side[1]);
        for (int s : side) {
            hedge &h = edge[(size_t)s];
            h.adjface[h.adjface[0] < 0 ? 0 : 1] = f;
        }
        edge[(size_t)e].newface = f;
        return f;
    }

    void CleanUp(int p)
    {
        for (int e : horizon) {
            hedge &d = edge[(size_t)e];
            d.adjface[face[(size_t)d.adjface[0]].visible ? 0 : 1] = d.newface;
            d.newface = -1;
            vertex[(size_t)d.endpts[0]].duplicate = -1;
            vertex[(size_t)d.endpts[1]].duplicate = -1;
        }
        // Points that waited on a removed face wait on a new one they see;
        // one that sees none is inside the hull now. A point outside the new
        // hull that saw a removed face sees a cone face: the segment from it
        // to that face leaves the hull through the cone.
        for (int f : visible) {
            hface &g = face[(size_t)f];
            for (int q = g.outside, next; q >= 0; q = next) {
                hvertex &w = vertex[(size_t)q];
                next = w.next_outside;
                w.face = -1;
                w.next_outside = -1;
                if (w.processed)
                    continue;
                for (int c : cone)
                    if (Volume6(c, q) < 0) {
                        wait_on(c, q);
                        break;
                    }
            }
            g.outside = -1;
            RemoveFace(f);
        }
        free_edges.insert(free_edges.end(), inner.begin(), inner.end());
        vertex[(size_t)p].face = -1;
    }

    const std::vector<hull_point> *input = nullptr;
    const hull_point *point = nullptr;  // input's points
    std::vector<hvertex> vertex;
    std::vector<hedge> edge;
    std::vector<hface> face;
    std::vector<int> free_edges, free_faces;  // slots of removed edges and faces
    int oldest = -1, youngest = -1, live = 0;  // the chain of live faces
    std::vector<int> order;  // the insertion order
    std::vector<int> visible, horizon, cone, inner;
    int stamp = 0;
};

}  // namespace

int hull_volume_sign(const hull_point &a, const hull_point &b, const hull_point &c, const hull_point &p)
{
    const __int128 ax = a.x - p.x, ay = a.y - p.y, az = a.z - p.z;
    const __int128 bx = b.x - p.x, by = b.y - p.y, bz = b.z - p.z;
    const __int128 cx = c.x - p.x, cy = c.y - p.y, cz = c.z - p.z;
    const __int128 vol = ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
    return sign_of(vol);
}

int hull_collinear(const hull_point &a, const hull_point &b, const hull_point &c)
{
    const __int128 ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const __int128 wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
    return uy * wz - uz * wy == 0 && uz * wx - ux * wz == 0 && ux * wy - uy * wx == 0;
}

hull_status hull3d_build(const std::vector<hull_point> &points, std::vector<hull_face> *faces)
{
    faces->clear();
    static hull_builder builder;
    try {
        builder.reset(points);
        return builder.run(faces);
    } catch (const std::bad_alloc &) {
        faces->clear();
        return HULL_OUT_OF_MEMORY;
    }
}

// ---- checks ----

namespace {

// Lines that say a check passed print only when asked for.
bool print_passes() { return debug || hull_checks; }

using edge_pair = std::pair<int, int>;

// The faces' edges as they run round each face.
std::vector<edge_pair> directed_edges(const std::vector<hull_face> &faces)
{
    std::vector<edge_pair> edges;
    edges.reserve(faces.size() * 3);
    for (const hull_face &f : faces)
        for (int k = 0; k < 3; k++)
            edges.emplace_back(f.v[k], f.v[(k + 1) % 3]);
    std::sort(edges.begin(), edges.end());
    return edges;
}

}  // namespace

int Consistency(const std::vector<hull_face> &faces)
{
    const std::vector<edge_pair> edges = directed_edges(faces);
    bool consistent = true;
    for (size_t i = 0; i < edges.size() && consistent; i++) {
        const edge_pair &e = edges[i];
        // Each direction once: the two faces of an edge run along it
        // opposite ways.
        consistent = e.first != e.second && (i == 0 || edges[i - 1] != e) &&
                     std::binary_search(edges.begin(), edges.end(), edge_pair(e.second, e.first));
    }
    fprintf(stderr, consistent ? "Checks: edges consistent.\n" : "Checks: edges are NOT consistent.\n");
    return consistent;
}

int Convexity(const std::vector<hull_point> &points, const std::vector<hull_face> &faces,
              const std::vector<char> *processed)
{
    const int n = (int)points.size();
    bool convex = true;
    for (size_t i = 0; i < faces.size() && convex; i++) {
        const hull_face &f = faces[i];
        for (int k = 0; k < 3; k++)
            convex = convex && f.v[k] >= 0 && f.v[k] < n;
        for (int p = 0; p < n && convex; p++)
            if (!processed || (*processed)[(size_t)p])
                convex = hull_volume_sign(points[(size_t)f.v[0]], points[(size_t)f.v[1]], points[(size_t)f.v[2]],
                                          points[(size_t)p]) >= 0;
    }
    if (!convex)
        fprintf(stderr, "Checks: NOT convex.\n");
    else if (print_passes())
        fprintf(stderr, "Checks: convex.\n");
    return convex;
}

int CheckEuler(int V, int E, int F)
{
    const bool passes = print_passes();
    if (passes)
        fprintf(stderr, "Checks: V, E, F = %d %d %d:\t", V, E, F);
    // In 64 bits, so that no count can overflow the formulas.
    const long long v = V, e = E, f = F;
    int sound = 1;
    if (v - e + f != 2) {
        fprintf(stderr, "Checks: V-E+F != 2\n");
        sound = 0;
    } else if (passes) {
        fprintf(stderr, "V-E+F = 2\t");
    }
    if (f != 2 * v - 4) {
        fprintf(stderr, "Checks: F=%d != 2V-4=%lld; V=%d\n", F, 2 * v - 4, V);
        sound = 0;
    } else if (passes) {
        fprintf(stderr, "F = 2V-4\t");
    }
    if (2 * e != 3 * f) {
        fprintf(stderr, "Checks: 2E=%lld != 3F=%lld; E=%d, F=%d\n", 2 * e, 3 * f, E, F);
        sound = 0;
    } else if (passes) {
        fprintf(stderr, "2E = 3F\n");
    }
    return sound;
}

int Checks(const std::vector<hull_point> &points, const std::vector<hull_face> &faces,
           const std::vector<char> *processed)
{
    const int consistent = Consistency(faces);
    const int convex = Convexity(points, faces, processed);
    int V, E;
    hull_count(faces, &V, &E);
    const int euler = CheckEuler(V, E, (int)faces.size());
    return consistent && convex && euler;
}

void hull_count(const std::vector<hull_face> &faces, int *vertices, int *edges)
{
    std::vector<edge_pair> undirected = directed_edges(faces);
    std::vector<int> used;
    used.reserve(undirected.size());
    for (edge_pair &e : undirected) {
        used.push_back(e.first);
        if (e.first > e.second)
            std::swap(e.first, e.second);
    }
    std::sort(undirected.begin(), undirected.end());
    std::sort(used.begin(), used.end());
    if (vertices)
        *vertices = (int)(std::unique(used.begin(), used.end()) - used.begin());
    *edges = (int)(std::unique(undirected.begin(), undirected.end()) - undirected.begin());
}

void PrintPoint(const hull_point &p)
{
    printf("\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\n", p.x, p.y, p.z);
}
