// Lookups in the object tree: whether an object is still in the world, exact
// point lookups, names, nearest vertices and the making of unique names.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "core/list_sweep.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "core/world.h"

// The search starts at the largest finite float, so any real distance beats it;
// find_nearest_vertex reports this value through dist when no vertex qualifies.
static const float FAR_AWAY = 3.4028235e38f;

// The world counts as existing. Any other object must be live and must reach the world through its
// parent chain, so a live object detached from the tree answers 0.
int object_exists(const object_t *obj)
{
    if (!obj)
        return 0;
    if (obj == world)
        return 1;
    // A stale pointer is answered from the table without being read.
    if (!object_is_live(obj))
        return 0;
    // This walk reads obj->parent, which is why liveness is checked first.
    for (const object_t *p = obj->parent; p; p = p->parent)
        if (p == world)
            return 1;
    return 0;
}

// Climbs to the world's direct child that holds obj. For world > A > B > obj this answers A. It
// answers null for the world itself, for null, and for a tree not hanging from the world.
object_t *object_top_ancestor(object_t *obj)
{
    if (!obj || obj == world)
        return nullptr;
    while (obj->parent && obj->parent != world)
        obj = obj->parent;
    return obj->parent == world ? obj : nullptr;
}

int object_contains_vertex(object_t *obj, const vertex_t *v)
{
    for (listitem *p = obj->vertices; p; p = p->next)
        if (p->data == v)
            return 1;
    return 0;
}

// Exact float equality, so -0.0 matches 0.0 and a NaN coordinate matches nothing.
static bool at_point(const vertex_t *v, const point3_t *p)
{
    return v->x == p->x && v->y == p->y && v->z == p->z;
}

// Answers the 0-based position of the first vertex exactly at p, or -1 when there is none or p is
// null, by a linear scan.
int find_point_pos(listitem *vertexlist, const point3_t *p)
{
    if (!p)
        return -1;
    int i = 0;
    for (listitem *l = vertexlist; l; l = l->next, i++)
        if (at_point(static_cast<vertex_t *>(l->data), p))
            return i;
    return -1;
}

int object_point_index(object_t *obj, const point3_t *p) { return find_point_pos(obj->vertices, p); }

vertex_t *object_find_vertex_point(object_t *obj, const point3_t *p)
{
    if (!p)
        return nullptr;
    for (listitem *l = obj->vertices; l; l = l->next)
        if (at_point(static_cast<vertex_t *>(l->data), p))
            return static_cast<vertex_t *>(l->data);
    return nullptr;
}

// This answers the vertex's stored index field, not its position in a list, so it agrees with
// find_point_pos only while those indexes are current (see vertexlist_set_index).
int find_point_pos_map(const vertex_map *map, const point3_t *p)
{
    const vertex_t *v = p ? map->find(*p) : nullptr;
    return v ? v->index : -1;
}

vertex_t *object_find_vertex_point_map(const vertex_map *map, const point3_t *p)
{
    return p ? map->find(*p) : nullptr;
}

// Searches depth first: the root before its kids, kids in list order, each kid's whole subtree
// before the next kid. The first match wins, and a null root means the search starts from the
// world.
object_t *find_named_object(const char *name, object_t *root)
{
    if (!root)
        root = world;
    if (!root || !name)
        return nullptr;
    if (root->name && strcmp(root->name, name) == 0)
        return root;
    for (listitem *k = root->kids; k; k = k->next)
        if (object_t *found = find_named_object(name, static_cast<object_t *>(k->data)))
            return found;
    return nullptr;
}

// In each surface, the first corner on old_vertex is moved to new_vertex. Later corners on
// old_vertex in that surface are freed, and numvert drops by their count.
void object_replace_surfaceref(object_t *obj, vertex_t *old_vertex, vertex_t *new_vertex)
{
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        bool replaced = false;
        int dropped = list_sweep(&s->corners, [&](void *c) {
            svertex_t *sv = static_cast<svertex_t *>(c);
            if (sv->vertex != old_vertex)
                return false;
            if (!replaced) {
                sv->vertex = new_vertex;
                replaced = true;
                return false;
            }
            printf("duplicate surface ref deleted\n");
            svertex_free(sv);
            return true;
        });
        s->numvert = (uint16_t)(s->numvert - dropped);
    }
}

// Answers the material every surface shares, or -1 for no surfaces or a mismatch; a single surface
// answers its own material.
int object_surfaces_find_same_material(object_t *obj)
{
    if (!obj->surfaces)
        return -1;
    int material = static_cast<surface_t *>(obj->surfaces->data)->material;
    for (listitem *p = obj->surfaces->next; p; p = p->next)
        if (static_cast<surface_t *>(p->data)->material != material)
            return -1;
    return material;
}

// Numbers the vertices 0, 1, 2 in list order and answers the count. The lookahead is stepped once
// per cell, in step with the list.
int vertexlist_set_index(listitem *list)
{
    int i = 0;
    list_lookahead lookahead(list);
    for (; list; list = list->next, i++, lookahead.step())
        static_cast<vertex_t *>(list->data)->index = i;
    return i;
}

int zv_object_vertexlist_set_indexes(object_t *obj) { return vertexlist_set_index(obj->vertices); }

// ---- nearest points ----

float points_dist(const point3_t *a, const point3_t *b)
{
    // Euclidean distance, computed in float.
    float dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

static const point3_t *as_point(const void *data) { return static_cast<const point3_t *>(data); }

// Children before the object's own vertices; the first of equals wins.
static void nearest_in_tree(object_t *obj, const point3_t *p, vertex_t **best, float *best_dist)
{
    for (listitem *k = obj->kids; k; k = k->next)
        nearest_in_tree(static_cast<object_t *>(k->data), p, best, best_dist);
    // Vertices exactly at p are skipped, so querying at a vertex's own position finds its nearest
    // other vertex.
    for (listitem *l = obj->vertices; l; l = l->next) {
        vertex_t *v = static_cast<vertex_t *>(l->data);
        if (at_point(v, p))
            continue;
        float d = points_dist(as_point(v), p);
        if (d < *best_dist) {
            *best_dist = d;
            *best = v;
        }
    }
}

// With null obj or p, or no vertex away from p, this answers null and sets *dist to FAR_AWAY. dist
// may be null.
vertex_t *find_nearest_vertex(object_t *obj, const point3_t *p, float *dist)
{
    vertex_t *best = nullptr;
    float best_dist = FAR_AWAY;
    if (obj && p)
        nearest_in_tree(obj, p, &best, &best_dist);
    if (dist)
        *dist = best_dist;
    return best;
}

// A one-point list answers that point without measuring, so p is read only when there are two or
// more points; among equal distances the first wins.
point3_t *point_find_nearest(const point3_t *p, listitem *list)
{
    if (!list)
        return nullptr;
    if (!list->next)
        return static_cast<point3_t *>(list->data);
    point3_t *best = nullptr;
    float best_dist = FAR_AWAY;
    for (; list; list = list->next) {
        float d = points_dist(as_point(list->data), p);
        if (!best || d < best_dist) {
            best_dist = d;
            best = static_cast<point3_t *>(list->data);
        }
    }
    return best;
}

// Starting at 2000 means no point 2000 or more away is ever chosen, and null comes back then.
// Points equal to v, or the exclude pointer itself, are skipped.
point3_t *find_closest(const point3_t *v, listitem *list, const point3_t *exclude)
{
    point3_t *best = nullptr;
    float best_dist = 2000.0f;
    for (; list; list = list->next) {
        point3_t *q = static_cast<point3_t *>(list->data);
        if (q == exclude || (q->x == v->x && q->y == v->y && q->z == v->z))
            continue;
        float d = points_dist(q, v);
        printf("%p %p dist %f\n", (const void *)v, (void *)q, d);
        if (d < best_dist) {
            best_dist = d;
            best = q;
        }
    }
    printf("near %p\n", (void *)best);
    return best;
}

// ---- unique names ----

static void collect_names(object_t *obj, std::unordered_set<std::string> *names)
{
    // Gathers every name in the subtree, the root's included.
    if (obj->name)
        names->insert(obj->name);
    for (listitem *k = obj->kids; k; k = k->next)
        collect_names(static_cast<object_t *>(k->data), names);
}

// The answers live in strings kept until the next call, so no prefix can
// overflow them.
char *zv_world_get_unique_object_name(const char *prefix, int n)
{
    static std::string answer;
    // The set is rebuilt from the whole world on each call.
    std::unordered_set<std::string> names;
    if (world)
        collect_names(world, &names);
    std::string base = prefix ? prefix : "";
    char number[32];
    // Numbers start at n, padded to two digits: prefix "cube" with n 1 tries "cube01", then
    // "cube02" if that is taken; 100 gives "cube100".
    for (long long i = n;; i++) {
        snprintf(number, sizeof number, "%02lld", i);
        answer = base + number;
        if (!names.count(answer))
            break;
    }
    return &answer[0];
}

char *zv_list_get_unique_object_name(const char *name, int n, listitem *list)
{
    static std::string answer;
    std::unordered_set<std::string> taken;
    // Null names in the list are ignored.
    for (listitem *p = list; p; p = p->next)
        if (p->data)
            taken.insert(static_cast<const char *>(p->data));
    std::string base = name ? name : "";
    answer = base;
    char number[32];
    // Unlike the world version, the bare name is tried first and numbers are not padded: with
    // "box" taken and n 2, the answer is "box2".
    for (long long i = n; taken.count(answer); i++) {
        snprintf(number, sizeof number, "%lld", i);
        answer = base + number;
    }
    return &answer[0];
}
