// Vertices whose coordinates are not finite numbers (NaN or infinite), which
// a file may bring: the model keeps them as the file has them, and the
// surfaces that use them have no area and cannot be triangulated. A load
// says so once.
#pragma once

#include <cstddef>
#include <string>

#include "core/types.h"

// Of the tree: the object and every descendant.
size_t count_non_finite_vertices(const object_t *tree);
// The user's note about a loaded file's tree, or "" when every coordinate
// is finite.
std::string non_finite_vertices_note(const char *file, const object_t *tree);
