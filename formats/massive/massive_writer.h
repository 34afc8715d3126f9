// The Massive writer: one record per top-level object with its surfaces as
// polygon shapes named by their colour, its children as nested records and
// its frame.
#pragma once

#include "core/types.h"

class text_writer;

extern "C" {
// The registered exporter: 1 when the file was written, 0 otherwise (the
// old file is left as it was).
int write_massive(char *filename, object_t *world);
}
void massive_write_object(text_writer &w, object_t *obj);
void massive_write_subobject(text_writer &w, object_t *obj);
