// The selection: the select mode, the summary record with its box and
// snapshots, every operation that selects or unselects, the queries that hand
// the selection to the rest of the program, the marking helpers several
// operations share, and the selection-changed notification.
#pragma once

#include "core/list.h"
#include "core/types.h"

enum {
    SELECT_MODE_GROUP = 0,    // whole top-level trees
    SELECT_MODE_OBJECT = 1,   // childless objects
    SELECT_MODE_SURFACE = 2,
    SELECT_MODE_VERTEX = 3,
    SELECT_MODE_LIGHT = 4,    // accepted, but nothing is selectable in it
};

// The current select mode, one of the values above; starts at 0.
extern int selectmode;

// The summary of the selection: counts and the selection box. The one live
// record is *currentselection; other records are snapshots, which also hold
// the selected items of their mode, in the compact form of selection_items.h.
class selection_items;

class ZVSelection {
public:
    ZVSelection();
    ~ZVSelection();  // frees the record of the items, never the items
    ZVSelection(const ZVSelection &) = delete;
    ZVSelection &operator=(const ZVSelection &) = delete;

    // A new record with this one's counts and box, the select mode and the
    // selected items of that mode.
    ZVSelection *snapshot();
    // The same, with every object handed to clear(obj, surfaces_clear) in
    // the walk that takes the items (see selection_items::take_clearing):
    // the live record's counts and box are the caller's to reset.
    ZVSelection *snapshot_clearing(void (*clear)(object_t *obj, bool surfaces_clear));
    // Clears the selection, then puts back the snapshot's box, mode (telling
    // the scripts when it changes) and items. A null snapshot leaves the
    // selection cleared, with a message. With `box`, the box may instead be
    // found from the items as they are restored (as find_bounding_box would
    // find it now, the geometry having changed since the snapshot); answers
    // whether it was.
    bool restore_from_snapshot(ZVSelection *s, bool box = false);

    int num_vertices = 0;
    int num_surfaces = 0;
    int num_objects = 0;
    point3_t bbmax = {0, 0, 0};
    point3_t bbmin = {0, 0, 0};
    point3_t centre = {0, 0, 0};
    point3_t size = {0, 0, 0};
    int valid = 0;  // the box corners mean something only when set
    // Per view (0 front XY, 1 side ZY, 2 plan XZ, 3 the 3D view): 1 when the
    // box has extent on one of the view's two axes. Entry 3 stays 0.
    int view_extent[4] = {0, 0, 0, 0};
    selection_items *items = nullptr;  // snapshot only: the selected items of `mode`
    int mode = 0;                      // snapshot only: the select mode when taken
};

// The live record; never replaced, so its address may be kept.
extern ZVSelection *currentselection;

// Called with the reason of the change and the user data given at
// registration.
typedef void (*zv_selection_changed_fn)(const char *reason, void *user_data);

// The registered selection-changed callbacks (each cell's data is a
// zv_selection_changed_fn) and their user data: two parallel lists in
// registration order, entry i of one going with entry i of the other. They
// are exported so that plug-ins can see what is registered; they only grow.
extern listitem *selection_changed_callback_list;
extern listitem *selection_changed_userdata_list;

// ---- the per-mode selectors: flags and counts only; each refuses (with a
// line on standard output) outside its own mode ----

void selection_select_vertices(listitem *vertices);
void selection_unselect_vertices(listitem *vertices);
void selection_select_surfaces(listitem *surfaces);
void selection_unselect_surfaces(listitem *surfaces);
// Childless selectable objects are selected; a parent hands on to its children.
void selection_select_objects(listitem *objects);
void selection_unselect_objects(listitem *objects);
// The top ancestor of each item.
void selection_select_toplevel_objects(listitem *objects);
void selection_unselect_toplevel_objects(listitem *objects);

// What selecting (unselecting) obj means in the current mode: its vertices,
// its surfaces, its childless descendants, or its top-level tree. Flags and
// counts only.
void object_select_by_mode(object_t *obj);
void object_unselect_by_mode(object_t *obj);

// ---- changing the selection: each ends with the box and a notice ----

// The result of a pick: `list` holds items of the current mode (null when
// nothing was hit). Neither flag replaces the selection, `add` adds,
// `remove` removes. Undoable as "change selection".
void selection_alter(listitem *list, int add, int remove);
// The drag-select brush over the box of the two corners in `view`.
void select_all_inside(const point3_t *corner1, const point3_t *corner2, int view, int add,
                       int remove);
// Collects below obj, for visible unlocked objects: vertices strictly inside
// the box on the view's two axes (all in vertex mode, else the first only)
// and the objects that have one; lights by their location.
void find_points_inside(object_t *obj, const point3_t *max, const point3_t *min, int view,
                        listitem **vertices, listitem **objects);
// Clears every selected bit and vertex order in the world, the counts, the
// current object and `valid`; the box corners stay.
void clear_selection();
// Undoable as "select all".
void select_all();
// Selects every selectable object named exactly `name`; not undoable.
void select_by_name(const char *name);
void unselect_by_name(const char *name);
// Selects what the surfaces with a selected vertex stand for in this mode.
void select_part_selected_surfaces();
// Undoable as "select by material"; records nothing when no visible
// unlocked surface carries the material.
void select_surfaces_by_material(int index);

// The select-mode switch (command set_select_mode): converts the selection
// to the new mode, undoable as "change select mode", and tells the scripts.
// A number outside 0..4 is refused with a message.
void set_new_select_mode(int mode);
// Sends the mode's word to the scripts (set_select_mode_ui).
void set_new_select_mode_ui(int mode);
// Shows the mode on the status line.
void display_select_mode();

// Runs every registered callback, in registration order; first makes the one
// selected object current, when exactly one is selected.
void selection_changed(const char *reason);

// The current object (null when there is none or it has been deleted).
object_t *get_current_object();
void set_current_object(object_t *obj);

// Records the selection as it is now; call it first, then change the
// selection.
void add_undoable_change_selection(const char *name);

// ---- queries: new lists the caller frees (cells only) ----

// Selected objects in the given mode only; they print a line and add nothing
// outside object mode.
void object_get_vertices_of_selected_objects(object_t *obj, listitem **list);
void object_get_surfaces_of_selected_objects(object_t *obj, listitem **list);
// Surface mode: selected surfaces; vertex mode: surfaces whose corners are
// all selected; other modes null with a message.
listitem *find_selected_whole_surfaces();
// Surface mode only: the vertices used by selected surfaces, each once.
listitem *find_vertices_of_selected_surfaces();
// Surface mode: surfaces sharing a vertex with a selected surface; vertex
// mode: surfaces with a selected vertex; other modes null with a message.
listitem *selection_get_part_selected_surfaces();

int nothing_is_selected();
int selection_get_num_vertices();
int selection_get_num_surfaces();
int selection_get_num_objects();

// ---- marking helpers (the vertex mark bit is scratch) ----

void object_vertices_mark(object_t *obj, int on);
void mark_vertices_of_svertexlist(listitem *corners);
void object_mark_vertices_of_selected_surfaces(object_t *obj);
void object_mark_vertices_of_unselected_surfaces(object_t *obj);
// Each adds to *list at the head, walking the tree depth first.
void object_get_vertices_marked(object_t *obj, listitem **list);
void object_get_surfaces_part_marked(object_t *obj, listitem **list);
void object_get_surfaces_part_selected(object_t *obj, listitem **list);
void find_surfaces_with_selected_vertex(object_t *obj, listitem **list);
// A surface without corners counts as fully selected.
void object_get_surfaces_fully_selected(object_t *obj, listitem **list);

// Deletes the whole selected surfaces and the vertices only they used.
void selected_surfaces_delete_with_vertices();

// ---- command handlers ----
// set_select_mode -> set_new_select_mode, select_all, select_by_name,
// unselect_by_name, select_part_selected_surfaces and
// select_surfaces_by_material are the handlers themselves.

extern "C" {
void zv_select_object(object_t *obj);
void zv_unselect_object(object_t *obj);
void zv_selection_select_objectlist(listitem *objects);
void zv_selection_select_vertexlist(listitem *vertices);
void zv_selection_deselect_vertexlist(listitem *vertices);
void zv_selection_select_surfacelist(listitem *surfaces);
void zv_selection_select_by_surfaces(listitem *surfaces);
void zv_selection_select_by_surface(surface_t *surface);

ZVSelection *zv_selection_get_snapshot();
bool zv_selection_restore_from_snapshot(ZVSelection *snapshot, bool box = false);
// Destroys a snapshot; accepts null.
void zv_selection_free(ZVSelection *snapshot);

void zv_add_selection_changed_callback(zv_selection_changed_fn fn, void *user_data);

// Lists marked "prepended" come out in reverse depth-first order.
listitem *zv_selection_get_vertices();          // prepended
listitem *zv_selection_get_vertices_ordered();  // by ascending pick order
listitem *zv_selection_get_surfaces();          // prepended
listitem *zv_selection_get_objects();           // any depth, prepended
listitem *zv_selection_get_groups();            // selected children of the world, prepended
// Poly objects that are selected or lie below a selected object (prepended).
listitem *zv_selection_get_poly_objects();
// Objects with a selected vertex or surface, the selected objects, or the
// selected groups, by mode (prepended); null in mode 4.
listitem *zv_selection_get_part_selected_objects();
// Their top ancestors, each once, in order of first appearance.
listitem *zv_selection_get_part_selected_toplevel_objects();
// The surfaces an operation on "the selection" acts on, by mode.
listitem *zv_selection_get_whole_surfaces_all();
// The vertices an operation on "the selection" acts on, by mode, each once.
listitem *zv_selection_get_vertices_all();

int zv_selection_is_empty();
// Deprecated: sets the three lists to null and answers selectmode.
int zv_get_current_selection(listitem **vertices, listitem **surfaces, listitem **objects);
}
