// Writing the model as a Massive file. Every surface, whatever its type, is
// written as a polygon shape in its object's own frame; each record ends
// with the object's frame relative to its parent.
#include <cstdio>
#include <vector>

#include "core/hooks.h"
#include "core/material.h"
#include "core/matrix.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "formats/massive/massive_writer.h"
#include "formats/scene_export.h"
#include "formats/text_writer.h"

namespace {

// Writes one surface as a shape record. The corners are held in world coordinates and are turned
// into the object's local frame here, so the placement written after the polygon is the identity
// frame. The closing " }}" is written only after the last corner, so the surface must have at
// least one corner for the polygon's braces to close.
void write_shape(text_writer &w, object_t *obj, const surface_t *s)
{
    w.put("                        { { shape :\n");
    // The shape's name is its colour as text, "#rrggbb" (index_to_string).
    char colour[16];
    // The material's colour is packed by rgb_floatv_to_long and printed as at least six hex
    // digits, zero-padded, so a packed value of 0xff gives "#0000ff".
    snprintf(colour, sizeof colour, "#%06x", rgb_floatv_to_long(scene_material(s->material)->rgb));
    w.printf("                            { { \"%s\\0\" },\n", colour);
    w.put("                              polygon:  {{ \n");
    for (listitem *c = s->corners; c; c = c->next) {
        const vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
        point3_t world_point{v->x, v->y, v->z}, p;
        object_point_global_to_local(obj, &world_point, &p);
        w.printf("                                  {%f,%f,%f}", p.x, p.y, p.z);
        w.put(c->next ? ",\n" : " }}\n");
    }
    w.put("                            },\n                             {}\n                             },\n"
          "                          { { 0,0,0 }, { { 1.0,0.0,0.0 }, { 0.0,1.0,0.0 },\n"
          "                    { 0.0,0.0,1.0 } } } }");
}

// The kept shapes are gathered first so that the separator loop knows which shape is the last one
// written. Writing straight from the surface list could not tell whether a later surface would
// still be skipped.
void shape_list_and_children(text_writer &w, object_t *obj)
{
    std::vector<const surface_t *> shapes;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        if (!skip_surface_without_corners(s))
            shapes.push_back(s);
    }
    for (size_t i = 0; i < shapes.size(); i++) {
        write_shape(w, obj, shapes[i]);
        // With three kept shapes, ",\n" follows the first two and "\n" follows the third.
        w.put(i + 1 < shapes.size() ? ",\n" : "\n");
    }
    // Each child goes through massive_write_subobject, which calls back into this function, so the
    // whole subtree is written as nested records.
    for (listitem *k = obj->kids; k; k = k->next) {
        massive_write_subobject(w, static_cast<object_t *>(k->data));
        w.put(k->next ? ",\n" : "\n");
    }
}

// Writes the frame that object_global_to_local gives for obj: the translation first, then the nine
// matrix values in three groups of three.
void frame_line(text_writer &w, object_t *obj, const char *end)
{
    float R[9];
    point3_t T;
    object_global_to_local(obj, R, &T);
    w.printf("                { { %f,%f,%f }, { {%g,%g,%g},{%g,%g,%g},{%g,%g,%g} } }", T.x, T.y, T.z, R[0], R[1], R[2],
             R[3], R[4], R[5], R[6], R[7], R[8]);
    w.put(end);
}

}  // namespace

// A top-level record has three empty text entries, then the shape block, then a fixed trailing
// block, then the frame and an empty closing block.
void massive_write_object(text_writer &w, object_t *obj)
{
    w.put("{\n    {\n    text: \n        {\n");
    for (int i = 0; i < 3; i++)
        w.put("            {\"\\0\" },\n");
    w.put("            { { 0.0, 0.0, 0.0}, { 0.0, 0.0, 0.0} }\n            },\n\n        {\n        },\n\n");
    w.put("        {\n            {\n                {\n                    noshape : null,\n                    { \n");
    shape_list_and_children(w, obj);
    w.put("                    }\n                },\n                0.2\n            }\n        },\n\n");
    w.put("        {\n            {\n                { \"normal\\0\" },\n"
          "                { 0.0, 4.0, 0.0, 0.0, uniform: null },\n"
          "                { 1.0, 4.0, 0.0, 1.0, plateau: {40.0, 0.2, 80.0} },\n"
          "                80.0,\n                20.0\n            }\n        }\n    },\n");
    frame_line(w, obj, ",\n");
    w.put("    {\n    }\n\n};\n");
}

// A nested record holds only the shape block and the frame, without the text entries or the
// trailing block of a top-level record.
void massive_write_subobject(text_writer &w, object_t *obj)
{
    w.put("            {\n                {\n                    noshape : null,\n                    { \n");
    shape_list_and_children(w, obj);
    w.put("                    }\n                },\n");
    frame_line(w, obj, "\n");
    w.put("            }\n");
}

// Only the world's children become records; the world's own surfaces are never written.
// write_text_export is given the lambda that writes the body and the message used on success.
int write_massive(char *filename, object_t *world)
{
    return write_text_export(
        "Massive", filename,
        [&](text_writer &w) {
            // A null world runs no iterations, so nothing is written inside the file.
            for (listitem *k = world ? world->kids : nullptr; k; k = k->next)
                massive_write_object(w, static_cast<object_t *>(k->data));
        },
        "written Massive file ");
}
