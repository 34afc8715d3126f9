// Normal refresh: face normals, corner normals by each object's crease
// angle, and the rebuild of subdivision preview copies.
#include "core/normals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/scratch_vector.h"
#include "core/selection.h"

// ---- face normals ----

void object_calc_surface_normals(object_t *obj)
{
    for (listitem *p = obj->surfaces; p; p = p->next)
        surface_calc_normal(static_cast<surface_t *>(p->data));
    for (listitem *k = obj->kids; k; k = k->next)
        object_calc_surface_normals(static_cast<object_t *>(k->data));
}

// ---- corner normals ----

namespace {

// Numbers obj's vertices through their index fields so that a corner finds
// its vertex's slot without a search. The array is kept from call to call
// while it is small (see trim_scratch): refreshing many small objects would
// otherwise allocate it afresh every time, while a big model's would stay
// resident after its load.
struct vertex_slots {
    scratch_vector<vertex_t *> &vertices;

    explicit vertex_slots(object_t *obj) : vertices(scratch())
    {
        vertices.clear();
        vertices.reserve((size_t)(obj->numvert > 0 ? obj->numvert : 0));
        for (listitem *p = obj->vertices; p; p = p->next) {
            vertex_t *v = static_cast<vertex_t *>(p->data);
            v->index = (int)vertices.size();
            vertices.push_back(v);
        }
    }

    static scratch_vector<vertex_t *> &scratch()
    {
        static scratch_vector<vertex_t *> kept;
        return kept;
    }

    int size() const { return (int)vertices.size(); }

    // -1 for a vertex obj does not hold (a broken model): such a corner
    // keeps its face normal.
    int of(const svertex_t *sv) const
    {
        const vertex_t *v = sv->vertex;
        if (!v || v->index < 0 || v->index >= size() || vertices[v->index] != v)
            return -1;
        return v->index;
    }
};

// A corner whose normal the refresh leaves as it is (see marked_slots).
constexpr int KEEP_CORNER = -2;

// The vertices around moved ones, marked and numbered through their index
// fields: a corner of obj at another of obj's vertices keeps its normal.
struct marked_slots {
    const object_t *obj;
    std::vector<vertex_t *> vertices;

    int size() const { return (int)vertices.size(); }

    bool has(const vertex_t *v) const
    {
        return (v->flags & VERTEX_MARK) && v->index >= 0 && v->index < size() && vertices[v->index] == v;
    }

    int of(const svertex_t *sv) const
    {
        const vertex_t *v = sv->vertex;
        if (!v || v->owner != obj)
            return -1;
        return has(v) ? v->index : KEEP_CORNER;
    }

    void add(vertex_t *v)
    {
        v->flags |= VERTEX_MARK;
        v->index = size();
        vertices.push_back(v);
    }
};

inline svertex_t *corner_of(listitem *c) { return static_cast<svertex_t *>(c->data); }
inline surface_t *surface_of(listitem *p) { return static_cast<surface_t *>(p->data); }

// The surfaces a refresh walks, in list order, each with its number in the
// walk: all of an object's, or some of them picked in the same order.
struct listed_surfaces {
    listitem *head;
    template <class Fn>
    void each(Fn fn) const
    {
        int si = 0;
        for (listitem *p = head; p; p = p->next, si++)
            fn(si, surface_of(p));
    }
};

struct picked_surfaces {
    const std::vector<surface_t *> &picked;
    template <class Fn>
    void each(Fn fn) const
    {
        for (size_t i = 0; i < picked.size(); i++)
            fn((int)i, picked[i]);
    }
};

inline void add_to(point3_t *sum, const point3_t &n)
{
    sum->x += n.x;
    sum->y += n.y;
    sum->z += n.z;
}

inline float dot(const point3_t &a, const point3_t &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// Scratch arrays are kept from call to call, but not once they have grown
// past this: a big model's would otherwise stay resident after its load.
constexpr size_t SCRATCH_KEEP_BYTES = 1 << 20;

template <class V>
static void trim_scratch(V &v)
{
    if (v.capacity() * sizeof(typename V::value_type) > SCRATCH_KEEP_BYTES)
        V().swap(v);
}

template <class Surfaces>
static void flat_corners(const Surfaces &surfaces)
{
    surfaces.each([](int, surface_t *s) {
        for (listitem *c = s->corners; c; c = c->next)
            corner_of(c)->normal = s->normal;
    });
}

// Every corner of a vertex gets the normalised sum of the face normals around
// it, one addend per corner that uses the vertex.
template <class Surfaces, class Slots>
static void smooth_corners(const Surfaces &surfaces, const Slots &slots)
{
    scratch_vector<point3_t> sums((size_t)slots.size(), point3_t{0, 0, 0});
    surfaces.each([&](int, surface_t *s) {
        for (listitem *c = s->corners; c; c = c->next) {
            int k = slots.of(corner_of(c));
            if (k >= 0)
                add_to(&sums[k], s->normal);
        }
    });
    for (point3_t &n : sums)
        normalize_point(&n);
    surfaces.each([&](int, surface_t *s) {
        for (listitem *c = s->corners; c; c = c->next) {
            int k = slots.of(corner_of(c));
            if (k != KEEP_CORNER)
                corner_of(c)->normal = k >= 0 ? sums[k] : s->normal;
        }
    });
}

static void smooth_corner_normals(object_t *obj)
{
    vertex_slots slots(obj);
    smooth_corners(listed_surfaces{obj->surfaces}, slots);
    trim_scratch(slots.vertices);
}

// The sum one corner gets: r's face normal, plus each face normal of another
// surface around the vertex whose dot product with r exceeds t, added in
// corner-walk order. `around` holds the surface numbers of one vertex.
static point3_t blended_sum(int si, const point3_t &r, const int *around, int d,
                            const scratch_vector<point3_t> &normals, float t)
{
    point3_t sum = r;
    for (int j = 0; j < d; j++) {
        int other = around[j];
        if (other != si && dot(r, normals[other]) > t)
            add_to(&sum, normals[other]);
    }
    return sum;
}

namespace {

// The float additions of blended_sum, replayed for one component when every
// addend of that component has the same value: the result then depends only
// on how many are added, so each count is worked out once. Zeros of either
// sign leave a non-zero start as it is, and leave a zero start negative only
// when it and every addend are negative zeros.
struct uniform_component {
    float start;  // r's component
    float value;  // every addend's component
    int plus_zeros = 0;
    std::vector<float> folds;  // folds[m]: start plus m addends

    float sum_of(int m)
    {
        if (value != 0.0f) {
            if (folds.empty())
                folds.push_back(start);
            while ((int)folds.size() <= m)
                folds.push_back(folds.back() + value);
            return folds[m];
        }
        if (start != 0.0f || m == 0)
            return start;
        return std::signbit(start) && plus_zeros == 0 ? -0.0f : 0.0f;
    }
};

inline uint32_t bits_of(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Around a vertex, the entries of one surface share one face normal, and so
// do the entries of coplanar neighbours: the entries are taken class by
// class, a class holding those whose face normals are equal bit for bit.
// Whether one class accepts another is one dot product, the same for all
// their members. When the normals a class accepts agree component by
// component (a flat fan such as a disk's centre), each member's sum follows
// from the number of addends alone; otherwise the members are summed one by
// one, as blended_sum does. A fan of d entries in g classes thus costs
// d log d + g², instead of d².
struct fan_summer {
    struct keyed {
        uint32_t key[3];
        int surface;
        int entry;
    };
    // Fans with more classes than this are sorted into classes instead of
    // being matched against each class found so far.
    static constexpr size_t FEW_CLASSES = 8;

    std::vector<keyed> order;   // entries, class by class, each class by surface
    std::vector<keyed> spare;
    std::vector<int> class_of;  // per entry of the fan, while grouping
    std::vector<int> class_begin;  // per class, into order; one more at the end

    static bool same_key(const keyed &a, const keyed &b)
    {
        return a.key[0] == b.key[0] && a.key[1] == b.key[1] && a.key[2] == b.key[2];
    }

    void run(const int *around, int d, const scratch_vector<point3_t> &normals, float t, point3_t *out)
    {
        order.clear();
        for (int j = 0; j < d; j++) {
            const point3_t &n = normals[around[j]];
            order.push_back({{bits_of(n.x), bits_of(n.y), bits_of(n.z)}, around[j], j});
        }
        if (!group_few_classes())
            sort_into_classes();
        const int classes = (int)class_begin.size() - 1;
        for (int c = 0; c < classes; c++)
            sum_class(c, around, d, normals, t, out);
    }

    // Groups `order` into classes in linear time when there are only a few.
    // The fan is filled surface by surface, so the entries of one surface
    // are neighbours there, and this stable grouping keeps them neighbours.
    bool group_few_classes()
    {
        spare.clear();  // the first entry of each class
        class_of.resize(order.size());
        for (size_t i = 0; i < order.size(); i++) {
            size_t c = 0;
            while (c < spare.size() && !same_key(spare[c], order[i]))
                c++;
            if (c == spare.size()) {
                if (spare.size() == FEW_CLASSES)
                    return false;
                spare.push_back(order[i]);
            }
            class_of[i] = (int)c;
        }
        class_begin.assign(spare.size() + 1, 0);
        for (int c : class_of)
            class_begin[(size_t)c + 1]++;
        for (size_t c = 0; c < spare.size(); c++)
            class_begin[c + 1] += class_begin[c];
        spare.resize(order.size());
        std::vector<int> next(class_begin.begin(), class_begin.end() - 1);
        for (size_t i = 0; i < order.size(); i++)
            spare[(size_t)next[(size_t)class_of[i]]++] = order[i];
        order.swap(spare);
        return true;
    }

    void sort_into_classes()
    {
        std::sort(order.begin(), order.end(), [](const keyed &a, const keyed &b) {
            for (int k = 0; k < 3; k++)
                if (a.key[k] != b.key[k])
                    return a.key[k] < b.key[k];
            if (a.surface != b.surface)
                return a.surface < b.surface;
            return a.entry < b.entry;
        });
        class_begin.clear();
        for (size_t i = 0; i < order.size(); i++)
            if (i == 0 || !same_key(order[i], order[i - 1]))
                class_begin.push_back((int)i);
        class_begin.push_back((int)order.size());
    }

    const point3_t &normal_of_class(int c, const scratch_vector<point3_t> &normals) const
    {
        return normals[order[(size_t)class_begin[(size_t)c]].surface];
    }

    void sum_class(int c, const int *around, int d, const scratch_vector<point3_t> &normals, float t, point3_t *out)
    {
        const size_t b = (size_t)class_begin[(size_t)c], e = (size_t)class_begin[(size_t)c + 1];
        const point3_t r = normal_of_class(c, normals);
        if (e - b == 1) {
            out[order[b].entry] = blended_sum(order[b].surface, r, around, d, normals, t);
            return;
        }
        uniform_component sums[3] = {{r.x, 0.0f, 0, {}}, {r.y, 0.0f, 0, {}}, {r.z, 0.0f, 0, {}}};
        bool uniform = true, self_accepted = false;
        int num_accepted = 0;
        const int classes = (int)class_begin.size() - 1;
        for (int other = 0; other < classes && uniform; other++) {
            const point3_t &n = normal_of_class(other, normals);
            if (!(dot(r, n) > t))
                continue;
            const int size = class_begin[(size_t)other + 1] - class_begin[(size_t)other];
            const float v[3] = {n.x, n.y, n.z};
            for (int k = 0; k < 3; k++) {
                if (num_accepted == 0)
                    sums[k].value = v[k];
                else if (!(v[k] == sums[k].value))
                    uniform = false;
                if (v[k] == 0.0f && !std::signbit(v[k]))
                    sums[k].plus_zeros += size;
            }
            num_accepted += size;
            if (other == c)
                self_accepted = true;
        }
        if (!uniform) {
            for (size_t i = b; i < e; i++)
                out[order[i].entry] = blended_sum(order[i].surface, r, around, d, normals, t);
            return;
        }
        // A member's own entries are never added; they all lie in this class.
        for (size_t i = b; i < e;) {
            size_t k = i + 1;
            while (k < e && order[k].surface == order[i].surface)
                k++;
            int m = num_accepted - (self_accepted ? (int)(k - i) : 0);
            point3_t sum = {sums[0].sum_of(m), sums[1].sum_of(m), sums[2].sum_of(m)};
            for (size_t j = i; j < k; j++)
                out[order[j].entry] = sum;
            i = k;
        }
    }
};

// Vertices with fewer surfaces around them than this are summed directly.
constexpr int FAN_DEGREE = 16;

}  // namespace

// A corner of surface r blends in each other surface around its vertex whose
// face normal makes a dot product above t with r's. The surfaces around each
// vertex are gathered once, in corner-walk order, into one flat array; a
// surface that uses the vertex twice is there twice, and each corner owns the
// entry the walk gave it. Each surface's normal is kept in a flat array, so
// the sums touch no neighbouring surface record; the corners themselves are
// walked again rather than kept, which holds the scratch to a few bytes per
// corner. A vertex of high degree is summed class by class (fan_summer),
// before the last walk.
template <class Surfaces, class Slots>
static void crease_corners(const Surfaces &surfaces, size_t count, const Slots &slots, float t)
{
    // Scratch arrays kept between calls, for the reason given at vertex_slots.
    static scratch_vector<point3_t> normals;
    static scratch_vector<int> first;      // per vertex slot, into around; one more at the end
    static scratch_vector<int> around;     // surface numbers
    static scratch_vector<int> next_free;  // per vertex slot: the next entry the walk gives
    static scratch_vector<int> fan_base;   // per vertex slot, into fan_sums (high degree only)
    static scratch_vector<point3_t> fan_sums;
    static fan_summer fans;
    const int n = slots.size();
    normals.clear();
    normals.reserve(count);
    first.assign((size_t)n + 1, 0);
    surfaces.each([&](int, surface_t *s) {
        normals.push_back(s->normal);
        for (listitem *c = s->corners; c; c = c->next) {
            int k = slots.of(corner_of(c));
            if (k >= 0)
                first[k + 1]++;
        }
    });
    for (int k = 0; k < n; k++)
        first[k + 1] += first[k];

    around.resize((size_t)first[n]);
    next_free.assign(first.begin(), first.end() - 1);
    surfaces.each([&](int si, surface_t *s) {
        for (listitem *c = s->corners; c; c = c->next) {
            int k = slots.of(corner_of(c));
            if (k >= 0)
                around[next_free[k]++] = si;
        }
    });

    fan_base.clear();
    fan_sums.clear();
    for (int k = 0; k < n; k++) {
        const int d = first[k + 1] - first[k];
        if (d < FAN_DEGREE)
            continue;
        if (fan_base.empty())
            fan_base.assign((size_t)n, -1);
        fan_base[k] = (int)fan_sums.size();
        fan_sums.resize(fan_sums.size() + (size_t)d);
        fans.run(around.data() + first[k], d, normals, t, fan_sums.data() + fan_base[k]);
    }

    // The same walk again hands each corner the same entry.
    next_free.assign(first.begin(), first.end() - 1);
    surfaces.each([&](int si, surface_t *s) {
        for (listitem *c = s->corners; c; c = c->next) {
            svertex_t *sv = corner_of(c);
            int k = slots.of(sv);
            if (k == KEEP_CORNER)
                continue;
            point3_t sum;
            if (k < 0) {
                sum = normals[si];
            } else {
                const int j = next_free[k]++ - first[k];
                const int d = first[k + 1] - first[k];
                if (d >= FAN_DEGREE)
                    sum = fan_sums[(size_t)fan_base[k] + j];
                else
                    sum = blended_sum(si, normals[si], around.data() + first[k], d, normals, t);
            }
            normalize_point(&sum);
            sv->normal = sum;
        }
    });
    trim_scratch(normals);
    trim_scratch(first);
    trim_scratch(around);
    trim_scratch(next_free);
    trim_scratch(fan_base);
    trim_scratch(fan_sums);
}

static void crease_corner_normals(object_t *obj, float t)
{
    vertex_slots slots(obj);
    crease_corners(listed_surfaces{obj->surfaces}, (size_t)(obj->numsurf > 0 ? obj->numsurf : 0), slots, t);
    for (vertex_t *v : slots.vertices)
        v->index = 0;
    trim_scratch(slots.vertices);
}

// The cosine of a crease angle in degrees, as the refresh compares it.
static float crease_cosine(float angle) { return (float)std::cos(angle * 3.141592653589793 / 180.0); }

void object_calc_vertex_normals(object_t *obj)
{
    if (obj->surfaces) {
        float angle = obj->crease;
        if (angle == 0.0f)
            flat_corners(listed_surfaces{obj->surfaces});
        else if (angle == 180.0f)
            smooth_corner_normals(obj);
        else
            crease_corner_normals(obj, crease_cosine(angle));
    }
    for (listitem *k = obj->kids; k; k = k->next)
        object_calc_vertex_normals(static_cast<object_t *>(k->data));
}

// ---- around moved vertices ----

// The corner normals at the marked, numbered vertices of `slots`, from the
// face normals of `around` (every surface with a corner there, in list
// order). Unmarks and unnumbers the slots.
static void corners_of_surfaces(const std::vector<surface_t *> &around, marked_slots &slots, float angle)
{
    if (angle == 180.0f)
        smooth_corners(picked_surfaces{around}, slots);
    else
        crease_corners(picked_surfaces{around}, around.size(), slots, crease_cosine(angle));
    for (vertex_t *v : slots.vertices) {
        v->flags &= (uint8_t)~VERTEX_MARK;
        v->index = 0;
    }
}

// The same, finding the surfaces around the slots (obj's) in one walk, taken
// in list order, which gives each corner the sums a refresh of the whole
// object would; answers them.
static std::vector<surface_t *> corners_at_slots(object_t *obj, marked_slots &slots, float angle)
{
    std::vector<surface_t *> around;
    for (listitem *p = obj->surfaces; p; p = p->next)
        for (listitem *c = surface_of(p)->corners; c; c = c->next)
            if (slots.of(corner_of(c)) >= 0) {
                around.push_back(surface_of(p));
                break;
            }
    corners_of_surfaces(around, slots, angle);
    return around;
}

// The surfaces of obj with a corner at one of the moved vertices, in list
// order.
static std::vector<surface_t *> surfaces_at_moved(object_t *obj, const std::vector<vertex_t *> &moved)
{
    // A mark alone does not tell a moved vertex: other edits leave marks
    // behind (gathering a surface selection's vertices marks all the others).
    marked_slots moving{obj, {}};
    for (vertex_t *v : moved)
        if (v->owner == obj && !moving.has(v))
            moving.add(v);
    std::vector<surface_t *> bent;
    for (listitem *p = obj->surfaces; p; p = p->next)
        for (listitem *c = surface_of(p)->corners; c; c = c->next) {
            const vertex_t *v = corner_of(c)->vertex;
            if (v && moving.has(v)) {
                bent.push_back(surface_of(p));
                break;
            }
        }
    for (vertex_t *v : moving.vertices)
        v->flags &= (uint8_t)~VERTEX_MARK;
    return bent;
}

void object_calc_normals_around(object_t *obj, const std::vector<vertex_t *> &moved, normals_around_plan *plan)
{
    if (!obj || !obj->surfaces)
        return;
    const bool planned = plan && plan->known;
    // The surfaces with a moved corner get their face normals again.
    std::vector<surface_t *> found;
    if (!planned)
        found = surfaces_at_moved(obj, moved);
    const std::vector<surface_t *> &bent = planned ? plan->bent : found;
    for (surface_t *s : bent)
        surface_calc_normal(s);

    const float angle = obj->crease;
    if (angle == 0.0f) {
        flat_corners(picked_surfaces{bent});
    } else {
        // Only the corners at the vertices of those surfaces can change.
        marked_slots slots{obj, {}};
        for (surface_t *s : bent)
            for (listitem *c = s->corners; c; c = c->next) {
                vertex_t *v = corner_of(c)->vertex;
                if (v && v->owner == obj && !slots.has(v))
                    slots.add(v);
            }
        if (planned)
            corners_of_surfaces(plan->around, slots, angle);
        else if (plan)
            plan->around = corners_at_slots(obj, slots, angle);
        else
            corners_at_slots(obj, slots, angle);
    }
    if (plan && !planned) {
        plan->bent = std::move(found);
        plan->known = true;
    }
}

void object_calc_normals_at(object_t *obj, const std::vector<surface_t *> &reshaped,
                            const std::vector<vertex_t *> &at)
{
    if (!obj || !obj->surfaces)
        return;
    for (surface_t *s : reshaped)
        surface_calc_normal(s);
    const float angle = obj->crease;
    if (angle == 0.0f) {
        // A corner then takes its own surface's normal alone.
        flat_corners(picked_surfaces{reshaped});
        return;
    }
    marked_slots slots{obj, {}};
    for (vertex_t *v : at)
        if (v->owner == obj && !slots.has(v))
            slots.add(v);
    if (slots.vertices.empty())
        return;
    corners_at_slots(obj, slots, angle);
}

touched_objects::entry *touched_objects::of(object_t *owner)
{
    auto found = by_object_.find(owner);
    if (found == by_object_.end()) {
        found = by_object_.emplace(owner, entry()).first;
        order_.push_back(owner);
    }
    return &found->second;
}

void touched_objects::take(object_t *owner, entry *e, vertex_t *v)
{
    if (e->whole)
        return;
    e->few.push_back(v);
    if (e->few.size() * 4 >= (size_t)(owner->numvert > 0 ? owner->numvert : 0)) {
        e->whole = true;
        std::vector<vertex_t *>().swap(e->few);
    }
}

void touched_objects::add(vertex_t *v)
{
    if (v->owner)
        take(v->owner, of(v->owner), v);
}

void touched_objects::add_corners(object_t *owner, const listitem *corners)
{
    if (!owner)
        return;
    entry *e = of(owner);
    for (const listitem *c = corners; c && !e->whole; c = c->next)
        if (vertex_t *v = static_cast<svertex_t *>(c->data)->vertex)
            take(owner, e, v);
}

const std::vector<vertex_t *> *touched_objects::few(object_t *obj) const
{
    auto found = by_object_.find(obj);
    return found == by_object_.end() || found->second.whole ? nullptr : &found->second.few;
}

// ---- refresh ----

void object_calc_normals_only(object_t *obj)
{
    if (!obj)
        return;
    debugf("calculating surface normals of object %p\n", (void *)obj);
    object_calc_surface_normals(obj);
    debugf("calculating vertex normals of object %p\n", (void *)obj);
    object_calc_vertex_normals(obj);
}

void object_calc_normals_force(object_t *obj)
{
    if (!obj)
        return;
    object_calc_normals_only(obj);
    zv_object_refresh_subdivision(obj);
}

void object_calc_normals(object_t *obj)
{
    if (prefs.recalc_normals)
        object_calc_normals_force(obj);
}

void objectlist_calc_normals(listitem *list)
{
    if (!prefs.recalc_normals)
        return;
    for (; list; list = list->next)
        object_calc_normals_force(static_cast<object_t *>(list->data));
}

static void each_part_selected_object(void (*fn)(object_t *))
{
    listitem *objects = zv_selection_get_part_selected_objects();
    for (listitem *p = objects; p; p = p->next)
        fn(static_cast<object_t *>(p->data));
    list_free(&objects);
}

void selected_calc_normals_force() { each_part_selected_object(object_calc_normals); }

void selected_calc_normals()
{
    if (!prefs.recalc_normals)
        return;
    display_message("calculating normals...");
    selected_calc_normals_force();
    display_message("normals done");
}

// ---- subdivision previews ----

static subdivision_step_fn subdivision_step = nullptr;

void set_subdivision_step(subdivision_step_fn step) { subdivision_step = step; }

void zv_object_refresh_subdivision(object_t *obj)
{
    if (!obj)
        return;
    if (obj->subdivision_level == 0) {
        if (obj->subdivision) {
            object_free(obj->subdivision);
            obj->subdivision = nullptr;
        }
    } else {
        display_message("recalculating subdivision...");
        object_t *copy = subdivision_step ? subdivision_step(obj) : nullptr;
        for (int step = 1; copy && step < obj->subdivision_level; step++) {
            object_t *finer = subdivision_step(copy);
            object_free(copy);
            copy = finer;
        }
        if (obj->subdivision)
            object_free(obj->subdivision);
        obj->subdivision = copy;
        display_message("subdivision done");
    }
    for (listitem *k = obj->kids; k; k = k->next)
        zv_object_refresh_subdivision(static_cast<object_t *>(k->data));
}

void zv_objectlist_refresh_subdivisions(listitem *list)
{
    for (; list; list = list->next)
        zv_object_refresh_subdivision(static_cast<object_t *>(list->data));
}

void zv_object_refresh_subdivision_material(object_t *obj)
{
    if (!obj || !obj->subdivision)
        return;
    // A preview is rebuilt only when the normals are refreshed; until then
    // a preview surface may name a surface that has since been deleted from
    // obj. Only sources that obj still holds are read.
    std::unordered_set<const surface_t *> own;
    for (listitem *p = obj->surfaces; p; p = p->next)
        own.insert(surface_of(p));
    const uint8_t carried = SURF_SHADED | SURF_TWOSIDED;
    for (listitem *p = obj->subdivision->surfaces; p; p = p->next) {
        surface_t *s = surface_of(p);
        if (!s->source || !own.count(s->source))
            continue;
        s->material = s->source->material;
        s->flags = (uint8_t)((s->flags & ~carried) | (s->source->flags & carried));
    }
}

void selected_refresh_subdivisions() { each_part_selected_object(zv_object_refresh_subdivision); }

// In group mode the part-selected objects are whole top-level trees, whose
// previews belong to their descendants: the whole tree is brought up to date,
// as the preview rebuild does.
static void refresh_subdivision_material_tree(object_t *obj)
{
    zv_object_refresh_subdivision_material(obj);
    for (listitem *k = obj->kids; k; k = k->next)
        refresh_subdivision_material_tree(static_cast<object_t *>(k->data));
}

void selected_refresh_subdivision_material()
{
    each_part_selected_object(refresh_subdivision_material_tree);
}
