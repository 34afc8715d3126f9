// The root of the model and the model-wide flags that travel with it.
#pragma once

struct object_t;

// The root object (type 999). Clearing the model and whole-model undo records
// replace it, so nothing keeps a pointer to it across commands.
extern object_t *world;

extern int objects_are_hidden;  // some object has been hidden
extern int objects_are_locked;  // some object has been locked
