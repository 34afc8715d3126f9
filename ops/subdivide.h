// Object subdivision: the preview copy of an object with a subdivision level
// is made from one or more steps.
#pragma once

#include "core/types.h"

extern "C" {
// One subdivision step of obj as a new object outside the world tree; null
// when nothing could be made.
object_t *zv_object_subdivide(object_t *obj);
}
