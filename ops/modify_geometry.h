// The shared undo record of the geometry edits: a subclass's execute adds and
// takes out vertices and surfaces and rewrites corner lists, recording what it
// did; undo and redo put that back, and the record frees whatever geometry is
// out of the model when it goes.
#pragma once

#include <vector>

#include "core/list.h"
#include "core/selection.h"
#include "core/types.h"
#include "core/undo.h"

// A corner list that is not in the model: before the first undo the list the
// surface had before the edit; every undo and redo exchanges it with the
// surface's current list.
struct svlist_backup {
    surface_t *surface;
    listitem *corners;  // svertex_t; owned
};

// What a subclass's execute must do:
//  1. test its preconditions first; to refuse, show why, abort() and return
//     with the model and the four lists untouched;
//  2. record_selection() before changing the selection or the geometry;
//  3. backup_svlists() (once per surface) before rewriting the corner list of
//     a surface that stays in the model;
//  4. put what it creates into its object and append it to added_vertices or
//     added_surfaces; take what it deletes out of its object (never freeing
//     it) and append it to removed_vertices or removed_surfaces;
//  5. leave behind the selection it wants: redo restores it.
// Steps 3 and 4 hold at every allocation (a backup before its rewrite, an
// item made put in added_vertices or added_surfaces before it joins the
// model), so that an edit that runs out of memory partway can be taken back
// without leaving anything behind.
// Positions, texture coordinates and attributes changed in place are not
// restored, so an edit changes them only on geometry it created or on corner
// lists it backed up.
class UndoableModifyGeometry : public Undoable {
public:
    UndoableModifyGeometry() = default;
    ~UndoableModifyGeometry() override;
    void undo() override;
    void redo() override;
    // Out of memory partway through execute, once the objects' lists are
    // back: the backed-up corner lists go back, the selection is the one
    // recorded, and what was made is the record's to free.
    bool rolls_back() const override { return true; }
    void roll_back() override;

    void record_selection();
    // One backup per surface of the list, each with a copy of its corners.
    void backup_svlists(listitem *surfaces);
    void swap_svlists();
    void free_svlists();

    // Ownership follows `done`: while it is 1 the added items belong to their
    // objects and the removed ones to the record; while it is 0 the other way
    // round. A vertex or surface out of its object keeps its owner pointer,
    // which is how undo and redo find where it goes back. The cells of the
    // four lists are always the record's.
    listitem *added_vertices = nullptr;
    listitem *added_surfaces = nullptr;
    listitem *removed_vertices = nullptr;
    listitem *removed_surfaces = nullptr;
    ZVSelection *selection_before = nullptr;
    ZVSelection *selection_after = nullptr;  // taken by undo
    int done = 1;
    listitem *svlist_backups = nullptr;  // svlist_backup

protected:
    // The normals of the objects whose surfaces came, went or changed
    // corners (the four lists and the backups as they stand), as a whole
    // refresh of each would leave them; at those surfaces alone where they
    // touch few of an object's vertices. added_in: the added surfaces are in
    // the model and the removed ones out (after execute and redo), else the
    // other way round. Nothing with normals refreshed after changes turned
    // off.
    void refresh_normals(bool added_in = true);

private:
    // box_known: the selection's restore found the box already.
    void refresh_views(bool box_known);
};

// The look of a surface an edit replaces (material, normal, type, shading,
// two-sidedness) for a surface it builds: without the selected and mark
// bits, so the new surface is selected only where the edit selects it.
void surface_copy_look(const surface_t *src, surface_t *dst);

// The corners of a surface in ring order, for edits that index them.
std::vector<svertex_t *> surface_corner_array(const surface_t *s);

// Takes the surfaces out of their objects in one sweep per object; selected
// surfaces leave the selection first, so the counts keep describing what is
// in the model.
void surfacelist_remove_unselect(listitem *surfaces);
