// LightWave files: version 5 objects (IFF form LWOB: points, polygons and
// surfaces) and scenes (text, LWSC), which name the objects to load with
// their parents, positions and orientations. One importer serves both.
#pragma once

#include <cstdint>
#include <string>

#include "core/types.h"

extern "C" {
// The importer: a scene (a container of type 999) or an object, by the
// file's first four bytes; null with a message otherwise.
object_t *zv_import_lightwave(char *file);
// One object file, or null.
object_t *load_lightwave_object(char *file);
}
// The same; `report` false keeps the failures on standard output (the scene
// reader goes on with an empty object instead). With `why_not`, a failure
// leaves its reason there instead of showing a box.
object_t *read_lightwave_object(const char *file, bool report, std::string *why_not = nullptr);
// A scene file: the container of its objects, or null.
object_t *load_lightwave_scene(const char *file);
// Places a scene object and its children by their angles and locations.
void filter_trans(object_t *obj);

unsigned short myhtons(unsigned short v);
unsigned long myhtonl(unsigned long v);
