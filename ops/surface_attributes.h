// Operations on the whole selected surfaces that change their attributes
// rather than their topology: material, shading, sides and type, corner
// order and facing, removing them while their vertices stay, moving them
// along their common normal and their total area; and the texture settings
// of the selected objects.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/types.h"
#include "core/undo.h"
#include "ops/modify_geometry.h"

// ---- the attribute setters ----

// One attribute set to one value on a list of surfaces, taken when the
// record is built; execute keeps each surface's earlier value, undo gives
// them back pairwise and redo sets the value again.
class UndoableSurfacesSetAttribute : public Undoable {
public:
    UndoableSurfacesSetAttribute(int value);
    ~UndoableSurfacesSetAttribute() override;
    void execute() override;
    void undo() override;
    void redo() override;
    // Out of memory while the previews follow: the surfaces set so far get
    // their values back.
    bool rolls_back() const override { return true; }
    void roll_back() override;

    listitem *surfaces = nullptr;  // surface_t; the record's own cells
    std::vector<int> old_values;   // in the order of surfaces; empty until execute
    int new_value;

protected:
    virtual int get(const surface_t *s) const = 0;
    virtual void set(surface_t *s, int value) const = 0;
    // The messages; a null text is not shown. The undo message after the
    // change takes the number of surfaces.
    virtual const char *executing() const = 0;
    virtual const char *executed() const = 0;  // takes the number of surfaces
    virtual const char *undoing() const = 0;
    virtual const char *undone() const = 0;

private:
    // The values kept by execute back on their surfaces; answers how many.
    int put_back_old_values();
    void refresh();
};

class UndoableSurfacesSetCol : public UndoableSurfacesSetAttribute {
public:
    using UndoableSurfacesSetAttribute::UndoableSurfacesSetAttribute;

protected:
    int get(const surface_t *s) const override;
    void set(surface_t *s, int value) const override;
    const char *executing() const override { return "setting material on surfaces..."; }
    const char *executed() const override { return "col set on surfaces: %d"; }
    const char *undoing() const override { return "restoring surface materials"; }
    const char *undone() const override { return "col set on surfaces: %d"; }
};

class UndoableSurfacesSetShading : public UndoableSurfacesSetAttribute {
public:
    using UndoableSurfacesSetAttribute::UndoableSurfacesSetAttribute;

protected:
    int get(const surface_t *s) const override;
    void set(surface_t *s, int value) const override;
    const char *executing() const override { return "setting shading on surfaces..."; }
    const char *executed() const override { return "new shading set on surfaces: %d"; }
    const char *undoing() const override { return "restoring surface shading"; }
    const char *undone() const override { return "shading set on surfaces: %d"; }
};

class UndoableSurfacesSetTwoSided : public UndoableSurfacesSetAttribute {
public:
    using UndoableSurfacesSetAttribute::UndoableSurfacesSetAttribute;

protected:
    int get(const surface_t *s) const override;
    void set(surface_t *s, int value) const override;
    const char *executing() const override { return "setting sides on surfaces..."; }
    const char *executed() const override { return "new sides set on surfaces: %d"; }
    const char *undoing() const override { return "restoring surface sides"; }
    const char *undone() const override { return nullptr; }
};

class UndoableSurfacesSetType : public UndoableSurfacesSetAttribute {
public:
    using UndoableSurfacesSetAttribute::UndoableSurfacesSetAttribute;

protected:
    int get(const surface_t *s) const override;
    void set(surface_t *s, int value) const override;
    const char *executing() const override { return nullptr; }
    const char *executed() const override { return "new type set on surfaces: %d"; }
    const char *undoing() const override { return "restoring surface types"; }
    const char *undone() const override { return "type set on surfaces: %d"; }
};

// ---- corner order and facing ----

// Both take the whole selected surfaces when they first execute (refusing
// when there are none) and work on that same list on undo and redo.
// Each change of the corner lists moves cells and allocates nothing; what
// can run out of memory after it (the normals) is taken back by undoing
// the change.
class UndoableSurfaceList : public Undoable {
public:
    ~UndoableSurfaceList() override;
    bool rolls_back() const override { return true; }
    void roll_back() override;

    listitem *surfaces = nullptr;  // surface_t; the record's own cells

protected:
    // Takes the whole selected surfaces; 0 (with the message) when none.
    int capture(const char *refusal);
    // `change` on every surface, then their normals; `inverse` undoes
    // `change` should the normals run out of memory.
    void apply(void (*change)(surface_t *), void (*inverse)(surface_t *));

private:
    void (*applied_inverse)(surface_t *) = nullptr;  // while the normals follow
};

// The first corner of each surface moves to the end; undo moves the last to
// the front.
class UndoableChangeVertexOrder : public UndoableSurfaceList {
public:
    void execute() override;
    void undo() override;
    void redo() override;

private:
    void run(void (*change)(surface_t *), void (*inverse)(surface_t *));
};

// The corner order of each surface is reversed; undo and redo reverse again.
class UndoableFlipNormals : public UndoableSurfaceList {
public:
    void execute() override;
    void undo() override;
    void redo() override;

private:
    void run();
};

// The surfaces of removed_surfaces (filled by the handler) are taken out of
// their objects; their vertices stay.
class UndoableRemoveSurfaces : public UndoableModifyGeometry {
public:
    void execute() override;
};

// ---- command handlers ----

// set_col, surface_set_shaded, surface_set_twosided and set_surface_type: the
// whole selected surfaces get the value. set_col refuses an index outside
// the palette and set_surface_type a type outside 0..2.
void selected_set_surface_col_index(int index);
void selected_set_surface_shading(int on);
void selected_set_surface_twosided(int on);
void selected_set_surface_type(int type);
// surface_change_vertex_order and surface_flip_normals.
void selected_surface_change_vertex_order();
void selected_flip_surface_normals();
// removesurface.
void selected_remove_surfaces();
// calc_surface_area: the total area of the whole selected surfaces, in a dialog.
void selected_calc_area();
// The whole selected surfaces moved by d along the normalised sum of their
// normals, as the undoable "move selection".
void selected_move_surfaces_forward(float d);

// The texture settings of the selected objects and their descendants, each
// call one undo step ("set texture repeats", "set texture offsets", "clear
// texture", "set texture") that keeps only the objects it changed; with no
// object selected nothing is recorded.
// set_texture_repeats, set_texture_offsets.
void selected_set_texture_repeats(float rx, float ry);
void selected_set_texture_offsets(float ox, float oy);
// set_no_texture and selected_texture_off; set_texture and texture_set.
void selected_texture_off();
void selected_texture_set(int index);
