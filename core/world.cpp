// Storage for the root object and the model-wide hide and lock flags.
#include "core/world.h"

object_t *world = nullptr;
int objects_are_hidden = 0;
int objects_are_locked = 0;
