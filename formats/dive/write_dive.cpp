// Writing the model as a DIVE file. Positions are in each object's own
// frame; the frame itself is written relative to the parent, and children
// sit inside their parent's record, each introduced by "subs".
#include <cstdio>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/lights.h"
#include "core/matrix.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/version.h"
#include "formats/dive/dive_writer.h"
#include "formats/scene_export.h"
#include "formats/text_writer.h"

namespace {

// Writes records through the shared text_writer, which must outlive it; write_dive calls lights()
// before any object so lights sit at the top of the file.
struct dive_writer {
    text_writer &w;

    // Each entry of the global lights list becomes a top-level record holding only its loc as
    // translation and a white point light; no rotation or parent frame is applied.
    void lights()
    {
        w.put("\n");
        for (listitem *p = ::lights; p; p = p->next) {
            const object_t *l = static_cast<object_t *>(p->data);
            w.put("object\n{\n");
            w.printf("translation v %g %g %g\n", l->loc.x, l->loc.y, l->loc.z);
            w.put("light\n  {\n  PLIGHT\n  color 1 1 1\n  }\n}\n\n");
        }
    }

    // Vertices are stored in world coordinates and are turned into obj's frame here. The line is
    // left open so that a normal and a texture pair can follow on it.
    void local_point(object_t *obj, const vertex_t *v)
    {
        point3_t world_point{v->x, v->y, v->z}, p;
        object_point_global_to_local(obj, &world_point, &p);
        w.printf("        v %g %g %g", p.x, p.y, p.z);
    }

    // Writes one view for all polygons of material k. N_M_POLY needs the polygon count and the
    // total corner count up front, so the corners are summed first: two triangles and a quad give
    // N_M_POLY 3 10.
    void polygon_view(object_t *obj, int k, const std::vector<surface_t *> &polys, const std::string &format,
                      bool smooth, bool textured)
    {
        // With a zero translation only the rotation applies, since a normal is a direction.
        static const point3_t origin{0, 0, 0};
        long corners = 0;
        for (const surface_t *s : polys)
            corners += s->numvert;
        w.printf("    view \n        {\n        material_index %d\n", k);
        w.printf("\n        N_M_POLY %d %d %s\n", polys.size(), corners, format);
        for (const surface_t *s : polys) {
            w.printf("\n        N_POLY %d\n", s->numvert);
            for (listitem *c = s->corners; c; c = c->next) {
                const svertex_t *sv = static_cast<svertex_t *>(c->data);
                local_point(obj, sv->vertex);
                if (smooth) {
                    // Normals turn into the object's frame with its points.
                    point3_t n;
                    point_transform_global_to_local(&n, obj->rot, &origin, &sv->normal);
                    w.printf("  n %g %g %g", n.x, n.y, n.z);
                }
                if (textured) {
                    texcoord t = displayed_texcoord(obj, sv, true);
                    w.printf("  t %g %g", t.u, t.v);
                }
                w.put("\n");
            }
        }
        w.put("        }\n");
    }

    // Writes one corner of a line in obj's frame, with its texture pair when the object has a
    // texture.
    void line_corner(object_t *obj, const svertex_t *sv, bool textured)
    {
        local_point(obj, sv->vertex);
        if (textured) {
            texcoord t = displayed_texcoord(obj, sv, false);
            w.printf("  t %g %g\n", t.u, t.v);
        }
        w.put("\n");
    }

    // Unlike polygons, each line surface gets a view of its own. A closed line repeats its first
    // corner at the end, so a closed square of 4 corners gives N_LINE 5.
    void line_view(object_t *obj, int k, const surface_t *s, bool textured)
    {
        bool closed = surface_get_type(s) == SURFACE_CLOSED_LINE;
        w.printf("    view \n        {\n        material_index %d\n", k);
        w.printf("\n\n        N_LINE %d\n", s->numvert + (closed ? 1 : 0));
        for (listitem *c = s->corners; c; c = c->next)
            line_corner(obj, static_cast<svertex_t *>(c->data), textured);
        if (closed)
            line_corner(obj, static_cast<svertex_t *>(s->corners->data), textured);
        w.put("    }\n");
    }

    // `nested`: the record sits inside its parent's and begins with "subs".
    // A light has no record here (it is written at the top), but its
    // children take its place.
    void object(object_t *obj, bool nested)
    {
        // The children get the same nested flag as the light, so they stand where its record would
        // have been.
        if (obj->type == OBJECT_LIGHT) {
            for (listitem *k = obj->kids; k; k = k->next)
                object(static_cast<object_t *>(k->data), nested);
            return;
        }
        if (nested)
            w.put("subs ");
        float R[9];
        point3_t T;
        // R receives the nine rotation entries and T the translation of the frame relative to the
        // parent; R is written in index order as three vectors.
        object_global_to_local(obj, R, &T);
        // groups[k] holds the surfaces of materials[k], and k, the position in this list rather
        // than the palette number, is what material_index refers to.
        std::vector<int> materials = materials_in_order(obj);
        std::vector<std::vector<surface_t *>> groups = surfaces_by_material(obj, materials);

        w.printf("object\n{\n    name \"%s\"\n", escape_quoted(obj->name ? obj->name : ""));
        w.printf("    translation v %g %g %g\n", T.x, T.y, T.z);
        w.printf("    rotation v %g %g %g  v %g %g %g  v %g %g %g\n", R[0], R[1], R[2], R[3], R[4], R[5], R[6], R[7],
                 R[8]);
        // The object's data text is copied into the record as it is.
        if (obj->data && *obj->data)
            w.printf("\n%s\n", obj->data);
        if (obj->url && *obj->url)
            w.printf("\ngateway \"%s\" v 0 0 0\n", escape_quoted(obj->url));
        w.put("    nobackface on\n");
        const char *tex = object_texture_name(obj);
        if (tex)
            w.printf("    texture \"%s\"\n", escape_quoted(tex));
        bool smooth = object_has_smooth_surface(obj);
        w.put(smooth ? "    gouraud on\n" : "    gouraud off\n");
        // The declared per-vertex fields follow the texture and shading: textured and smooth gives
        // (0+T_PER_VERTEX+N_PER_VERTEX), neither gives (0).
        std::string format = std::string("(0") + (tex ? "+T_PER_VERTEX" : "") + (smooth ? "+N_PER_VERTEX" : "") + ")";

        // Material records are written in the order of materials, so the k-th record is the one
        // that material_index k names.
        for (int m : materials) {
            const material_t *mat = scene_material(m);
            // Shininess is divided by 128 for spec_power: a shi of 64 is written as 0.5.
            w.printf("    material { ambient %g %g %g  diffuse %g %g %g  emission %g %g %g  specular %g %g %g  "
                     "spec_power %g ",
                     mat->amb[0], mat->amb[1], mat->amb[2], mat->rgb[0], mat->rgb[1], mat->rgb[2], mat->emis[0],
                     mat->emis[1], mat->emis[2], mat->spec[0], mat->spec[1], mat->spec[2], mat->shi / 128);
            // Transparency is written only above 1e-7, so an opaque material has no transparency
            // entry.
            if (mat->trans > 1e-7f)
                w.printf("transparency %f }\n", mat->trans);
            else
                w.put("}\n");
        }
        // Surfaces that skip_surface_without_corners rejects are dropped. Polygons of a group
        // share one view, and each line follows in a view of its own.
        for (size_t k = 0; k < groups.size(); k++) {
            std::vector<surface_t *> polys, lines;
            for (surface_t *s : groups[k]) {
                if (skip_surface_without_corners(s))
                    continue;
                (surface_get_type(s) == SURFACE_POLYGON ? polys : lines).push_back(s);
            }
            if (!polys.empty())
                polygon_view(obj, (int)k, polys, format, smooth, tex != nullptr);
            for (const surface_t *s : lines)
                line_view(obj, (int)k, s, tex != nullptr);
        }
        // Children are written inside this record, before its closing brace.
        for (listitem *k = obj->kids; k; k = k->next)
            object(static_cast<object_t *>(k->data), true);
        w.put("}\n");
    }
};

}  // namespace

// Only the top-level children of world start records, unnested. A null world gives just the header
// and the lights.
int write_dive(char *filename, object_t *world)
{
    return write_text_export("Dive", filename, [&](text_writer &w) {
        dive_writer out{w};
        w.printf("/* Dive file generated by %s*/\n#include \"dive.vh\"\n\n", get_version_string());
        out.lights();
        for (listitem *k = world ? world->kids : nullptr; k; k = k->next)
            out.object(static_cast<object_t *>(k->data), false);
    });
}
