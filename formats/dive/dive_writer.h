// The DIVE writer: a virtual-world description of nested object records,
// each with its frame, its materials and its geometry grouped per material
// into polygon and line views; lights as PLIGHT records at the top.
#pragma once

#include "core/types.h"

extern "C" {
// The registered exporter: 1 when the file was written, 0 otherwise (the
// old file is left as it was).
int write_dive(char *filename, object_t *world);
}
