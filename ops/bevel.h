// Bevel and indent: each whole selected surface replaced by a smaller copy
// set in along its corner bisectors (and, for bevel, raised along its
// normal), joined to the old rim by one quad per edge.
#pragma once

#include "core/list.h"
#include "core/types.h"
#include "ops/modify_geometry.h"

// Undo names "bevel" (indent 0) and "indent" (indent 1).
class UndoableBevel : public UndoableModifyGeometry {
public:
    explicit UndoableBevel(int indent) : indent(indent) {}
    ~UndoableBevel() override = default;
    void execute() override;

    int indent;
};

// Handlers of surface_bevel and surface_indent.
void selected_surfaces_bevel();
void selected_surfaces_indent();

// Bevels s within obj: the inner surface (answered) and the walls go to the
// head of obj's surfaces and of *added_surfaces, the inner corners' new
// vertices to the head of obj's vertices and of *added_vertices, and s
// leaves obj for the head of *removed_surfaces. removed_vertices is unused.
surface_t *surface_bevel(object_t *obj, surface_t *s, float inset, float out,
                         listitem **added_vertices, listitem **added_surfaces,
                         listitem **removed_vertices, listitem **removed_surfaces);

// One node of the ring of new corners built for one surface.
struct _vlist {
    vertex_t *vertex;
    point3_t offset;  // zero when new
    uint8_t has_offset;
    _vlist *prev, *next;
};

// A node linked behind `previous` (null: the first).
_vlist *vlistnew(_vlist *previous);
// Frees the chain from `first` (open or closed into a ring).
void vlistfree(_vlist *first);
// The distance between two vertices, in extended precision.
long double vlistdist(const vertex_t *a, const vertex_t *b);
// Closes the chain into a ring and gives every node without an offset the
// distance-weighted mean of the nearest offsets around it, moving its vertex.
// Answers 0 (moving nothing) when no node has an offset.
int vlistcalc(_vlist *first);
