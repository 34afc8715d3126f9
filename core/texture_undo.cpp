// Undo of texture changes: the texture settings of objects, kept only for
// the objects a step changed, and texture coordinates, whose records keep a
// corner and its u and v; both are written back on undo and redo.
#include "core/texture_undo.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_set>

#include "core/hooks.h"
#include "core/memory.h"
#include "core/selection.h"
#include "core/surface.h"

// ---- texture settings of objects ----

namespace {

// This takes a snapshot of the six texture settings, tagged with the object they came from.
object_texture_state state_of(object_t *o)
{
    return {o,
            o->has_texture,
            o->texture,
            o->texture_repeat_x,
            o->texture_repeat_y,
            o->texture_offset_x,
            o->texture_offset_y};
}

// Bit for bit, so that a step from -0.0 to 0.0 or from one NaN to another
// still counts as a change and comes back exactly.
bool same_settings(const object_texture_state &a, const object_texture_state &b)
{
    // The assert and the field order together make the four floats one gap-free run, so the single
    // memcmp covers repeat_x, repeat_y, offset_x and offset_y.
    static_assert(offsetof(object_texture_state, offset_y) ==
                      offsetof(object_texture_state, repeat_x) + 3 * sizeof(float),
                  "the four floats lie together");
    return a.has_texture == b.has_texture && a.texture == b.texture &&
           memcmp(&a.repeat_x, &b.repeat_x, 4 * sizeof(float)) == 0;
}

void set_settings(object_t *o, const object_texture_state &s)
{
    o->has_texture = s.has_texture;
    o->texture = s.texture;
    o->texture_repeat_x = s.repeat_x;
    o->texture_repeat_y = s.repeat_y;
    o->texture_offset_x = s.offset_x;
    o->texture_offset_y = s.offset_y;
}

// The previews are rebuilt from their objects now and then, so a step never
// keeps them: they take their object's settings, as the setters give them.
void copy_to_previews(object_t *preview, const object_texture_state &s)
{
    // This follows the chain of subdivisions and, at each preview, recurses into its children.
    for (; preview; preview = preview->subdivision) {
        set_settings(preview, s);
        for (listitem *k = preview->kids; k; k = k->next)
            copy_to_previews(static_cast<object_t *>(k->data), s);
    }
}

void write_settings(const std::vector<object_texture_state> &states)
{
    for (const object_texture_state &s : states) {
        set_settings(s.obj, s);
        // The previews start below the object, since set_settings has already written the object
        // itself.
        copy_to_previews(s.obj->subdivision, s);
    }
}

// Every object of the trees, each once, parents before their children.
std::vector<object_t *> objects_of_trees(const std::vector<object_t *> &roots)
{
    // An iterative depth-first walk. Each object's children are pushed and then reversed, so they
    // come off the stack in list order: for A with children B and C, the result is A, B and B's
    // subtree, then C. The seen set drops an object reached twice, such as a root that lies inside
    // another root.
    std::vector<object_t *> out, stack;
    std::unordered_set<object_t *> seen;
    for (object_t *root : roots) {
        stack.push_back(root);
        while (!stack.empty()) {
            object_t *o = stack.back();
            stack.pop_back();
            if (!o || !seen.insert(o).second)
                continue;
            out.push_back(o);
            size_t first = stack.size();
            for (listitem *k = o->kids; k; k = k->next)
                stack.push_back(static_cast<object_t *>(k->data));
            std::reverse(stack.begin() + (long)first, stack.end());
        }
    }
    return out;
}

}  // namespace

// The roots are copied out of the list, so the step does not depend on that list afterwards.
UndoableObjectTextures::UndoableObjectTextures(listitem *objects, change_fn fn) : change(std::move(fn))
{
    for (listitem *p = objects; p; p = p->next)
        roots.push_back(static_cast<object_t *>(p->data));
}

// found works as scratch here. If change throws part way, it still holds the snapshot of every
// object, and roll_back writes that back.
void UndoableObjectTextures::execute()
{
    std::vector<object_t *> all = objects_of_trees(roots);
    std::vector<object_texture_state> &was = found;
    was.clear();
    was.reserve(all.size());
    for (object_t *o : all)
        was.push_back(state_of(o));
    // change runs only on the roots. Any descendant it alters is caught by the comparison below.
    if (change)
        for (object_t *o : roots)
            change(o);
    // The change ran once and for all: redo writes what it left.
    change = nullptr;
    roots.clear();
    // was and all share their indices, and before and after grow together, so entry i of each
    // describes the same object. abort is reached when no object's settings changed.
    for (size_t i = 0; i < all.size(); i++) {
        object_texture_state now = state_of(all[i]);
        if (!same_settings(was[i], now)) {
            before.push_back(was[i]);
            after.push_back(now);
        }
    }
    found.clear();
    found.shrink_to_fit();
    if (before.empty())
        abort();
}

// After a finished execute, found is empty and this writes nothing.
void UndoableObjectTextures::roll_back()
{
    write_settings(found);
    before.clear();
    after.clear();
}

void UndoableObjectTextures::undo()
{
    write_settings(before);
    redraw_all();
    selection_changed("undo");
}

void UndoableObjectTextures::redo()
{
    write_settings(after);
    redraw_all();
    selection_changed("redo");
}

// done counts the roots whose change returned nonzero, not the objects changed. The lambda holds
// references to this function's locals, and execute drops it after its single run.
int add_undoable_object_textures(const char *name, listitem *objects, UndoableObjectTextures::change_fn change)
{
    if (!objects)
        return 0;
    int done = 0;
    // A null objects list returns 0 before this point, so no step is added for it.
    add_undoable(name, new UndoableObjectTextures(objects, [&done, &change](object_t *o) {
                     int r = change ? change(o) : 0;
                     done += r ? 1 : 0;
                     return r;
                 }));
    return done;
}

// ---- texture coordinates ----

static void add_coord(listitem **list, svertex_t *corner)
{
    // A svertex_t is reused as the record: vertex holds the corner itself and u and v hold the
    // saved coordinates. If linking the record in throws, it is freed before the exception goes
    // on.
    svertex_t *record = static_cast<svertex_t *>(myalloc(sizeof(svertex_t)));
    record->vertex = reinterpret_cast<vertex_t *>(corner);
    record->u = corner->u;
    record->v = corner->v;
    record->normal = {0, 0, 0};
    try {
        list_add_item_head(list, record);
    } catch (...) {
        myfree(record);
        throw;
    }
}

static void free_coords(listitem **list)
{
    // The records are freed first, then the list cells.
    for (listitem *p = *list; p; p = p->next)
        myfree(p->data);
    list_free(list);
}

static void write_back(listitem *coords)
{
    for (listitem *p = coords; p; p = p->next) {
        svertex_t *record = static_cast<svertex_t *>(p->data);
        // This turns vertex back into the corner that add_coord stored in it.
        svertex_t *corner = reinterpret_cast<svertex_t *>(record->vertex);
        corner->u = record->u;
        corner->v = record->v;
    }
}

// The old coordinates are read at construction. The step therefore has to be made before the
// coordinates change, and execute does nothing.
UndoableChangeTextureCoords::UndoableChangeTextureCoords(listitem *surface_list, listitem *corner_list)
{
    try {
        surfaces = list_clone(surface_list);
        corners = list_clone(corner_list);
        old_coords = take_coords();
    } catch (...) {
        list_free(&surfaces);
        list_free(&corners);
        throw;
    }
}

UndoableChangeTextureCoords::~UndoableChangeTextureCoords()
{
    free_coords(&old_coords);
    free_coords(&new_coords);
    list_free(&surfaces);
    list_free(&corners);
}

// This takes the corners of each surface, then the corners listed alone. A corner in both is
// recorded twice with the same values, which write_back sets harmlessly.
listitem *UndoableChangeTextureCoords::take_coords() const
{
    listitem *coords = nullptr;
    try {
        for (listitem *p = surfaces; p; p = p->next)
            for (listitem *c = static_cast<surface_t *>(p->data)->corners; c; c = c->next)
                add_coord(&coords, static_cast<svertex_t *>(c->data));
        for (listitem *c = corners; c; c = c->next)
            add_coord(&coords, static_cast<svertex_t *>(c->data));
    } catch (...) {
        free_coords(&coords);
        throw;
    }
    return coords;
}

void UndoableChangeTextureCoords::execute() {}

void UndoableChangeTextureCoords::undo()
{
    // The new coordinates are taken at the first undo, so redo restores the values present at that
    // moment.
    if (!new_coords)
        new_coords = take_coords();
    write_back(old_coords);
    redraw_all();
}

void UndoableChangeTextureCoords::redo()
{
    write_back(new_coords);
    redraw_all();
}

void add_undo_texture_coords(const char *name, listitem *surfaces, listitem *corners)
{
    add_undoable(name, new UndoableChangeTextureCoords(surfaces, corners));
}
