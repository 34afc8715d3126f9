// The point, index, normal and texture coordinate lists of the VRML writers.
#include "formats/vrml_lists.h"

#include <cstdio>

#include "core/surface.h"
#include "formats/scene_export.h"

void vrml_announce(bool normals, bool textures)
{
    printf("Generating VRML ");
    printf("(%s, %s)\n", normals ? "with normals" : "no normals",
           textures ? "with texture support" : "no texture support");
}

vrml_surfaces vrml_surfaces_of(const object_t *obj)
{
    vrml_surfaces out;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        // Surfaces with no corners are skipped, so the index writers below can always read the
        // first corner of a closed line.
        if (skip_surface_without_corners(s))
            continue;
        (surface_get_type(s) == SURFACE_POLYGON ? out.polygons : out.lines).push_back(s);
    }
    // The loop collects surfaces in list order. Rebuilding each vector from its reverse iterators
    // and swapping gives the reversed order that the files use.
    std::vector<surface_t *>(out.polygons.rbegin(), out.polygons.rend()).swap(out.polygons);
    std::vector<surface_t *>(out.lines.rbegin(), out.lines.rend()).swap(out.lines);
    return out;
}

void vrml_point_list(text_writer &w, const char *header, const object_t *obj)
{
    w.put(header);
    for (listitem *p = obj->vertices; p; p = p->next) {
        const vertex_t *v = static_cast<vertex_t *>(p->data);
        // Only the last vertex goes without a trailing comma and newline, so three vertices print
        // "a,\nb,\nc" before the closing brackets.
        w.printf(p->next ? "%g %g %g,\n" : "%g %g %g", v->x, v->y, v->z);
    }
    w.put("]\n}\n");
}

void vrml_coordinate_indices(text_writer &w, const char *field, const char *between,
                             const std::vector<surface_t *> &surfaces)
{
    w.put(field);
    for (size_t i = 0; i < surfaces.size(); i++) {
        surface_t *s = surfaces[i];
        if (i)
            w.put(between);
        for (listitem *c = s->corners; c; c = c->next)
            w.printf("%d, ", static_cast<svertex_t *>(c->data)->vertex->index);
        // A closed line repeats its first corner's index, so corners 4, 5, 6 print "4, 5, 6, 4,
        // -1".
        if (surface_get_type(s) == SURFACE_CLOSED_LINE)
            w.printf("%d, ", static_cast<svertex_t *>(s->corners->data)->vertex->index);
        w.put("-1");
    }
    w.put("]");
}

void vrml_counted_indices(text_writer &w, const char *field, const std::vector<surface_t *> &polys)
{
    w.put(field);
    int counter = 0;
    for (size_t i = 0; i < polys.size(); i++) {
        if (i)
            w.put(",\n");
        // Counts come from numvert, while the normal and texture lists walk the corners, so their
        // entries line up only when the two agree.
        for (int k = 0; k < polys[i]->numvert; k++)
            w.printf("%d, ", counter++);
        w.put("-1");
    }
    w.put("]\n");
}

int vrml_normal_vectors(text_writer &w, const char *header, const std::vector<surface_t *> &polys)
{
    w.put(header);
    int count = 0;
    for (size_t i = 0; i < polys.size(); i++) {
        surface_t *s = polys[i];
        bool smooth = surface_get_shading(s);
        if (i)
            w.put(",\n");
        for (listitem *c = s->corners; c; c = c->next, count++) {
            // A smooth polygon takes each corner's vertex normal; a flat one repeats the surface
            // normal at every corner.
            const point3_t &n = smooth ? static_cast<svertex_t *>(c->data)->normal : s->normal;
            w.printf("%g %g %g", n.x, n.y, n.z);
            if (c->next)
                w.put(", ");
        }
    }
    w.put("\n]\n}\n");
    return count;
}

void vrml_texture_points(text_writer &w, const char *header, const object_t *repeat_of,
                         const std::vector<surface_t *> &polys)
{
    w.put(header);
    for (size_t i = 0; i < polys.size(); i++) {
        for (listitem *c = polys[i]->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            // With no repeat_of object, the stored u and v are written unscaled.
            texcoord t = repeat_of ? displayed_texcoord(repeat_of, sv, false) : texcoord{sv->u, sv->v};
            w.printf("%g %g", t.u, t.v);
            // Every point but the last one of the last polygon gets a comma, and each polygon's
            // run ends with a newline.
            if (c->next || i + 1 < polys.size())
                w.put(", ");
            if (!c->next)
                w.put("\n");
        }
    }
    w.put("\n]\n}\n");
}
