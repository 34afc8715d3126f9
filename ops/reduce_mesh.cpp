// The progressive mesh of the polygon reduction: building it from a mesh,
// the collapse costs, the collapses and the object made from what is left.
#include "ops/reduce_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/geometry.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/vertex_map.h"
#include "ops/reduce.h"

// The count only grows. Callers compare it with the value they saw before they started.
int reduce_invariant_failures = 0;

void reduce_report(const char *where, const char *expression)
{
    fprintf(stderr, "src/reduce: %s: Assertion `%s' failed.\n", where, expression);
    reduce_invariant_failures++;
}

static float dot(const point3_t &a, const point3_t &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// ---- building ----

pm_mesh::pm_mesh(const ZVMesh_t *mesh) : vertices(mesh->numverts), triangles(mesh->numtris)
{
    const int n = mesh->numverts;
    // A corner outside 0..numverts-1 makes the triangle unusable.
    auto in_range = [n](const ZVMeshTriangle_t &t) {
        for (int k = 0; k < 3; k++)
            if (t.vert[k] < 0 || t.vert[k] >= n)
                return false;
        return true;
    };
    auto unique = [](const ZVMeshTriangle_t &t) {
        return t.vert[0] != t.vert[1] && t.vert[1] != t.vert[2] && t.vert[0] != t.vert[2];
    };
    // Only triangles that will be added count toward each vertex's room, so the room matches the
    // final face lists.
    auto usable = [&](const ZVMeshTriangle_t &t) { return in_range(t) && unique(t); };
    // Each vertex's lists get room for its triangles (and one more
    // neighbour, which a border vertex has) at once.
    std::vector<int> uses((size_t)n, 0);
    // Example: a vertex used by 6 triangles gets room for 6 faces and 7 neighbours. Within a fan
    // of 3 border triangles it has 4 neighbours.
    for (int i = 0; i < mesh->numtris; i++)
        if (usable(mesh->tris[i]))
            for (int v : mesh->tris[i].vert)
                uses[(size_t)v]++;
    pv.resize((size_t)n);
    for (int i = 0; i < n; i++) {
        PMVertex &v = pv[(size_t)i];
        v.position = mesh->verts[i];
        v.id = i;
        // Vertex i starts in slot i, because the list grows by one each time.
        v.index = vertices.num;
        vertices.Add(i);
        if (uses[(size_t)i]) {
            v.face.allocate(uses[(size_t)i]);
            v.neighbor.allocate(uses[(size_t)i] + 1);
        }
    }
    pt.reserve((size_t)mesh->numtris);
    for (int i = 0; i < mesh->numtris; i++) {
        const ZVMeshTriangle_t &t = mesh->tris[i];
        // A triangle with an out-of-range corner is dropped without a message. One that repeats a
        // corner is dropped with a printed line.
        if (!in_range(t))
            continue;
        if (unique(t))
            add_triangle(t);
        else
            printf("triangle vertices are not unique\n");
    }
    // A vertex no kept triangle uses is marked here, so that unused_dropped can later tell it
    // apart from collapsed ones.
    for (PMVertex &v : pv)
        v.unused = v.face.num == 0;
}

void pm_mesh::add_triangle(const ZVMeshTriangle_t &t)
{
    PMTriangle f;
    for (int k = 0; k < 3; k++) {
        f.vertex[k] = t.vert[k];
        f.uv[k] = TUV_t{t.u[k], t.v[k]};
    }
    f.flags = t.flags;
    f.material = t.material;
    // The triangle's slot is the list's current length, and its number is its place in pt. Both
    // grow together, so at first they are equal.
    f.index = triangles.num;
    const int id = (int)pt.size();
    pt.push_back(f);
    ComputeNormal(id);
    triangles.Add(id);
    // Each corner gains the triangle and the other two corners as neighbours, without duplicates.
    for (int i = 0; i < 3; i++) {
        pv[(size_t)f.vertex[i]].face.Add(id);
        for (int j = 0; j < 3; j++)
            if (i != j)
                pv[(size_t)f.vertex[i]].neighbor.AddUnique(f.vertex[j]);
    }
}

int pm_mesh::unused_dropped() const
{
    int n = 0;
    for (const PMVertex &v : pv)
        n += v.unused && v.index < 0;
    return n;
}

object_t *pm_mesh::make_object() const
{
    object_t *obj = new_object(0);
    for (int v : vertices)
        object_add_new_vertex_head(obj, &pv[(size_t)v].position);
    // The map lets corners at the same position share one vertex of the new object.
    vertex_map map(obj->vertices);
    for (int t : triangles) {
        const PMTriangle &f = pt[(size_t)t];
        vertex_t *c[3];
        for (int k = 0; k < 3; k++)
            c[k] = object_add_new_vertex_reuse_map(obj, &pv[(size_t)f.vertex[k]].position, &map);
        surface_t *s = zv_object_add_triangle_uv(obj, c[0], c[1], c[2], f.uv[0].u, f.uv[0].v, f.uv[1].u,
                                                 f.uv[1].v, f.uv[2].u, f.uv[2].v);
        zv_surface_set_flags(s, f.flags);
        s->material = f.material;
    }
    return obj;
}

// ---- triangles ----

void pm_mesh::ComputeNormal(int t)
{
    PMTriangle &f = pt[(size_t)t];
    const point3_t &a = pv[(size_t)f.vertex[0]].position, &b = pv[(size_t)f.vertex[1]].position,
                   &c = pv[(size_t)f.vertex[2]].position;
    calc_normal(&a, &b, &c, &f.normal);
}

bool pm_mesh::HasPMVertex(int t, int v) const
{
    const PMTriangle &f = pt[(size_t)t];
    return f.vertex[0] == v || f.vertex[1] == v || f.vertex[2] == v;
}

int pm_mesh::corner_of(int t, int v)
{
    int i = 0;
    // i reaches 3 only when no corner holds v.
    while (i < 3 && pt[(size_t)t].vertex[i] != v)
        i++;
    // Every caller has made sure the triangle has v; the first corner
    // stands in should one not have.
    return reduce_check(i < 3, "PMTriangle::corner", "i<3") ? i : 0;
}

TUV_t pm_mesh::texat(int t, int v)
{
    if (!reduce_check(HasPMVertex(t, v), "PMTriangle::texat", "HasPMVertex(v)"))
        return TUV_t{0, 0};
    return pt[(size_t)t].uv[corner_of(t, v)];
}

void pm_mesh::settexat(int t, int v, TUV_t uv)
{
    if (reduce_check(HasPMVertex(t, v), "PMTriangle::settexat", "HasPMVertex(v)"))
        pt[(size_t)t].uv[corner_of(t, v)] = uv;
}

void pm_mesh::ReplacePMVertex(int t, int vold, int vnew)
{
    const int n = (int)pv.size();
    const char *where = "PMTriangle::ReplacePMVertex";
    PMTriangle &f = pt[(size_t)t];
    // Everything the swap relies on is checked before anything changes.
    if (!reduce_check(vold >= 0 && vold < n && vnew >= 0 && vnew < n, where, "vold && vnew") ||
        !reduce_check(HasPMVertex(t, vold), where, "vold==vertex[0] || vold==vertex[1] || vold==vertex[2]") ||
        !reduce_check(!HasPMVertex(t, vnew), where, "vnew!=vertex[0] && vnew!=vertex[1] && vnew!=vertex[2]") ||
        !reduce_check(!pv[(size_t)vnew].face.Has(t), where, "!vnew->face.Contains(this)"))
        return;
    f.vertex[corner_of(t, vold)] = vnew;
    // The triangle moves from vold's face list to vnew's. Then vold's old neighbours that no
    // longer share a triangle with it are dropped, in both directions.
    pv[(size_t)vold].face.Remove(t);
    pv[(size_t)vnew].face.Add(t);
    for (int i = 0; i < 3; i++) {
        reduce_check(pv[(size_t)f.vertex[i]].face.Contains(t) == 1, where, "vertex[i]->face.Contains(this)==1");
        RemoveIfNonNeighbor(vold, f.vertex[i]);
        RemoveIfNonNeighbor(f.vertex[i], vold);
    }
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (i != j)
                pv[(size_t)f.vertex[i]].neighbor.AddUnique(f.vertex[j]);
    ComputeNormal(t);
}

void pm_mesh::delete_triangle(int t)
{
    PMTriangle &f = pt[(size_t)t];
    // The last live triangle moves into the freed slot. If t is itself the last, it writes its own
    // slot and is then marked -1.
    const int last = triangles[triangles.num - 1];
    triangles[f.index] = last;
    pt[(size_t)last].index = f.index;
    triangles.num--;
    f.index = -1;
    for (int v : f.vertex)
        pv[(size_t)v].face.Remove(t);
    // Each edge's two ends stop being neighbours unless another triangle still joins them.
    for (int i = 0; i < 3; i++) {
        const int a = f.vertex[i], b = f.vertex[(i + 1) % 3];
        RemoveIfNonNeighbor(a, b);
        RemoveIfNonNeighbor(b, a);
    }
}

// ---- vertices ----

bool pm_mesh::IsBorder(int u)
{
    PMVertex &v = pv[(size_t)u];
    // u is on a border if some neighbour shares exactly one of u's triangles, meaning their edge
    // has no second triangle.
    for (int n : v.neighbor) {
        int count = 0;
        for (int f : v.face)
            count += HasPMVertex(f, n);
        // A neighbour shares a triangle, or it would not be one.
        reduce_check(count > 0, "PMVertex::IsBorder", "count>0");
        if (count == 1)
            return true;
    }
    return false;
}

void pm_mesh::RemoveIfNonNeighbor(int v, int n)
{
    PMVertex &w = pv[(size_t)v];
    if (!w.neighbor.Has(n))
        return;
    for (int f : w.face)
        if (HasPMVertex(f, n))
            return;
    w.neighbor.Remove(n);
}

void pm_mesh::delete_vertex(int u)
{
    PMVertex &w = pv[(size_t)u];
    if (!reduce_check(w.face.num == 0, "PMVertex::~PMVertex", "face.num==0"))
        return;
    // u is taken out of every neighbour's list before its own list is emptied.
    for (int n : w.neighbor)
        pv[(size_t)n].neighbor.Remove(u);
    w.neighbor.clear();
    // The last live vertex fills u's slot and is queued again, so its heap entry carries the new
    // slot for tie-breaking.
    const int last = vertices[vertices.num - 1];
    vertices[w.index] = last;
    vertices.num--;
    if (last != u) {
        pv[(size_t)last].index = w.index;
        queue_vertex(last);
    }
    w.index = -1;
}

// ---- costs ----

float pm_mesh::ComputeEdgeCollapseCost(int u, int v)
{
    PMVertex &a = pv[(size_t)u];
    const float length = points_dist(&a.position, &pv[(size_t)v].position);
    // The sides are u's triangles that also contain v, the triangles the collapse would delete.
    sides.clear();
    for (int f : a.face)
        if (HasPMVertex(f, v))
            sides.Add(f);
    // Each triangle of u takes its least (1.002 - dot)/2 against the sides, and the greatest of
    // these is kept. Equal normals give 0.001 and opposite ones give 1.001, so flat areas collapse
    // cheaply.
    float curvature = 0.001f;
    for (int f : a.face) {
        float m = 1;
        for (int s : sides)
            m = std::min(m, (1.002f - dot(pt[(size_t)f].normal, pt[(size_t)s].normal)) / 2.0f);
        curvature = std::max(curvature, m);
    }
    // A triangle whose coordinates at u no side shares: u lies on a seam.
    bool seam = false;
    for (int f : a.face) {
        bool shared = false;
        for (int s : sides)
            shared = shared || texat(s, u) == texat(f, u);
        if (!shared) {
            seam = true;
            break;
        }
    }
    float factor = seam ? 1.0f : curvature;
    // A border vertex is priced at 9999.9 times the length, whatever its seam or curvature.
    if (IsBorder(u))
        factor = 9999.9f;
    return length * factor;
}

void pm_mesh::ComputeEdgeCostAtPMVertex(int v)
{
    PMVertex &w = pv[(size_t)v];
    // With no neighbour, the cost is -0.01, below any length times a factor, and collapse -1 makes
    // Collapse simply delete the vertex.
    if (w.neighbor.num == 0) {
        w.collapse = -1;
        w.objdist = -0.01f;
    } else {
        w.objdist = 1000000;
        w.collapse = -1;
        for (int n : w.neighbor) {
            const float c = ComputeEdgeCollapseCost(v, n);
            // The first neighbour is always taken, then only a strictly cheaper one, so the
            // earliest neighbour wins a tie.
            if (w.collapse < 0 || c < w.objdist) {
                w.collapse = n;
                w.objdist = c;
            }
        }
    }
    queue_vertex(v);
}

void pm_mesh::ComputeAllEdgeCollapseCosts()
{
    for (int v : vertices)
        ComputeEdgeCostAtPMVertex(v);
}

int pm_mesh::MinimumCostEdge()
{
    // The scan uses a strict comparison, so it returns the earliest slot among equal costs, the
    // same order as the heap's tie-break.
    int best = vertices[0];
    for (int v : vertices)
        if (pv[(size_t)v].objdist < pv[(size_t)best].objdist)
            best = v;
    return best;
}

void pm_mesh::queue_vertex(int v)
{
    PMVertex &w = pv[(size_t)v];
    // Bumping the version makes every earlier heap entry for v stale.
    w.version++;
    // A cost that is not a number sorts last instead of breaking the order.
    const float cost = std::isnan(w.objdist) ? INFINITY : w.objdist;
    heap.push(entry{cost, w.index, v, w.version});
}

int pm_mesh::cheapest_from_heap()
{
    while (!heap.empty()) {
        const entry e = heap.top();
        heap.pop();
        const PMVertex &w = pv[(size_t)e.vertex];
        // An entry is stale if its vertex has been deleted or has been queued again since.
        if (w.index >= 0 && w.version == e.version)
            return e.vertex;
    }
    reduce_check(false, "MinimumCostEdge", "every live vertex is queued");
    return -1;
}

// ---- collapses ----

bool pm_mesh::reduce_to(long long target)
{
    const int failures = reduce_invariant_failures;
    // The loop stops at the target or at the first broken rule, whichever comes first.
    while ((long long)vertices.num > target && reduce_invariant_failures == failures) {
        const int u = reduce_scan_for_minimum ? MinimumCostEdge() : cheapest_from_heap();
        if (u < 0)
            break;
        Collapse(u, pv[(size_t)u].collapse, true);
    }
    return reduce_invariant_failures == failures;
}

void pm_mesh::Collapse(int u, int v, bool recompute)
{
    if (v < 0) {
        delete_vertex(u);
        return;
    }
    // faces refers to u's own face list, which the deletions and replacements below shrink while
    // it is being walked.
    PMList<int> &faces = pv[(size_t)u].face;
    tmp.clear();
    // The neighbours are copied now, because delete_vertex empties u's list and their costs must
    // be recomputed afterwards.
    for (int n : pv[(size_t)u].neighbor)
        tmp.Add(n);
    collapse_sides.clear();
    for (int f : faces)
        if (HasPMVertex(f, v))
            collapse_sides.Add(f);
    // Triangles that keep u carry on the coordinates the collapsed sides
    // had at v, where they met at u with the same coordinates.
    for (int f : faces) {
        if (HasPMVertex(f, v))
            continue;
        for (int s : collapse_sides)
            if (texat(s, u) == texat(f, u)) {
                settexat(f, u, texat(s, v));
                break;
            }
    }
    // The loop walks backward because delete_triangle removes faces[i] from this list. The same
    // holds for ReplacePMVertex below.
    for (int i = faces.num - 1; i >= 0; i--)
        if (HasPMVertex(faces[i], v))
            delete_triangle(faces[i]);
    for (int i = faces.num - 1; i >= 0; i--)
        ReplacePMVertex(faces[i], u, v);
    delete_vertex(u);
    // Only u's old neighbours get new costs, since their triangles, edges or normals are the only
    // ones that changed.
    if (recompute)
        for (int n : tmp)
            ComputeEdgeCostAtPMVertex(n);
}
