// A plug-in reader for the import tests: a ".colours" file holds a count,
// and the reader makes one object of that many triangles in a row, each in a
// colour of its own that it appends to the palette. Like a careless
// plug-in, it keeps whatever index the palette answers, -1 included, and
// answers its object all the same.
#include <cstdio>

#include "core/material.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/surface.h"
#include "shell/registry.h"

namespace {

object_t *import_colours(char *filename)
{
    FILE *in = fopen(filename, "r");
    if (!in)
        return nullptr;
    long count = 0;
    bool read = fscanf(in, "%ld", &count) == 1;
    fclose(in);
    if (!read || count < 1 || count > 100000)
        return nullptr;
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "colours");
    for (long i = 0; i < count; i++) {
        point3_t corners[3] = {{(float)i, 0, 0}, {(float)i + 1, 0, 0}, {(float)i, 1, 0}};
        vertex_t *v[3];
        for (int k = 0; k < 3; k++)
            v[k] = object_add_new_vertex(obj, &corners[k]);
        surface_t *s = zv_object_add_triangle(obj, v[0], v[1], v[2]);
        material_t *m = new_material_rgb(0x100000 + (int)i);
        int index = zv_palette_append_material(m);
        if (index < 0)
            material_free(m);
        s->material = (uint16_t)index;
    }
    object_calc_normals_force(obj);
    return obj;
}

}  // namespace

extern "C" {

int ZORVPluginInit(void *)
{
    return zv_register_file_importer("COLOURS", ".colours", "Colours", import_colours, "test reader") ? 1 : -1;
}

void ZORVPluginExit(void) {}
}
