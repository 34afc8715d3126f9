// The VRML 1.0 importer: turns the parsed node tree into model objects.
// Separators and grouping nodes become objects, face and line sets their
// surfaces, Material nodes palette materials, Sphere, Cylinder and Cube
// generated geometry, and transformations move their Separator's object.
#pragma once

#include "core/types.h"
#include "formats/vrml1/wrl_parse.h"

extern "C" {
// A container of type 999 holding the file's objects, or null.
object_t *zv_import_vrml(char *file);
}

// Builds one node into parent; material_offset is added to each material
// index of a face set.
void wrl_build_node(wrl_node *node, object_t *parent, int material_offset);
// Moves every transformation that follows a shape, with the nodes after it,
// into a new Separator, so that it cannot reach that shape. False (after a
// message) when the result would nest deeper than WRL_MAX_DEPTH.
bool wrl_objectify(wrl_node *node);
// The palette index that Sphere, Cylinder and Cube geometry takes: the last
// Material of the import, 1 before any.
int wrl_get_current_material();
