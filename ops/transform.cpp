// Translation and rotation of objects, point lists and the selection, and
// the undo records of the selection's moves and rotations.
#include "ops/transform.h"

#include <cmath>
#include <unordered_set>

#include "core/hooks.h"
#include "core/matrix.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/world.h"
#include "ops/command_numbers.h"

namespace {

object_t *kid(listitem *k) { return static_cast<object_t *>(k->data); }

void add_to(point3_t *p, const point3_t &v)
{
    p->x += v.x;
    p->y += v.y;
    p->z += v.z;
}

void add_to(vertex_t *v, const point3_t &d)
{
    v->x += d.x;
    v->y += d.y;
    v->z += d.z;
}

void rotate_about(point3_t *p, const point3_t &c)
{
    // The point is moved so the centre sits at the origin, turned by whatever global matrix the
    // caller has loaded, then moved back. The matrix has to be set before this is called.
    point3_t d = {p->x - c.x, p->y - c.y, p->z - c.z};
    rotate_point_3d(&d);
    *p = {d.x + c.x, d.y + c.y, d.z + c.z};
}

void rotate_about(vertex_t *v, const point3_t &c)
{
    point3_t p = {v->x, v->y, v->z};
    rotate_about(&p, c);
    v->x = p.x;
    v->y = p.y;
    v->z = p.z;
}

void rotate_own_geometry_about(object_t *obj, const point3_t &c)
{
    // Only this object's own vertices and location are turned. Its children and its subdivision
    // are left alone.
    for (listitem *p = obj->vertices; p; p = p->next)
        rotate_about(static_cast<vertex_t *>(p->data), c);
    rotate_about(&obj->loc, c);
}

point3_t negated(const point3_t &v) { return {-v.x, -v.y, -v.z}; }

// Example: 180 degrees becomes pi, about 3.1416.
float radians(float degrees) { return (float)(degrees * M_PI / 180.0); }

// Walks the tree below obj, depth first. `inside` says that obj lies in a
// tree the rule takes whole (a selected top-level tree in group mode, a
// selected object's subtree in object mode with TARGETS_SUBTREE).
void gather(object_t *obj, int rule, bool inside, selection_targets *out)
{
    switch (selectmode) {
    case SELECT_MODE_VERTEX:
        // In vertex mode, the selected vertices of every object in the tree are taken.
        for (listitem *p = obj->vertices; p; p = p->next) {
            vertex_t *v = static_cast<vertex_t *>(p->data);
            if (v->flags & VERTEX_SELECTED)
                out->vertices.push_back(v);
        }
        break;
    case SELECT_MODE_SURFACE:
        // Marks make a vertex shared by several selected surfaces count once.
        for (listitem *p = obj->vertices; p; p = p->next)
            static_cast<vertex_t *>(p->data)->flags |= VERTEX_MARK;
        for (listitem *p = obj->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            if (!(s->flags & SURF_SELECTED))
                continue;
            out->surfaces.push_back(s);
            for (listitem *c = s->corners; c; c = c->next) {
                vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
                if (v->flags & VERTEX_MARK) {
                    v->flags &= ~VERTEX_MARK;
                    out->vertices.push_back(v);
                }
            }
        }
        break;
    case SELECT_MODE_OBJECT:
        // A selected object is taken. Under TARGETS_SUBTREE, inside becomes true and passes down
        // to its descendants. Under TARGETS_OWN, inside keeps the value passed in.
        if (obj->flags & OBJECT_SELECTED)
            inside = inside || rule == TARGETS_SUBTREE;
        if (inside || (obj->flags & OBJECT_SELECTED))
            out->objects.push_back(obj);
        break;
    case SELECT_MODE_GROUP:
        // A selected direct child of the world makes its whole tree inside. The world itself is
        // never taken.
        if (obj->parent == world && obj != world && (obj->flags & OBJECT_SELECTED))
            inside = true;
        if (inside)
            out->objects.push_back(obj);
        break;
    default:
        // For an unknown mode the walk stops here and does not go down to the children.
        return;
    }
    for (listitem *k = obj->kids; k; k = k->next)
        gather(kid(k), rule, inside, out);
}

// Whether obj lies in a tree that the rule takes whole, seen from above it.
bool inside_taken_tree(object_t *obj, int rule)
{
    // This gives the walk its starting flag when it begins below the top. In group mode the answer
    // is whether obj's top ancestor is selected, excluding obj itself, because gather's own check
    // covers obj. In object mode with TARGETS_SUBTREE, any selected ancestor counts.
    if (selectmode == SELECT_MODE_GROUP) {
        object_t *top = object_top_ancestor(obj);
        return top && top != obj && (top->flags & OBJECT_SELECTED);
    }
    if (selectmode == SELECT_MODE_OBJECT && rule == TARGETS_SUBTREE) {
        for (object_t *p = obj->parent; p; p = p->parent)
            if (p->flags & OBJECT_SELECTED)
                return true;
    }
    return false;
}

void translate_targets(const selection_targets &t, const point3_t &d)
{
    for (vertex_t *v : t.vertices)
        add_to(v, d);
    // Objects move without their children, since a child the rule takes is in the list on its own.
    for (object_t *o : t.objects)
        translate_object_only(o, &d);
}

void rotate_targets(const selection_targets &t, const point3_t &centre)
{
    for (vertex_t *v : t.vertices)
        rotate_about(v, centre);
    for (object_t *o : t.objects)
        rotate_own_geometry_about(o, centre);
}

// The body of both rotation records: the targets (taken from the selection
// the first time) turn about centre by the global matrix as loaded, kept
// first in `kept` when given. Every run redraws, so that the views show the
// turned selection.
void turn_selection(selection_targets *targets, bool *captured, const point3_t &centre, kept_positions *kept)
{
    display_message("rotating...");
    // The targets are gathered only on the first run. Later runs turn the same vertices and
    // objects, whatever is selected by then.
    if (!*captured) {
        gather_selection_targets(world, TARGETS_SUBTREE, targets);
        *captured = true;
    }
    // Positions are kept before turning, so that put_back_targets can restore them if a later step
    // fails.
    if (kept)
        kept->keep(*targets);
    rotate_targets(*targets, centre);
    find_bounding_box();
    display_message("calculating normals");
    targets_calc_normals(*targets);
    redraw_all();
    display_message("rotation done");
}

void load_view_rotation(int view, float angle)
{
    // View 0 turns about z by -angle, view 1 about x by angle, and view 2 about y by -angle. Any
    // other view leaves the matrix as it was.
    switch (view) {
    case 0:
        set_global_matrix_rotate(0.0f, 0.0f, -angle);
        break;
    case 1:
        set_global_matrix_rotate(angle, 0.0f, 0.0f);
        break;
    case 2:
        set_global_matrix_rotate(0.0f, -angle, 0.0f);
        break;
    }
}

}  // namespace

// ---- direct operations ----

void translate_object_only(object_t *obj, const point3_t *v)
{
    if (!obj || !v)
        return;
    // The loop runs at most twice: once for obj and once for obj->subdivision when there is one.
    for (object_t *o = obj; o; o = (o == obj ? obj->subdivision : nullptr)) {
        add_to(&o->loc, *v);
        for (listitem *p = o->vertices; p; p = p->next)
            add_to(static_cast<vertex_t *>(p->data), *v);
    }
}

void translate_object(object_t *obj, const point3_t *v)
{
    if (!obj)
        return;
    translate_object_only(obj, v);
    for (listitem *k = obj->kids; k; k = k->next)
        translate_object(kid(k), v);
}

void translate_object_zero(object_t *obj)
{
    if (!obj)
        return;
    // Moving the tree by the negated location brings obj's location to the origin. Example: a
    // location of (3,0,-1) gives a move of (-3,0,1).
    point3_t back = negated(obj->loc);
    translate_object(obj, &back);
}

void translate_object_abs(object_t *obj, const point3_t *p)
{
    // After zeroing, the move by p leaves obj's location at p.
    translate_object_zero(obj);
    translate_object(obj, p);
}

void translate_objectlist(listitem *objects, const point3_t *v)
{
    for (listitem *p = objects; p; p = p->next)
        translate_object(kid(p), v);
}

void translate_pointlist(listitem *vertices, const point3_t *v)
{
    for (listitem *p = vertices; p; p = p->next)
        add_to(static_cast<vertex_t *>(p->data), *v);
}

void rotate_object_only(object_t *obj)
{
    if (!obj)
        return;
    rotate_own_geometry_about(obj, point3_t{0.0f, 0.0f, 0.0f});
}

void rotate_object(object_t *obj)
{
    if (!obj)
        return;
    rotate_object_only(obj);
    for (listitem *k = obj->kids; k; k = k->next)
        rotate_object(kid(k));
}

void pointlist_rotate_about(listitem *vertices, const point3_t *centre)
{
    for (listitem *p = vertices; p; p = p->next)
        rotate_about(static_cast<vertex_t *>(p->data), *centre);
}

void object_rotate_about(object_t *obj, const point3_t *centre)
{
    if (!obj)
        return;
    rotate_own_geometry_about(obj, *centre);
    for (listitem *k = obj->kids; k; k = k->next)
        object_rotate_about(kid(k), centre);
}

void gather_selection_targets(object_t *root, int object_rule, selection_targets *out)
{
    // A null root gathers nothing.
    if (root)
        gather(root, object_rule, inside_taken_tree(root, object_rule), out);
}

void targets_calc_normals(const selection_targets &targets, normals_plans *plans)
{
    // With the recalc_normals preference off, no normals are recomputed here, not even locally.
    if (!prefs.recalc_normals)
        return;
    std::unordered_set<object_t *> moved;
    std::vector<object_t *> order;
    // note records each object once and keeps the order of first sight, so the roots come out in a
    // stable order.
    auto note = [&](object_t *o) {
        if (o && moved.insert(o).second)
            order.push_back(o);
    };
    // An object of which only a few vertices moved has its normals refreshed
    // around them: a click-drag on a big model then costs what it touches.
    touched_objects touched;
    for (vertex_t *v : targets.vertices)
        touched.add(v);
    display_message("calculating normals...");
    for (object_t *o : touched.objects()) {
        // When touched has a short vertex list for an object, only the normals around those
        // vertices are refreshed and then its subdivision. Any other object is queued for a full
        // refresh.
        if (const std::vector<vertex_t *> *few = touched.few(o)) {
            object_calc_normals_around(o, *few, plans ? &(*plans)[o] : nullptr);
            zv_object_refresh_subdivision(o);
        } else {
            note(o);
        }
    }
    for (object_t *o : targets.objects)
        note(o);
    // The normal refresh takes a whole tree, so an object below another one
    // that is refreshed is left to it.
    listitem *roots = nullptr, *tail = nullptr;
    // An object whose ancestor is also queued is skipped. Example: if parent A and child B are
    // both queued, only A goes into roots, and its refresh covers B.
    for (object_t *o : order) {
        bool covered = false;
        for (object_t *p = o->parent; p && !covered; p = p->parent)
            covered = moved.count(p) != 0;
        if (!covered)
            tail = list_add_item_fast(&roots, tail, o);
    }
    objectlist_calc_normals(roots);
    display_message("normals done");
    list_free(&roots);
}

void selection_translate(object_t *obj, const point3_t *v)
{
    debugf("selection_translate top %p\n", static_cast<void *>(obj));
    selection_targets t;
    // Only the targets' own geometry moves here (TARGETS_OWN), and no normals or box are updated.
    gather_selection_targets(obj, TARGETS_OWN, &t);
    translate_targets(t, *v);
}

void rotate_selected_with_global_matrix(const point3_t *centre)
{
    selection_targets t;
    // The caller must load the global matrix first. Selected objects carry their subtrees along.
    gather_selection_targets(world, TARGETS_SUBTREE, &t);
    rotate_targets(t, *centre);
    find_bounding_box();
}

void vertex_twist_about(vertex_t *v, float factor, const point3_t *centre, const point3_t *axis)
{
    point3_t d = {v->x - centre->x, v->y - centre->y, v->z - centre->z};
    // along is the vertex's offset from the centre projected onto the axis, so the turn grows with
    // that distance. Example: factor 0.5 and along 2 give 0.5*2*128/180, about 0.711.
    float along = d.x * axis->x + d.y * axis->y + d.z * axis->z;
    set_global_matrix_angle_axis(axis->x, axis->y, axis->z, factor * along * 128.0f / 180.0f);
    rotate_about(v, *centre);
}

// ---- positions kept for a record's first run ----

void kept_positions::keep_object(object_t *obj)
{
    // Both the object and its subdivision, if any, keep their location and vertex positions.
    for (object_t *o = obj; o; o = (o == obj ? obj->subdivision : nullptr)) {
        centres.emplace_back(o, o->loc);
        vertices.add_list(o->vertices);
    }
}

void kept_positions::keep(const selection_targets &targets)
{
    // Anything kept earlier is released first, so each keep replaces the previous set.
    release();
    vertices.reserve(targets.vertices.size());
    for (vertex_t *v : targets.vertices)
        vertices.add(v);
    for (object_t *o : targets.objects)
        keep_object(o);
}

void kept_positions::keep_tree(object_t *obj)
{
    release();
    // The tree is walked with an explicit stack rather than recursion, keeping every object in it.
    std::vector<object_t *> stack = {obj};
    while (!stack.empty()) {
        object_t *o = stack.back();
        stack.pop_back();
        keep_object(o);
        for (listitem *k = o->kids; k; k = k->next)
            stack.push_back(kid(k));
    }
}

void kept_positions::put_back() const
{
    vertices.put_back();
    for (const auto &c : centres)
        c.first->loc = c.second;
}

void put_back_targets(kept_positions *kept, const selection_targets &targets)
{
    // Every roll_back of a move or turn of the selection goes through here: positions back, kept
    // copy freed, then normals, box and redraw.
    kept->put_back();
    kept->release();
    targets_calc_normals(targets);
    find_bounding_box();
    redraw_all();
}

void kept_positions::release()
{
    vertices.release();
    // Swapping with an empty vector frees the capacity, not just the contents.
    std::vector<std::pair<object_t *, point3_t>>().swap(centres);
}

// ---- moving the selection ----

// List cells over `items` when they are the whole selection: as many as
// are selected and each flagged `selected`.
template <class Item>
static bool cells_if_all_selected(const std::vector<Item *> &items, long selected_count, int selected,
                                  std::vector<listitem> &cells)
{
    // The counts must match, and every item must carry the flag. A single unflagged item sends the
    // caller to the model walk.
    if ((size_t)selected_count != items.size())
        return false;
    for (Item *item : items)
        if (!(item->flags & selected))
            return false;
    // The cells live in the caller's vector, and box_of_targets links them only after this
    // returns.
    cells.resize(items.size());
    for (size_t i = 0; i < cells.size(); i++)
        cells[i] = listitem{items[i], nullptr};
    return true;
}

// The selection box found from the targets alone, when the selection is
// still just the surfaces (surface mode) or vertices (vertex mode) they were
// gathered from: the box of their corners, without a walk of the model for
// the selected ones. Answers false where that cannot be told (then the walk
// finds it).
static bool box_of_targets(const selection_targets &t)
{
    const ZVSelection *sel = currentselection;
    // When objects are targets or selected, the box cannot come from corners alone.
    if (!t.objects.empty() || sel->num_objects != 0)
        return false;
    std::vector<listitem> cells;
    if (selectmode == SELECT_MODE_SURFACE && sel->num_vertices == 0) {
        if (!cells_if_all_selected(t.surfaces, sel->num_surfaces, SURF_SELECTED, cells))
            return false;
    } else if (selectmode == SELECT_MODE_VERTEX && sel->num_surfaces == 0) {
        if (!cells_if_all_selected(t.vertices, sel->num_vertices, VERTEX_SELECTED, cells))
            return false;
    } else {
        return false;
    }
    if (cells.empty())
        return false;
    // Each cell is linked to the next one, and the last keeps nullptr as its next.
    for (size_t i = 0; i + 1 < cells.size(); i++)
        cells[i].next = &cells[i + 1];
    return find_bounding_box_of_items(cells.data(), selectmode == SELECT_MODE_SURFACE) != 0;
}

void UndoableTranslateSelection::move_by(const point3_t &d, const char *message)
{
    translate_targets(targets, d);
    // Normals change only when vertices moved. Shifting whole objects does not turn their normals.
    if (!targets.vertices.empty())
        targets_calc_normals(targets, &plans);
    if (!box_of_targets(targets))
        find_bounding_box();
    redraw_all();
    display_message("%s", message);
    display_status();
}

void UndoableTranslateSelection::execute()
{
    // The targets are gathered once with TARGETS_OWN. Undo and redo move those same targets.
    if (!captured) {
        gather_selection_targets(world, TARGETS_OWN, &targets);
        captured = true;
    }
    // Positions are kept only for the span of the first move, so roll_back can restore them. They
    // are released once the move has succeeded.
    kept.keep(targets);
    move_by(delta, "move done");
    kept.release();
}

void UndoableTranslateSelection::roll_back() { put_back_targets(&kept, targets); }

// Undo moves the same targets back by the negated delta instead of restoring kept positions.
void UndoableTranslateSelection::undo() { move_by(negated(delta), "undo move done"); }

void UndoableTranslateSelection::redo() { move_by(delta, "move done"); }

void selected_translate(const point3_t *v)
{
    debugf("translate all selected\n");
    add_undoable("move selection", new UndoableTranslateSelection(*v));
}

void move_selection(point3_t *v)
{
    // The move is recorded only when all three components pass command_numbers_finite.
    if (command_numbers_finite("move", {{"x", v->x}, {"y", v->y}, {"z", v->z}}))
        selected_translate(v);
}

void cmd_move(float x, float y, float z)
{
    point3_t v = {x, y, z};
    move_selection(&v);
}

// ---- snapping one object onto another ----

void UndoableTranslateObject::move_by(const point3_t &d)
{
    // translate_object carries the object's children and subdivisions along.
    translate_object(object, &d);
    find_bounding_box();
    redraw_all();
    display_status();
}

void UndoableTranslateObject::execute()
{
    // The whole tree is kept, because translate_object moves all of it.
    kept.keep_tree(object);
    move_by(delta);
    kept.release();
}

void UndoableTranslateObject::roll_back()
{
    kept.put_back();
    kept.release();
    find_bounding_box();
    redraw_all();
}

void UndoableTranslateObject::undo() { move_by(negated(delta)); }

void allign_objects_using_2_vert()
{
    // Exactly two selected vertices are required.
    if (currentselection->num_vertices != 2) {
        message_dialog("select two vertices - both of diff objects\n");
        return;
    }
    listitem *ordered = zv_selection_get_vertices_ordered();
    vertex_t *first = ordered ? static_cast<vertex_t *>(ordered->data) : nullptr;
    vertex_t *second = ordered && ordered->next ? static_cast<vertex_t *>(ordered->next->data) : nullptr;
    list_free(&ordered);
    if (!first || !second) {
        message_dialog("select two vertices - both of diff objects\n");
        return;
    }
    if (first->owner == second->owner) {
        message_dialog("both vertices must be in different objects\n");
        return;
    }
    // The first vertex's object moves by second minus first, so the first vertex lands on the
    // second. Example: first (1,0,0) and second (4,2,0) give a delta of (3,2,0).
    point3_t delta = {second->x - first->x, second->y - first->y, second->z - first->z};
    add_undoable("snap object by vertices", new UndoableTranslateObject(delta, first->owner));
}

// ---- rotating in a view ----

void UndoableRotateSelected::execute()
{
    // The matrix is loaded on every run, because the same global matrix is shared with other
    // operations.
    load_view_rotation(view, angle);
    turn_selection(&targets, &captured, centre, &kept);
    kept.release();
    display_status();
}

void UndoableRotateSelected::roll_back() { put_back_targets(&kept, targets); }

void UndoableRotateSelected::undo()
{
    // The angle is negated only for this call and then restored, so the record keeps its original
    // sign. Undo keeps no positions.
    angle = -angle;
    load_view_rotation(view, angle);
    turn_selection(&targets, &captured, centre, nullptr);
    display_status();
    angle = -angle;
}

void rotate_selected(float degrees, int view, const point3_t *centre)
{
    // Only views 0, 1 and 2 are accepted, matching the cases of load_view_rotation.
    if (view < 0 || view > 2) {
        display_message("rotate: view must be 0, 1 or 2");
        return;
    }
    display_message("rotating...");
    add_undoable("rotate selected", new UndoableRotateSelected(radians(degrees), view, *centre));
}

void selection_rotate_axis_angle(float axis, float degrees)
{
    // The axis is truncated, so anything from above -1 to below 3 names one.
    if (!(axis > -1.0f && axis < 3.0f)) {
        display_message("rotate: axis must be 0, 1 or 2");
        return;
    }
    if (!command_numbers_finite("rotate", {{"the angle", degrees}}))
        return;
    // Axis 0 maps to view 1 (x, angle as given), axis 1 to view 2 (y, negated) and axis 2 to view
    // 0 (z, negated).
    static const int axis_to_view[3] = {1, 2, 0};
    rotate_selected(degrees, axis_to_view[(int)axis], &currentselection->centre);
}

// ---- rotating by Euler angles ----

UndoableRotateSelected3f::UndoableRotateSelected3f(float rx, float ry, float rz, const point3_t &centre)
    : rx(rx), ry(ry), rz(rz), centre(centre)
{
    set_global_matrix_rotate(rx, ry, rz);
}

void UndoableRotateSelected3f::execute()
{
    // The matrix is reloaded here, since it may have changed since the constructor loaded it.
    set_global_matrix_rotate(rx, ry, rz);
    turn_selection(&targets, &captured, centre, &kept);
    kept.release();
}

void UndoableRotateSelected3f::roll_back() { put_back_targets(&kept, targets); }

void UndoableRotateSelected3f::undo()
{
    // The inverse matrix turns the same targets back about the same centre.
    set_global_matrix_rotate_inv(rx, ry, rz);
    turn_selection(&targets, &captured, centre, nullptr);
}

void UndoableRotateSelected3f::redo()
{
    set_global_matrix_rotate(rx, ry, rz);
    turn_selection(&targets, &captured, centre, nullptr);
}

void rotate_selection_f(float rx, float ry, float rz)
{
    if (!command_numbers_finite("rotate", {{"rx", rx}, {"ry", ry}, {"rz", rz}}))
        return;
    // The centre is the selection's centre at the time of the command, and the record keeps it
    // from then on.
    add_undoable("rotate selection",
                 new UndoableRotateSelected3f(radians(rx), radians(ry), radians(rz), currentselection->centre));
}

void rotate_selection_about_f(float rx, float ry, float rz, float x, float y, float z)
{
    if (!command_numbers_finite("rotate about",
                                {{"rx", rx}, {"ry", ry}, {"rz", rz}, {"x", x}, {"y", y}, {"z", z}}))
        return;
    // This version turns about the given point instead of the selection's centre.
    add_undoable("rotate about",
                 new UndoableRotateSelected3f(radians(rx), radians(ry), radians(rz), point3_t{x, y, z}));
}
