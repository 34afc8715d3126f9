// The lists that the VRML 1.0 and 2.0 writers share. Both write an object's
// vertices as one list of points and its surfaces as indices into it, with
// normals and texture coordinates given per corner; only the node and field
// names around the lists differ, and each writer passes its own.
#pragma once

#include <vector>

#include "core/types.h"
#include "formats/text_writer.h"

// The line on standard output that starts a file: whether it has normals
// and texture coordinates.
void vrml_announce(bool normals, bool textures);

// An object's polygons and its lines, each in the reverse of surface-list
// order (the order the files list them in); surfaces without corners are
// left out, with a line on standard output each.
struct vrml_surfaces {
    std::vector<surface_t *> polygons, lines;
};
vrml_surfaces vrml_surfaces_of(const object_t *obj);

// `header`, the object's vertex positions one a line, and the closing
// brackets.
void vrml_point_list(text_writer &w, const char *header, const object_t *obj);
// `field`, then each surface's corners as indices into the point list (its
// vertices' index fields, set by the caller), a closed line back to its
// first corner, each surface ended by -1 and followed by `between` if more
// follow; then the closing bracket.
void vrml_coordinate_indices(text_writer &w, const char *field, const char *between,
                             const std::vector<surface_t *> &surfaces);
// `field`, then every corner of every polygon numbered in order, each
// polygon ended by -1; for normalIndex and texture coordinate indices, whose
// lists hold one entry a corner.
void vrml_counted_indices(text_writer &w, const char *field, const std::vector<surface_t *> &polys);
// `header`, then each corner's normal: its vertex normal on a smooth
// polygon, the polygon's own on a flat one. Answers how many it wrote.
int vrml_normal_vectors(text_writer &w, const char *header, const std::vector<surface_t *> &polys);
// `header`, then each corner's texture coordinate: scaled by the texture
// repeat of `repeat_of`, or as stored when it is null.
void vrml_texture_points(text_writer &w, const char *header, const object_t *repeat_of,
                         const std::vector<surface_t *> &polys);
