// Triangulate the whole selected polygons, flip the shared edge of two
// triangles, and join two triangles into a quad; the last two swap their
// surfaces through UndoableReplaceSurfaces.
#include "ops/triangulate.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/vertex.h"

int lines_ignored = 0, polys_ignored = 0, polys_triangulated = 0;

namespace {

surface_t *as_surface(const listitem *p) { return static_cast<surface_t *>(p->data); }

listitem *list_of(std::initializer_list<surface_t *> surfaces)
{
    listitem *list = nullptr, *tail = nullptr;
    for (surface_t *s : surfaces)
        tail = list_add_item_fast(&list, tail, s);
    return list;
}

}  // namespace

// ---- triangulate ----

void UndoableTriangulate::execute()
{
    record_selection();
    listitem *whole = zv_selection_get_whole_surfaces_all();
    display_status();
    lines_ignored = polys_ignored = polys_triangulated = 0;
    if (!whole) {
        message_dialog("Triangulate: select one or more surfaces, if selecting vertices,\nall vertices of a surface must be selected.");
        abort();
        return;
    }
    const int total = list_count(whole);
    display_message("triangulating %d surfaces...", total);
    // Undo puts each removed surface back at the head of its object's list;
    // held in the order of `whole`, the reverse of theirs, they go back in it.
    listitem *added_tail = nullptr, *removed_tail = nullptr;
    int done = 0;
    for (listitem *p = whole; p; p = p->next) {
        surface_t *s = as_surface(p);
        if (s->numvert > 3 && s->owner) {
            if (surface_get_type(s) != SURFACE_POLYGON) {
                lines_ignored++;
            } else if (listitem *triangles = surface_get_triangulations(s)) {
                polys_triangulated++;
                for (listitem *t = triangles; t; t = t->next) {
                    // Pieces come with the polygon's look; the selected bit
                    // is no part of it.
                    as_surface(t)->flags &= (uint8_t)~(SURF_SELECTED | SURF_MARK);
                    object_add_surface_head(s->owner, as_surface(t));
                    added_tail = list_add_item_fast(&added_surfaces, added_tail, t->data);
                }
                list_free(&triangles);
                removed_tail = list_add_item_fast(&removed_surfaces, removed_tail, s);
            } else {
                polys_ignored++;
            }
        }
        set_progress_bar_tick(total, ++done);
    }
    list_free(&whole);
    set_progress_bar(0);

    if (polys_triangulated) {
        surfacelist_remove_unselect(removed_surfaces);
        clear_selection();
        zv_selection_select_by_surfaces(added_surfaces);
        selected_calc_normals();
        redraw_all();
    }
    if (polys_ignored || lines_ignored)
        message_dialog("Some surfaces were not triangulated (this is probably due to overlapping edges - move the vertices) :\n\npolys not triangulated: %d\nlines/polylines ignored: %d",
                       polys_ignored, lines_ignored);
    display_status();
    display_message("polygons triangulated: %d", polys_triangulated);
    // Nothing changed: nothing to undo.
    if (!polys_triangulated)
        abort();
}

void selected_surface_triangulate() { add_undoable("triangulate", new UndoableTriangulate()); }

// ---- replacing surfaces ----

UndoableReplaceSurfaces::UndoableReplaceSurfaces(listitem *old_list, listitem *new_list)
    : old_surfaces(old_list), new_surfaces(new_list)
{
    for (listitem *p = old_surfaces; p; p = p->next)
        owners.push_back(as_surface(p)->owner);
}

UndoableReplaceSurfaces::~UndoableReplaceSurfaces()
{
    zv_selection_free(selection_before);
    listitem *out = applied ? old_surfaces : new_surfaces;
    for (listitem *p = out; p; p = p->next)
        surface_free(as_surface(p));
    list_free(&old_surfaces);
    list_free(&new_surfaces);
}

// Every surface of `out` leaves its object and every surface of `in` goes to
// the head of the object of the same position (an old surface's owner).
void UndoableReplaceSurfaces::exchange(listitem *out, listitem *in)
{
    clear_selection();
    size_t i = 0;
    for (listitem *p = out; p; p = p->next, i++)
        if (i < owners.size() && owners[i])
            object_remove_surface(owners[i], as_surface(p));
    i = 0;
    for (listitem *p = in; p; p = p->next, i++)
        if (i < owners.size() && owners[i])
            object_add_surface_head(owners[i], as_surface(p));
    zv_selection_select_by_surfaces(in);
    selected_calc_normals();
    redraw_all();
    display_status();
}

void UndoableReplaceSurfaces::execute()
{
    zv_selection_free(selection_before);
    selection_before = nullptr;
    selection_before = zv_selection_get_snapshot();
    exchange(old_surfaces, new_surfaces);
    applied = 1;
}

void UndoableReplaceSurfaces::roll_back()
{
    if (selection_before)
        zv_selection_restore_from_snapshot(selection_before);
    if (!prefs.recalc_normals)
        return;
    std::unordered_set<object_t *> done;
    for (object_t *o : owners)
        if (o && done.insert(o).second)
            object_calc_normals(o);
}

void UndoableReplaceSurfaces::undo()
{
    exchange(new_surfaces, old_surfaces);
    applied = 0;
}

// ---- flip edge and quadrangulate ----

namespace {

// Two triangles of one object sharing one edge, run in opposite directions
// by the two: t1 = (a, x, y) and t2 = (b, y, x). Null t1 after a refusal.
struct triangle_pair {
    surface_t *t1 = nullptr, *t2 = nullptr;
    svertex_t *a = nullptr, *x = nullptr;  // corners of t1
    svertex_t *b = nullptr, *y = nullptr;  // corners of t2
};

// words: the operation's name in its messages; quiet_count: a shared count
// other than 2 is refused without a message.
triangle_pair find_triangle_pair(const char *words, bool quiet_count)
{
    triangle_pair pair;
    listitem *whole = zv_selection_get_whole_surfaces_all();
    if (list_count(whole) != 2) {
        message_dialog("%s - select two triangles that share a single edge (two vertices).", words);
        list_free(&whole);
        return pair;
    }
    surface_t *t1 = as_surface(whole), *t2 = as_surface(whole->next);
    list_free(&whole);
    if (t1->owner != t2->owner) {
        message_dialog("%s - both triangles must be in the same object.\n", words);
        return pair;
    }
    if (t1->numvert != 3 || t2->numvert != 3) {
        message_dialog("%s - both surfaces must be triangles", words);
        return pair;
    }
    std::vector<svertex_t *> c1 = surface_corner_array(t1), c2 = surface_corner_array(t2);
    int shared = 0, a = -1, b = -1;
    for (int i = 0; i < 3; i++) {
        if (surface_contains_vertex(t2, c1[(size_t)i]->vertex))
            shared++;
        else
            a = i;
        if (!surface_contains_vertex(t1, c2[(size_t)i]->vertex))
            b = i;
    }
    if (shared != 2 || a < 0 || b < 0) {
        if (!quiet_count)
            display_message("%s - two of the vertices must be shared by both surfaces.\nNumber of vertices shared: %d",
                            words, shared);
        return pair;
    }
    svertex_t *x = c1[(size_t)(a + 1) % 3], *y = c2[(size_t)(b + 1) % 3];
    // t2 must run the shared edge x-y the other way round (y then x): the
    // two then face the same side.
    if (c1[(size_t)(a + 2) % 3]->vertex != y->vertex) {
        message_dialog("%s - the two triangles must face the same way (run their shared edge in opposite directions).",
                       words);
        return pair;
    }
    pair.t1 = t1;
    pair.t2 = t2;
    pair.a = c1[(size_t)a];
    pair.x = x;
    pair.b = c2[(size_t)b];
    pair.y = y;
    return pair;
}

// A new surface over the corners with look's look; out of memory, nothing
// of it is left.
surface_t *surface_over(const surface_t *look, std::initializer_list<const svertex_t *> corners)
{
    surface_t *s = new_surface();
    try {
        surface_copy_look(look, s);
        for (const svertex_t *c : corners)
            surface_add_vertex(s, c->vertex, c->u, c->v);
    } catch (...) {
        surface_free(s);
        throw;
    }
    return s;
}

// Records the replacement of the pair by the surfaces over each list of
// corners; out of memory before the record has them, what was made is freed.
void replace_pair(const char *name, const triangle_pair &p,
                  std::initializer_list<std::initializer_list<const svertex_t *>> shapes)
{
    std::vector<surface_t *> made;
    listitem *olds = nullptr, *news = nullptr;
    UndoableReplaceSurfaces *u = nullptr;
    try {
        // The i-th new surface looks as the i-th of the pair (two at most).
        const surface_t *looks[] = {p.t1, p.t2};
        for (const auto &corners : shapes)
            made.push_back(surface_over(looks[made.size()], corners));
        olds = list_of({p.t1, p.t2});
        listitem *tail = nullptr;
        for (surface_t *s : made)
            tail = list_add_item_fast(&news, tail, s);
        u = new UndoableReplaceSurfaces(olds, news);
    } catch (...) {
        list_free(&olds);
        list_free(&news);
        for (surface_t *s : made)
            surface_free(s);
        throw;
    }
    // The record has them now, and frees them when it goes unapplied.
    add_undoable(name, u);
}

}  // namespace

void selected_flip_edge()
{
    triangle_pair p = find_triangle_pair("Flip edge", false);
    if (!p.t1)
        return;
    replace_pair("flip edge", p, {{p.a, p.x, p.b}, {p.b, p.y, p.a}});
    display_message("edge flipped");
}

void selected_quad_from_triangle_pair()
{
    triangle_pair p = find_triangle_pair("Quadrangulate", true);
    if (!p.t1)
        return;
    replace_pair("quadrangulate", p, {{p.a, p.x, p.b, p.y}});
    display_message("Quad created");
    display_status();
}
