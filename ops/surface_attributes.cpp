// The surface attribute records and commands, the texture settings of the
// selected objects, and the area and move-along-normals helpers. Every
// record keeps the surfaces it changes, so undo and redo touch exactly those
// whatever is selected by then.
#include "ops/surface_attributes.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/texture_undo.h"
#include "core/undo.h"
#include "ops/transform.h"

namespace {

// The owners of the listed surfaces, each once, in order.
listitem *owners_of(listitem *surfaces)
{
    // Each owner appears once, in the order its first surface appears in the list. Appending
    // through the tail keeps that order. The set rejects an owner it has already seen, and a
    // surface whose owner is null adds nothing. The caller frees the returned list.
    listitem *owners = nullptr, *tail = nullptr;
    std::unordered_set<object_t *> seen;
    for (listitem *p = surfaces; p; p = p->next)
        if (object_t *o = static_cast<surface_t *>(p->data)->owner)
            if (seen.insert(o).second)
                tail = list_add_item_fast(&owners, tail, o);
    return owners;
}

void recalc_normals_of(listitem *surfaces)
{
    // Normals are recomputed per owning object, so one call covers every listed surface. An object
    // that owns several of them is handled only once.
    listitem *owners = owners_of(surfaces);
    objectlist_calc_normals(owners);
    list_free(&owners);
}

}  // namespace

// ---- the attribute setters ----

UndoableSurfacesSetAttribute::UndoableSurfacesSetAttribute(int value) : new_value(value)
{
    // The surfaces are taken when the record is built, before add_undoable runs execute. If
    // nothing whole is selected, the list is null, every loop below runs zero times and the
    // message reports 0.
    surfaces = zv_selection_get_whole_surfaces_all();
}

UndoableSurfacesSetAttribute::~UndoableSurfacesSetAttribute() { list_free(&surfaces); }

// The previews take the material and the two flags of the surfaces they
// stem from.
void UndoableSurfacesSetAttribute::refresh()
{
    // The previews are refreshed per owning object, so an object that owns many changed surfaces
    // is refreshed once.
    listitem *owners = owners_of(surfaces);
    for (listitem *p = owners; p; p = p->next)
        zv_object_refresh_subdivision_material(static_cast<object_t *>(p->data));
    list_free(&owners);
    redraw_all();
}

void UndoableSurfacesSetAttribute::execute()
{
    // Some subclasses answer null here (the type setter does), and then no message is shown.
    if (executing())
        display_message("%s", executing());
    int n = 0;
    for (listitem *p = surfaces; p; p = p->next, n++) {
        surface_t *s = static_cast<surface_t *>(p->data);
        // The value is read before set overwrites it. Index i of old_values belongs to the i-th
        // surface of the list, which put_back_old_values relies on.
        old_values.push_back(get(s));
        set(s, new_value);
    }
    // The previews are refreshed once, after every surface has its new value.
    refresh();
    display_message(executed(), n);
    display_status();
}

int UndoableSurfacesSetAttribute::put_back_old_values()
{
    size_t i = 0;
    // The loop stops at whichever ends first, the list or old_values. Suppose execute's push_back
    // failed on the third of five surfaces: old_values holds 2 values, the third surface was never
    // set, and only the first two get their values back.
    for (listitem *p = surfaces; p && i < old_values.size(); p = p->next, i++)
        set(static_cast<surface_t *>(p->data), old_values[i]);
    return (int)i;
}

void UndoableSurfacesSetAttribute::undo()
{
    display_message("%s", undoing());
    // The returned count is the number of surfaces that got a value back, and it fills the undone
    // message.
    const int n = put_back_old_values();
    refresh();
    display_status();
    // A subclass may answer null here (the two-sided setter does), and then the closing message is
    // skipped while the restore still happens.
    if (undone())
        display_message(undone(), n);
}

void UndoableSurfacesSetAttribute::roll_back()
{
    // Unlike undo, this path shows no messages.
    put_back_old_values();
    refresh();
}

void UndoableSurfacesSetAttribute::redo()
{
    // Redo sets new_value again and leaves old_values alone, so every later undo restores the same
    // values that the first execute kept.
    for (listitem *p = surfaces; p; p = p->next)
        set(static_cast<surface_t *>(p->data), new_value);
    refresh();
    display_status();
}

// The material is read straight from the field but written through surface_set_col. The other
// three attributes go through getter and setter calls.
int UndoableSurfacesSetCol::get(const surface_t *s) const { return s->material; }
void UndoableSurfacesSetCol::set(surface_t *s, int value) const { surface_set_col(s, value); }
int UndoableSurfacesSetShading::get(const surface_t *s) const { return surface_get_shading(s); }
void UndoableSurfacesSetShading::set(surface_t *s, int value) const { surface_set_shading(s, value); }
int UndoableSurfacesSetTwoSided::get(const surface_t *s) const { return surface_get_twosided(s); }
void UndoableSurfacesSetTwoSided::set(surface_t *s, int value) const { surface_set_twosided(s, value); }
int UndoableSurfacesSetType::get(const surface_t *s) const { return surface_get_type(s); }
void UndoableSurfacesSetType::set(surface_t *s, int value) const { surface_set_type(s, value); }

void selected_set_surface_col_index(int index)
{
    // Valid indices run from 0 to num_palette - 1. With 16 entries, 16 is refused. Nothing is
    // recorded when the index is refused.
    if (index < 0 || index >= num_palette) {
        display_message("set material: there is no material %d (the palette has 0 to %d)", index,
                        num_palette - 1);
        return;
    }
    add_undoable("set surface material", new UndoableSurfacesSetCol(index));
}

void selected_set_surface_shading(int on)
{
    add_undoable("set surface shading", new UndoableSurfacesSetShading(on));
}

void selected_set_surface_twosided(int on)
{
    add_undoable("set surface sides", new UndoableSurfacesSetTwoSided(on));
}

void selected_set_surface_type(int type)
{
    // Only types from SURFACE_POLYGON through SURFACE_LINE pass. Anything else returns before a
    // record is built.
    if (type < SURFACE_POLYGON || type > SURFACE_LINE) {
        display_message("set surface type: %d is not a type (0 polygon, 1 closed line, 2 line)", type);
        return;
    }
    add_undoable("set surface type", new UndoableSurfacesSetType(type));
}

// ---- corner order and facing ----

UndoableSurfaceList::~UndoableSurfaceList() { list_free(&surfaces); }

int UndoableSurfaceList::capture(const char *refusal)
{
    // Any list from an earlier capture is freed first, so a repeated capture replaces it rather
    // than leaking it.
    list_free(&surfaces);
    surfaces = zv_selection_get_whole_surfaces_all();
    if (surfaces)
        return 1;
    display_message("%s", refusal);
    // After the refusal message the method answers 0, and execute then skips run.
    abort();
    return 0;
}

void UndoableSurfaceList::apply(void (*change)(surface_t *), void (*inverse)(surface_t *))
{
    for (listitem *p = surfaces; p; p = p->next)
        change(static_cast<surface_t *>(p->data));
    // applied_inverse is set only while the normals are recalculated. If that step runs out of
    // memory, roll_back has the inverse and takes the change back. Once it returns, the field is
    // cleared, so a later roll_back does nothing.
    applied_inverse = inverse;
    recalc_normals_of(surfaces);
    applied_inverse = nullptr;
    redraw_all();
}

void UndoableSurfaceList::roll_back()
{
    if (!applied_inverse)
        return;
    for (listitem *p = surfaces; p; p = p->next)
        applied_inverse(static_cast<surface_t *>(p->data));
    // The field is cleared before the normals are recalculated. If that recalculation fails too, a
    // second roll_back does not apply the inverse twice.
    applied_inverse = nullptr;
    recalc_normals_of(surfaces);
}

void UndoableChangeVertexOrder::run(void (*change)(surface_t *), void (*inverse)(surface_t *))
{
    display_message("changing vertex order...");
    apply(change, inverse);
    display_message("vertex order changed in surfaces: %d", list_count(surfaces));
    display_status();
}

void UndoableChangeVertexOrder::execute()
{
    // A refused capture leaves the model untouched.
    if (capture("change vertex order: no whole surfaces selected"))
        run(surface_change_vertex_order, surface_change_vertex_order2);
}

// Undo swaps the two functions, so the change is order2 and its inverse is the forward change.
void UndoableChangeVertexOrder::undo() { run(surface_change_vertex_order2, surface_change_vertex_order); }

void UndoableChangeVertexOrder::redo() { run(surface_change_vertex_order, surface_change_vertex_order2); }

void UndoableFlipNormals::run()
{
    // Reversing the corners is its own inverse, so one function serves both as the change and as
    // the rollback.
    apply(surface_reverse_normal, surface_reverse_normal);
    display_message("flip normals done");
    display_status();
}

void UndoableFlipNormals::execute()
{
    if (capture("flip normals: no whole surfaces selected"))
        run();
}

// Because a reversal undoes itself, undo and redo do the same thing.
void UndoableFlipNormals::undo() { run(); }

void UndoableFlipNormals::redo() { run(); }

void selected_surface_change_vertex_order()
{
    add_undoable("change vertex order", new UndoableChangeVertexOrder());
}

void selected_flip_surface_normals()
{
    display_message("flip normals...");
    add_undoable("flip normals", new UndoableFlipNormals());
}

// ---- removing surfaces ----

void UndoableRemoveSurfaces::execute()
{
    // The selection is recorded before anything is removed, while it still names the surfaces.
    record_selection();
    surfacelist_remove(removed_surfaces);
    // Once surfacelist_remove has run, the removed surfaces belong to this record, and done marks
    // that ownership change.
    done = 1;
    // Subdivisions are refreshed only for the objects that lost surfaces.
    listitem *owners = owners_of(removed_surfaces);
    zv_objectlist_refresh_subdivisions(owners);
    list_free(&owners);
    display_message("surfaces deleted: %d", list_count(removed_surfaces));
    clear_selection();
    redraw_all();
    display_status();
}

void selected_remove_surfaces()
{
    // This list becomes removed_surfaces. When it is null, no record is created.
    listitem *surfaces = zv_selection_get_whole_surfaces_all();
    if (!surfaces) {
        display_message("no whole surfaces selected");
        return;
    }
    UndoableRemoveSurfaces *u = new UndoableRemoveSurfaces();
    u->removed_surfaces = surfaces;
    // Until execute takes them out, the surfaces are the model's: a record
    // that goes before then must not free them.
    u->done = 0;
    add_undoable("remove surfaces", u);
}

// ---- area and moving along the normals ----

void selected_calc_area()
{
    listitem *surfaces = zv_selection_get_whole_surfaces_all();
    if (!surfaces) {
        message_dialog("calculate area: no whole surfaces selected");
        return;
    }
    int n = 0;
    double total = 0.0;
    for (listitem *p = surfaces; p; p = p->next, n++)
        total += zv_surface_calculate_area(static_cast<surface_t *>(p->data));
    // The list is freed before the dialog is shown. Only the count and the sum are needed after
    // this point.
    list_free(&surfaces);
    message_dialog("Surfaces: %d\n\nTotal polygon area = %f", n, total);
}

void selected_move_surfaces_forward(float d)
{
    listitem *surfaces = zv_selection_get_whole_surfaces_all();
    if (!surfaces) {
        display_message("move along normals: no whole surfaces selected");
        return;
    }
    // The normals are summed unweighted and the sum is then normalised. Example: normals (0,0,1)
    // and (1,0,0) sum to (1,0,1) with length about 1.414, so d = 2 gives a move of about (1.414,
    // 0, 1.414).
    double x = 0.0, y = 0.0, z = 0.0;
    for (listitem *p = surfaces; p; p = p->next) {
        const point3_t &n = static_cast<surface_t *>(p->data)->normal;
        x += n.x;
        y += n.y;
        z += n.z;
    }
    list_free(&surfaces);
    const double length = std::sqrt(x * x + y * y + z * z);
    // Opposite normals cancel out: there is no direction to move along.
    if (!(length > 1e-6)) {
        display_message("move along normals: the surface normals cancel out, there is nothing to move");
        return;
    }
    point3_t v = {(float)(x / length * d), (float)(y / length * d), (float)(z / length * d)};
    // This becomes the undoable "move selection". That record gathers its own targets from the
    // selection when it first executes.
    selected_translate(&v);
}

// ---- texture settings of the selected objects ----

// One undoable step over the selected objects and their trees; nothing is
// recorded when no object is selected or nothing changes.
static void change_selected_objects(const char *label, UndoableObjectTextures::change_fn fn)
{
    // The object list is freed as soon as add_undoable_object_textures returns.
    listitem *objects = zv_selection_get_objects();
    add_undoable_object_textures(label, objects, std::move(fn));
    list_free(&objects);
}

static void each_selected_object(const char *label, UndoableObjectTextures::change_fn fn)
{
    // Only the repeat and offset setters check the object count here, printing to standard output.
    // Clearing and setting a texture call change_selected_objects directly and always redraw
    // afterwards.
    if (currentselection->num_objects == 0) {
        printf("No objects selected\n");
        return;
    }
    change_selected_objects(label, std::move(fn));
}

void selected_set_texture_repeats(float rx, float ry)
{
    each_selected_object("set texture repeats", [=](object_t *o) {
        // Repeats and offsets answer 1. The texture setter passes on object_texture_set's result
        // instead.
        object_set_texture_repeat(o, rx, ry);
        return 1;
    });
}

void selected_set_texture_offsets(float ox, float oy)
{
    each_selected_object("set texture offsets", [=](object_t *o) {
        object_set_texture_offset(o, ox, oy);
        return 1;
    });
}

void selected_texture_off()
{
    change_selected_objects("clear texture", [](object_t *o) {
        object_texture_clear(o);
        return 1;
    });
    redraw_all();
    selection_changed("clear texture");
}

void selected_texture_set(int index)
{
    // Valid ids run from 0 to numtextures - 1. Nothing is recorded for an id outside that range.
    if (index < 0 || index >= numtextures) {
        display_message("no texture with id %d", index);
        return;
    }
    change_selected_objects("set texture", [index](object_t *o) { return object_texture_set(o, index); });
    redraw_all();
    selection_changed("set texture");
}
