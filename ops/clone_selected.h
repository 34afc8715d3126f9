// Copies of the selected part of the model, and of the part that is not
// selected, as new object trees outside the world. Duplicate, the
// clipboard, cut away, clone_selection, saving the selection and delete are
// built on them.
#pragma once

#include "core/list.h"
#include "core/types.h"

// New top-level copies of the selected part of the model, in the order of
// their trees in the world, with their normals computed; null when nothing
// is selected. By select mode: a selected group is copied whole; an object
// tree brings the vertices and surfaces of its selected objects (the others
// only carry their copied children); the selected vertices, and the surfaces
// whose corners are all selected; the vertices of the selected surfaces with
// those surfaces. A copy keeps its source's type, data, light settings and
// surface order; a copy with neither vertices nor children is dropped,
// except a light that is copied whole or selected itself. The argument is
// not used.
listitem *clone_selected(int ignored);
// The copy of the selected part of one tree (in the current select mode), or
// null. In surface mode the vertex marks must be those of the selected
// surfaces (clone_selected sets them).
object_t *object_clone_selected_part(object_t *obj);
// The copy of the part of one tree that is not selected, or null: the
// unselected vertices with each surface's corners at them (a surface left
// without corners is not copied), the unselected surfaces with the marked
// vertices, or the unselected objects. In surface mode the caller marks the
// vertices to keep (mark_vertices_kept_by_surface_delete).
object_t *object_copy_unselected_part(object_t *obj);
// Marks, in the tree, every vertex that no selected surface uses or that an
// unselected surface uses: what deleting the selected surfaces keeps. The
// vertices' index fields are its scratch.
void mark_vertices_kept_by_surface_delete(object_t *obj);
