// The undo records of textures: the texture settings of objects (which
// texture they show, its repeats and offsets), and texture coordinates, which
// the mapping commands and the texture-coordinate editor record before they
// change them.
#pragma once

#include <functional>
#include <vector>

#include "core/list.h"
#include "core/types.h"
#include "core/undo.h"

// The texture settings of one object as a step found them.
struct object_texture_state {
    object_t *obj;
    int has_texture;
    int texture;
    float repeat_x, repeat_y;
    float offset_x, offset_y;
};

// One change of the texture settings of some objects. execute reads the
// settings of every object of the given trees (the objects and all their
// descendants), runs the change on each given object, and keeps the before
// and after settings of the objects whose settings it changed, and of those
// only, so a step that touches a few objects of a big model stays small.
// Undo and redo write the kept settings back, the subdivision previews
// following their objects. A step that changes nothing aborts and is not
// recorded.
class UndoableObjectTextures : public Undoable {
public:
    // Answers 1 when it set something on obj; only execute calls it.
    using change_fn = std::function<int(object_t *)>;

    // The list is copied; an object given twice, or inside another's tree,
    // is read once.
    UndoableObjectTextures(listitem *objects, change_fn change);
    void execute() override;
    void undo() override;
    void redo() override;
    // Out of memory partway, every object of the trees gets back the
    // settings the execution found.
    bool rolls_back() const override { return true; }
    void roll_back() override;

    std::vector<object_texture_state> before, after;  // pairwise, same objects

private:
    std::vector<object_texture_state> found;  // every object of the trees, while executing
    std::vector<object_t *> roots;
    change_fn change;
};

// Runs `change` on each listed object as one undoable step named `name`;
// answers how many of the objects it answered 1 for. Nothing is recorded
// when the list is empty or nothing changed.
int add_undoable_object_textures(const char *name, listitem *objects, UndoableObjectTextures::change_fn change);

// Texture coordinates: the record takes the changed ones at its first undo.
class UndoableChangeTextureCoords : public Undoable {
public:
    // The corners of every surface of `surfaces`, then each corner of
    // `corners` (svertex_t); either list may be null. The lists are copied.
    UndoableChangeTextureCoords(listitem *surfaces, listitem *corners);
    ~UndoableChangeTextureCoords() override;
    void execute() override;
    void undo() override;
    void redo() override;

protected:
    listitem *old_coords = nullptr;  // svertex_t records: vertex = the corner, u and v
    listitem *surfaces = nullptr;
    listitem *corners = nullptr;
    listitem *new_coords = nullptr;  // taken at the first undo

    listitem *take_coords() const;
};

// Records the coordinates of the corners for undo under `name`; the caller
// changes them afterwards.
void add_undo_texture_coords(const char *name, listitem *surfaces, listitem *corners);
