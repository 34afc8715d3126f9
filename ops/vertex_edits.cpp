// Vertex edits of the selection. Each walks the surfaces of the objects
// concerned once (never a search per vertex), and records the positions it
// changes, or the whole model for unsharing, before it changes anything.
#include "ops/vertex_edits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/grid_snap.h"
#include "core/hooks.h"
#include "core/list_sweep.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/scratch_vector.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/undo_records.h"
#include "core/vertex.h"
#include "ops/surface_centre.h"

namespace {

vertex_t *as_vertex(listitem *p) { return static_cast<vertex_t *>(p->data); }

// The owners of the listed vertices, each once, in order of first appearance.
std::vector<object_t *> owners_of(listitem *vertices)
{
    std::vector<object_t *> owners;
    std::unordered_set<object_t *> seen;
    for (listitem *p = vertices; p; p = p->next)
        if (object_t *o = as_vertex(p)->owner)
            if (seen.insert(o).second)
                owners.push_back(o);
    return owners;
}

// Calls fn(surface, vertex) once per surface of the owners and listed vertex
// it uses, surfaces in list order.
template <class Fn>
void each_use(listitem *vertices, Fn fn)
{
    std::unordered_set<const vertex_t *> listed;
    for (listitem *p = vertices; p; p = p->next)
        listed.insert(as_vertex(p));
    std::unordered_set<const vertex_t *> in_surface;
    for (object_t *obj : owners_of(vertices))
        for (listitem *p = obj->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            in_surface.clear();
            for (listitem *c = s->corners; c; c = c->next) {
                vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
                if (listed.count(v) && in_surface.insert(v).second)
                    fn(s, v);
            }
        }
}

void refresh_after_move()
{
    selected_calc_normals();
    find_bounding_box();
    redraw_all();
    display_status();
}

// A move of the listed vertices as one undo step: the record keeps every
// position before `move` runs inside it, followed by `refresh`, so that
// running out of memory in either gives every position back.
class UndoableMoveVertices : public UndoableVertexPositions {
public:
    UndoableMoveVertices(listitem *vertices, std::function<void()> move, void (*refresh)())
        : UndoableVertexPositions(vertices), move(std::move(move)), refresh(refresh)
    {
    }
    // The move runs once: undo and redo set the recorded positions.
    void execute() override
    {
        move();
        move = nullptr;
        refresh();
    }
    bool rolls_back() const override { return true; }
    void roll_back() override
    {
        before.put_back();
        refresh();
    }

private:
    std::function<void()> move;
    void (*refresh)();
};

// Records and runs the move; the list of vertices is freed either way.
void move_vertices(const char *name, listitem *vertices, std::function<void()> move,
                   void (*refresh)() = refresh_after_move)
{
    try {
        add_undoable(name, new UndoableMoveVertices(vertices, std::move(move), refresh));
    } catch (...) {
        list_free(&vertices);
        throw;
    }
    list_free(&vertices);
}

}  // namespace

// ---- smoothing ----

void smooth_vertices(listitem *vertices)
{
    struct sum {
        point3_t total;
        int count;
    };
    std::unordered_map<const vertex_t *, sum> sums;
    each_use(vertices, [&](surface_t *s, vertex_t *v) {
        sum &acc = sums[v];
        acc.total.x += s->centre.x;
        acc.total.y += s->centre.y;
        acc.total.z += s->centre.z;
        acc.count++;
    });
    std::vector<std::pair<vertex_t *, point3_t>> moves;
    for (listitem *p = vertices; p; p = p->next) {
        vertex_t *v = as_vertex(p);
        auto it = sums.find(v);
        if (it == sums.end())
            continue;
        const float n = (float)(1 + it->second.count);
        const point3_t &t = it->second.total;
        moves.push_back({v, {(v->x + t.x) / n, (v->y + t.y) / n, (v->z + t.z) / n}});
    }
    for (const auto &m : moves)
        vertex_set_point(m.first, &m.second);
}

void selected_smooth_vertices()
{
    listitem *vertices = zv_selection_get_vertices_all();
    // The stored centres may be stale: every surface a moving vertex pulls
    // towards is measured afresh.
    std::unordered_set<surface_t *> measured;
    each_use(vertices, [&](surface_t *s, vertex_t *) {
        if (measured.insert(s).second)
            zv_surface_calc_centre(s);
    });
    move_vertices("smooth vertices", vertices, [vertices] { smooth_vertices(vertices); });
}

// ---- unsharing ----

// One walk over the surfaces of the owners: the first surface to use a
// selected vertex keeps it, every later one gets a copy. The selected
// vertices are numbered through their index fields, so nothing is looked up
// in a table; the copies then go to the head of their objects in the order
// of taking each vertex in turn, surfaces in list order.
void selected_unshare_vertices()
{
    listitem *vertices = zv_selection_get_vertices();
    if (!vertices) {
        display_message("unshare vertices: no vertices selected");
        return;
    }
    list_cells_freed freed{vertices};
    add_undoable_all("unshare vertices", [&] {
        int n = 0;
        for (listitem *p = vertices; p; p = p->next)
            as_vertex(p)->index = n++;
        scratch_vector<int> claimed_by((size_t)n, 0);  // the surface keeping each vertex, from 1
        struct copy_made {
            int vertex;
            vertex_t *copy;
        };
        scratch_vector<copy_made> copies;
        // A copy carries the mark until it joins its object's list: before
        // that only corners name it, and freeing the model would not free
        // it, so out of memory the marked ones are freed here.
        auto free_unlisted = [&] {
            for (const copy_made &c : copies)
                if (c.copy->flags & VERTEX_MARK)
                    vertex_free(c.copy);
        };
        const std::vector<object_t *> owners = owners_of(vertices);
        int surface_number = 0;
        try {
            for (object_t *obj : owners)
                for (listitem *p = obj->surfaces; p; p = p->next) {
                    surface_t *s = static_cast<surface_t *>(p->data);
                    surface_number++;
                    for (listitem *c = s->corners; c; c = c->next) {
                        vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
                        if (!(v->flags & VERTEX_SELECTED) || v->owner != obj)
                            continue;
                        int &keeper = claimed_by[(size_t)v->index];
                        if (keeper == 0 || keeper == surface_number) {
                            keeper = surface_number;
                            continue;
                        }
                        vertex_t *copy = vertex_clone(v);
                        copy->flags = (uint8_t)((copy->flags & ~VERTEX_SELECTED) | VERTEX_MARK);
                        try {
                            copies.push_back({v->index, copy});
                        } catch (...) {
                            vertex_free(copy);
                            throw;
                        }
                        surface_replace_vertex_all(s, v, copy);
                    }
                }
        } catch (...) {
            free_unlisted();
            throw;
        }
        // Taken by vertex, each vertex's copies in surface order: the copies were
        // made in surface order, so a chain per vertex made from the last copy
        // back keeps it (a sort by both keys grows faster than the model). The
        // claims are done with, and their room holds each chain's first copy.
        scratch_vector<int> &first_copy = claimed_by;
        std::fill(first_copy.begin(), first_copy.end(), -1);
        listitem *chosen = nullptr;
        list_cells_freed chosen_freed{chosen};
        try {
            scratch_vector<int> next_copy(copies.size());
            for (size_t k = copies.size(); k-- > 0;) {
                int &first = first_copy[(size_t)copies[k].vertex];
                next_copy[k] = first;
                first = (int)k;
            }
            chosen = list_clone(vertices);
            for (size_t v = 0; v < (size_t)n; v++)
                for (int k = first_copy[v]; k >= 0; k = next_copy[(size_t)k]) {
                    vertex_t *copy = copies[(size_t)k].copy;
                    object_add_vertex_head(copy->owner, copy);
                    copy->flags &= (uint8_t)~VERTEX_MARK;
                    list_add_item_head(&chosen, copy);
                }
        } catch (...) {
            free_unlisted();
            throw;
        }
        listitem *objects = nullptr, *tail = nullptr;
        list_cells_freed objects_freed{objects};
        for (object_t *o : owners)
            tail = list_add_item_fast(&objects, tail, o);
        display_message("calculating normals");
        objectlist_calc_normals(objects);
        list_free(&objects);
        clear_selection();
        zv_selection_select_vertexlist(chosen);
        list_free(&chosen);
        list_free(&vertices);
        display_status();
        display_message("new vertices created: %d", (int)copies.size());
        redraw_all();
    });
}

// ---- aligning ----

void selected_vertices_align_to_axis(int axis)
{
    listitem *vertices = zv_selection_get_vertices_all();
    const int n = list_count(vertices);
    move_vertices(
        "align vertices", vertices,
        [vertices, axis] {
            for (listitem *p = vertices; p; p = p->next) {
                vertex_t *v = as_vertex(p);
                if (axis == 0)
                    v->x = 0.0f;
                else if (axis == 1)
                    v->y = 0.0f;
                else if (axis == 2)
                    v->z = 0.0f;
            }
        },
        [] {
            selected_calc_normals();
            find_bounding_box();
            redraw_all();
        });
    display_message("%d vertices aligned to axis", n);
}

// ---- snapping ----

void selected_snap_to_grid()
{
    const float grid = (float)prefs.grid;
    if (!(grid > 0.0f) || !std::isfinite(grid)) {
        display_message("snap to grid: the grid setting must be above 0, not %g", prefs.grid);
        return;
    }
    listitem *vertices = zv_selection_get_vertices_all();
    move_vertices("snap to grid", vertices, [vertices, grid] {
        for (listitem *p = vertices; p; p = p->next) {
            vertex_t *v = as_vertex(p);
            point3_t at = {v->x, v->y, v->z};
            snap_to_grid_float(&at, grid, grid, grid);
            vertex_set_point(v, &at);
        }
    });
}

void selected_snap_together()
{
    listitem *vertices = zv_selection_get_vertices();
    if (!vertices) {
        message_dialog("select 2 or more vertices.\nall vertices will move to the same position of the first "
                       "selected");
        return;
    }
    move_vertices("snap vertices together", vertices, [vertices] {
        point3_t sum = {0.0f, 0.0f, 0.0f};
        int n = 0;
        for (listitem *p = vertices; p; p = p->next, n++) {
            sum.x += as_vertex(p)->x;
            sum.y += as_vertex(p)->y;
            sum.z += as_vertex(p)->z;
        }
        const point3_t mean = {sum.x / n, sum.y / n, sum.z / n};
        for (listitem *p = vertices; p; p = p->next)
            vertex_set_point(as_vertex(p), &mean);
    });
}

listitem *vertexlist_get_closest(listitem *vertices, const point3_t *point, float distance, point3_t *centroid)
{
    listitem *close = nullptr;
    point3_t sum = {0.0f, 0.0f, 0.0f};
    int n = 0;
    for (listitem *p = vertices; p; p = p->next) {
        vertex_t *v = as_vertex(p);
        if (points_dist(reinterpret_cast<const point3_t *>(v), point) <= distance) {
            list_add_item_head(&close, v);
            sum.x += v->x;
            sum.y += v->y;
            sum.z += v->z;
            n++;
        }
    }
    if (centroid)
        *centroid = n ? point3_t{sum.x / n, sum.y / n, sum.z / n} : point3_t{0.0f, 0.0f, 0.0f};
    return close;
}

int snap_together_clusters_scanning(listitem *vertices, float distance, int *moved)
{
    listitem *work = list_clone(vertices);
    int clusters = 0, count = 0;
    while (work) {
        vertex_t *first = as_vertex(work);
        const point3_t at = {first->x, first->y, first->z};
        point3_t mean;
        listitem *cluster = vertexlist_get_closest(work, &at, distance, &mean);
        if (!cluster) {
            list_remove_item(&work, first);
            continue;
        }
        clusters++;
        std::unordered_set<const void *> taken;
        for (listitem *p = cluster; p; p = p->next, count++) {
            vertex_set_point(as_vertex(p), &mean);
            taken.insert(p->data);
        }
        list_sweep(&work, [&](void *v) { return taken.count(v) > 0; });
        list_free(&cluster);
    }
    if (moved)
        *moved = count;
    return clusters;
}

// The cells of a grid of the distance's size: a vertex within the distance
// of another lies in its cell or one of the 26 around it.
int snap_together_clusters(listitem *vertices, float distance, int *moved)
{
    std::vector<vertex_t *> work;
    for (listitem *p = vertices; p; p = p->next)
        work.push_back(as_vertex(p));
    struct cell {
        int64_t x, y, z;
        bool operator==(const cell &o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct cell_hash {
        size_t operator()(const cell &c) const
        {
            uint64_t h = (uint64_t)c.x * 0x9E3779B97F4A7C15ull;
            h ^= ((uint64_t)c.y + (h << 6) + (h >> 2)) * 0xBF58476D1CE4E5B9ull;
            h ^= ((uint64_t)c.z + (h << 6) + (h >> 2)) * 0x94D049BB133111EBull;
            return (size_t)(h ^ (h >> 31));
        }
    };
    const double limit = 4e15;  // cell numbers stay exact in a double
    auto cell_of = [&](const vertex_t *v, cell *out) {
        const double cx = std::floor(v->x / (double)distance), cy = std::floor(v->y / (double)distance),
                     cz = std::floor(v->z / (double)distance);
        if (!(std::fabs(cx) < limit && std::fabs(cy) < limit && std::fabs(cz) < limit))
            return false;
        *out = {(int64_t)cx, (int64_t)cy, (int64_t)cz};
        return true;
    };
    std::vector<cell> cells(work.size());
    bool gridded = distance > 0.0f && std::isfinite(distance);
    for (size_t i = 0; i < work.size() && gridded; i++)
        gridded = cell_of(work[i], &cells[i]);
    if (!gridded)
        return snap_together_clusters_scanning(vertices, distance, moved);

    std::unordered_map<cell, std::vector<size_t>, cell_hash> grid;
    for (size_t i = 0; i < work.size(); i++)
        grid[cells[i]].push_back(i);
    std::vector<char> gone(work.size(), 0);
    std::vector<size_t> cluster;
    int clusters = 0, count = 0;
    for (size_t i = 0; i < work.size(); i++) {
        if (gone[i])
            continue;
        const point3_t at = {work[i]->x, work[i]->y, work[i]->z};
        cluster.clear();
        for (int dx = -1; dx <= 1; dx++)
            for (int dy = -1; dy <= 1; dy++)
                for (int dz = -1; dz <= 1; dz++) {
                    auto it = grid.find({cells[i].x + dx, cells[i].y + dy, cells[i].z + dz});
                    if (it == grid.end())
                        continue;
                    for (size_t j : it->second)
                        if (!gone[j] && points_dist(reinterpret_cast<const point3_t *>(work[j]), &at) <= distance)
                            cluster.push_back(j);
                }
        if (cluster.empty()) {
            gone[i] = 1;
            continue;
        }
        // Summed in the working list's order, as the scan sums them.
        std::sort(cluster.begin(), cluster.end());
        point3_t sum = {0.0f, 0.0f, 0.0f};
        for (size_t j : cluster) {
            sum.x += work[j]->x;
            sum.y += work[j]->y;
            sum.z += work[j]->z;
        }
        const float n = (float)cluster.size();
        const point3_t mean = {sum.x / n, sum.y / n, sum.z / n};
        for (size_t j : cluster) {
            vertex_set_point(work[j], &mean);
            gone[j] = 1;
        }
        clusters++;
        count += (int)cluster.size();
    }
    if (moved)
        *moved = count;
    return clusters;
}

void selected_snap_together_distance(float distance)
{
    listitem *vertices = zv_selection_get_vertices();
    display_message("snapping together...");
    int moved = 0, clusters = 0;
    move_vertices(
        "snap together by distance", vertices,
        [vertices, distance, &moved, &clusters] { clusters = snap_together_clusters(vertices, distance, &moved); },
        [] {
            redraw_all();
            display_status();
        });
    display_message("vertices moved: %d (%d clusters)", moved, clusters);
}
