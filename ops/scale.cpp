// Scaling, sizing, moving to a point, recentring and mirroring, and their
// undo records.
#include "ops/scale.h"

#include <cmath>
#include <unordered_set>

#include "core/hooks.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/world.h"
#include "ops/command_numbers.h"

namespace {

object_t *kid(listitem *k) { return static_cast<object_t *>(k->data); }

// Maps one coordinate by (p - from) * factor + to; e.g. p 3, from 1, factor 2, to 5 gives (3 - 1)
// * 2 + 5 = 9.
float map_axis(float p, float from, float factor, float to) { return (p - from) * factor + to; }

void map_point(float *x, float *y, float *z, const point3_t &from, const point3_t &f, const point3_t &to)
{
    *x = map_axis(*x, from.x, f.x, to.x);
    *y = map_axis(*y, from.y, f.y, to.y);
    *z = map_axis(*z, from.z, f.z, to.z);
}

void map_vertex(vertex_t *v, const point3_t &from, const point3_t &f, const point3_t &to)
{
    map_point(&v->x, &v->y, &v->z, from, f, to);
}

// Loose vertices are mapped directly, while each target object goes through object_scale_about,
// which moves its centre and own vertices but leaves its children where they are.
void scale_targets(const selection_targets &t, const point3_t &from, const point3_t &f, const point3_t &to)
{
    for (vertex_t *v : t.vertices)
        map_vertex(v, from, f, to);
    for (object_t *o : t.objects)
        object_scale_about(o, &from, &f, &to);
}

// A factor the undo cannot invert by arithmetic: 0, one whose reciprocal
// overflows, or one that is not finite itself.
bool not_invertible(float f) { return !std::isfinite(f) || !std::isfinite(1.0f / f); }

// One axis that cannot be inverted is enough to need the exact record; e.g. factors (2, 0, 1): 1 /
// 0 is infinite, so the y axis decides.
bool needs_exact_path(const point3_t &f)
{
    return not_invertible(f.x) || not_invertible(f.y) || not_invertible(f.z);
}

// A 0 factor maps back by 1 rather than dividing by zero; add_scale sends factors with a 0 to the
// exact record, whose undo restores kept positions instead.
float reciprocal(float f) { return f == 0.0f ? 1.0f : 1.0f / f; }

void add_scale(const char *name, const char *exact_name, const point3_t &from, const point3_t &factors,
               const point3_t &to)
{
    // The name picks the undo entry's label, and the factors pick the kind of record.
    if (needs_exact_path(factors))
        add_undoable(exact_name, new UndoableScaleExact(from, factors, to));
    else
        add_undoable(name, new UndoableScale(from, factors, to));
}

void set_centres(const std::vector<object_t *> &objects, const std::vector<point3_t> &centres)
{
    // Pairs objects and centres by index and stops at the shorter vector.
    for (size_t i = 0; i < objects.size() && i < centres.size(); i++)
        objects[i]->loc = centres[i];
}

// The listed objects and their descendants, each once, every object before
// its descendants.
listitem *with_descendants(listitem *objects)
{
    // The seen set drops objects reached twice, as when a selected object is also a descendant of
    // another selected one.
    std::unordered_set<object_t *> seen;
    listitem *out = nullptr, *tail = nullptr;
    std::vector<object_t *> stack;
    try {
        for (listitem *p = objects; p; p = p->next) {
            stack.push_back(kid(p));
            while (!stack.empty()) {
                object_t *o = stack.back();
                stack.pop_back();
                if (!seen.insert(o).second)
                    continue;
                tail = list_add_item_fast(&out, tail, o);
                std::vector<object_t *> kids;
                for (listitem *k = o->kids; k; k = k->next)
                    kids.push_back(kid(k));
                // Kids are pushed in reverse, so the first kid is popped first; e.g. selected A
                // (kids B, C) and B gives A, B, C, with the second B skipped.
                stack.insert(stack.end(), kids.rbegin(), kids.rend());
            }
        }
    } catch (...) {
        // Only the list cells are freed; the objects belong to the model.
        list_free(&out);
        throw;
    }
    return out;
}

void recentre_selected(const char *name, void (*recompute)(object_t *))
{
    listitem *selected = zv_selection_get_objects();
    listitem *changed = nullptr;
    try {
        // The recomputation reaches every descendant, so they are recorded too.
        changed = with_descendants(selected);
        add_undoable(name, new UndoableChangeObjectCentre(changed));
    } catch (...) {
        // On failure nothing is recomputed and both lists are released before rethrowing.
        list_free(&changed);
        list_free(&selected);
        throw;
    }
    list_free(&changed);
    for (listitem *p = selected; p; p = p->next)
        recompute(kid(p));
    list_free(&selected);
}

}  // namespace

// ---- direct operations ----

void object_scale(object_t *obj, float sx, float sy, float sz)
{
    if (!obj)
        return;
    const point3_t f = {sx, sy, sz};
    const point3_t zero = {0.0f, 0.0f, 0.0f};
    // Unlike object_scale_about, this also multiplies the object's scale factors, always about the
    // origin.
    map_point(&obj->loc.x, &obj->loc.y, &obj->loc.z, zero, f, zero);
    map_point(&obj->scale.x, &obj->scale.y, &obj->scale.z, zero, f, zero);
    for (listitem *p = obj->vertices; p; p = p->next)
        map_vertex(static_cast<vertex_t *>(p->data), zero, f, zero);
    // Every descendant gets the same factors, so a whole tree scales together.
    for (listitem *k = obj->kids; k; k = k->next)
        object_scale(kid(k), sx, sy, sz);
}

void scale_object_point(object_t *obj, const point3_t *factors)
{
    object_scale(obj, factors->x, factors->y, factors->z);
}

void object_scale_about(object_t *obj, const point3_t *from, const point3_t *factors, const point3_t *to)
{
    if (!obj)
        return;
    map_point(&obj->loc.x, &obj->loc.y, &obj->loc.z, *from, *factors, *to);
    for (listitem *p = obj->vertices; p; p = p->next)
        map_vertex(static_cast<vertex_t *>(p->data), *from, *factors, *to);
}

void selection_scale(object_t *obj, const point3_t *from, const point3_t *factors, const point3_t *to)
{
    selection_targets t;
    gather_selection_targets(obj, TARGETS_OWN, &t);
    scale_targets(t, *from, *factors, *to);
}

// ---- UndoableScale ----

void UndoableScale::execute()
{
    if (!captured) {
        // Targets are gathered only on the first execute, so a redo maps the same vertices and
        // objects even if the selection has changed since.
        gather_selection_targets(world, TARGETS_OWN, &targets);
        captured = true;
    }
    // kept holds the targets' positions while the map and refresh run; roll_back restores from it,
    // and it is released only after everything has succeeded.
    kept.keep(targets);
    scale_targets(targets, from, factors, to);
    targets_calc_normals(targets);
    find_bounding_box();
    redraw_all();
    kept.release();
    display_message("size done");
}

void UndoableScale::roll_back() { put_back_targets(&kept, targets); }

void UndoableScale::undo()
{
    // The inverse of (p - from) * f + to is (q - to) * (1 / f) + from; e.g. from and to 0, f 2: 3
    // becomes 6, then 6 * 0.5 gives 3 again.
    const point3_t back = {reciprocal(factors.x), reciprocal(factors.y), reciprocal(factors.z)};
    scale_targets(targets, to, back, from);
    targets_calc_normals(targets);
    find_bounding_box();
    redraw_all();
    display_message("size done");
    display_status();
}

// ---- UndoableScaleExact ----

void UndoableScaleExact::apply()
{
    scale_targets(targets, from, factors, to);
}

void UndoableScaleExact::refresh()
{
    targets_calc_normals(targets);
    find_bounding_box();
    redraw_all();
    display_status();
}

void UndoableScaleExact::execute()
{
    if (!captured) {
        gather_selection_targets(world, TARGETS_OWN, &targets);
        // Captured once: the targeted vertices, and for each targeted object its centre and every
        // vertex, with the centres in targets.objects order so set_centres can pair them.
        for (vertex_t *v : targets.vertices)
            before.add(v);
        for (object_t *o : targets.objects) {
            centres_before.push_back(o->loc);
            before.add_list(o->vertices);
        }
        captured = true;
    }
    apply();
    refresh();
}

void UndoableScaleExact::undo()
{
    // Positions come from the snapshot rather than arithmetic, so even a 0 factor is undone
    // exactly.
    before.put_back();
    set_centres(targets.objects, centres_before);
    refresh();
}

// The model is exactly as it was before the first execute, so mapping again
// gives exactly the same positions.
void UndoableScaleExact::redo()
{
    apply();
    refresh();
}

// ---- scaling the selection ----

void selected_scale(float sx, float sy, float sz)
{
    if (!command_numbers_finite("scale", {{"x", sx}, {"y", sy}, {"z", sz}}))
        return;
    if (!currentselection->valid) {
        display_message("scale: nothing selected");
        return;
    }
    // Using the centre as both from and to keeps the centre fixed while everything else scales
    // about it.
    const point3_t c = currentselection->centre;
    add_scale("scale selection", "scale selected", c, point3_t{sx, sy, sz}, c);
}

void selection_size_to(const point3_t *target)
{
    if (!currentselection->valid) {
        display_message("size to: nothing selected");
        return;
    }
    const point3_t size = currentselection->size;
    // E.g. an extent of 4 with 10 wanted gives 2.5. A 0 extent or a negative target gives 1,
    // keeping that axis. A target of 0 gives factor 0, which add_scale routes to the exact record.
    auto factor = [](float extent, float wanted) { return extent > 0.0f && wanted >= 0.0f ? wanted / extent : 1.0f; };
    const point3_t f = {factor(size.x, target->x), factor(size.y, target->y), factor(size.z, target->z)};
    const point3_t c = currentselection->centre;
    add_scale("size to", "size-to", c, f, c);
}

void selection_size_to_f(float x, float y, float z)
{
    if (!command_numbers_finite("size to", {{"x", x}, {"y", y}, {"z", z}}))
        return;
    const point3_t target = {x, y, z};
    selection_size_to(&target);
}

void selected_scale_to_bound(const point3_t *old_max, const point3_t *old_min, const point3_t *new_max,
                             const point3_t *new_min)
{
    auto centre = [](const point3_t &mx, const point3_t &mn) {
        return point3_t{mn.x + (mx.x - mn.x) / 2.0f, mn.y + (mx.y - mn.y) / 2.0f, mn.z + (mx.z - mn.z) / 2.0f};
    };
    auto size = [](const point3_t &mx, const point3_t &mn) {
        // fabs makes the size independent of which corner is passed as max.
        return point3_t{std::fabs(mx.x - mn.x), std::fabs(mx.y - mn.y), std::fabs(mx.z - mn.z)};
    };
    const point3_t old_size = size(*old_max, *old_min), new_size = size(*new_max, *new_min);
    auto factor = [](float was, float now) { return was != 0.0f ? now / was : now; };
    const point3_t f = {factor(old_size.x, new_size.x), factor(old_size.y, new_size.y),
                        factor(old_size.z, new_size.z)};
    // E.g. old x box 0..2 and new 1..5: the factor is 4 / 2 = 2 and the centre moves from 1 to 3,
    // so the point at 2 maps to (2 - 1) * 2 + 3 = 5, the new edge.
    add_scale("size selection", "size selected", centre(*old_max, *old_min), f, centre(*new_max, *new_min));
}

void selection_move_to_f(float x, float y, float z)
{
    if (!command_numbers_finite("move to", {{"x", x}, {"y", y}, {"z", z}}))
        return;
    const point3_t &c = currentselection->centre;
    // The translation is the target minus the current centre; e.g. centre (1, 2, 3) and target (4,
    // 2, 0) give (3, 0, -3).
    const point3_t v = {x - c.x, y - c.y, z - c.z};
    selected_translate(&v);
}

// ---- object centres ----

UndoableChangeObjectCentre::UndoableChangeObjectCentre(listitem *list)
{
    for (listitem *p = list; p; p = p->next)
        objects.push_back(kid(p));
}

void UndoableChangeObjectCentre::execute()
{
    // Cleared first so that executing again replaces the record instead of appending to it.
    old_centres.clear();
    for (object_t *o : objects)
        old_centres.push_back(o->loc);
}

void UndoableChangeObjectCentre::undo()
{
    // The current centres are the changed ones; they are stored before the old ones are put back,
    // so redo can reapply them.
    new_centres.clear();
    for (object_t *o : objects)
        new_centres.push_back(o->loc);
    set_centres(objects, old_centres);
    redraw_all();
    display_status();
}

void UndoableChangeObjectCentre::redo()
{
    set_centres(objects, new_centres);
    redraw_all();
    display_status();
}

void add_undoable_object_centres(const char *name, listitem *objects)
{
    add_undoable(name, new UndoableChangeObjectCentre(objects));
}

void selected_recentre() { recentre_selected("object recenter", object_calculate_centre_recurse); }

void selected_mincentre() { recentre_selected("object min-center", object_calculate_mincentre); }

// ---- mirroring ----

void UndoableMirror::execute()
{
    if (!captured) {
        gather_selection_targets(world, TARGETS_OWN, &targets);
        // The centre is captured once, so the undo, which executes again, reflects about the same
        // point. Since p becomes 2c - p, doing it twice returns p.
        centre = currentselection->centre;
        captured = true;
    }
    const point3_t f = {axis == 0 ? -1.0f : 1.0f, axis == 1 ? -1.0f : 1.0f, axis == 2 ? -1.0f : 1.0f};
    kept.keep(targets);
    scale_targets(targets, centre, f, centre);
    targets_calc_normals(targets);
    find_bounding_box();
    redraw_all();
    kept.release();
    display_status();
}

void UndoableMirror::roll_back() { put_back_targets(&kept, targets); }

void UndoableMirror::undo() { execute(); }

void selected_mirror(int axis)
{
    if (!currentselection->valid) {
        display_message("nothing selected");
        return;
    }
    // Checked before indexing names, whose only valid indices are 0 to 2.
    if (axis < 0 || axis > 2) {
        display_message("mirror: axis must be 0, 1 or 2");
        return;
    }
    static const char *const names[3] = {"flip X", "flip Y", "flip Z"};
    add_undoable(names[axis], new UndoableMirror(axis));
}
