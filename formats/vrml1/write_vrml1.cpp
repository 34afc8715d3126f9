// Writing the model as VRML 1.0 or Inventor text. Vertex positions are
// world coordinates, so no transforms are written; material indices are
// palette indices, bound per face.
#include <cstdio>
#include <string>
#include <vector>

#include "core/filenames.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "formats/scene_export.h"
#include "formats/text_writer.h"
#include "formats/vrml1/vrml1_writer.h"
#include "formats/vrml_lists.h"

namespace {

// The normals and textures flags are read from the preferences once, when the writer is made, so
// every object of one export follows the same choice, and the same values are announced before
// writing.
struct vrml1_writer {
    text_writer &w;
    bool normals = prefs.output_vrml_normals != 0;
    bool textures = prefs.output_vrml_textures != 0;

    // Each light object becomes one PointLight at its location; intensity and colour are written
    // as fixed values.
    void lights()
    {
        w.put("\n");
        for (listitem *p = ::lights; p; p = p->next) {
            const object_t *l = static_cast<object_t *>(p->data);
            w.put("PointLight\n{\non TRUE\nintensity 1\ncolor 1 1 1\n");
            w.printf("location %g %g %g\n", l->loc.x, l->loc.y, l->loc.z);
            w.put("}\n\n");
        }
    }

    // One field of the Material node: each palette entry's value, by `get`.
    template <typename F>
    void palette_field(const char *name, F get)
    {
        // The name carries its opening bracket; with two palette entries the field comes out as
        // diffuseColor [1 0 0,0 1 0] and a newline.
        w.put(name);
        for (int i = 0; i < num_palette; i++) {
            if (i)
                w.put(",");
            get(palette[i]);
        }
        w.put("]\n");
    }

    void output_vrml_palette()
    {
        w.put("Material {\n");
        auto colour = [&](const float *c) { w.printf("%g %g %g", c[0], c[1], c[2]); };
        palette_field("diffuseColor [", [&](const material_t *m) { colour(m->rgb); });
        palette_field("ambientColor [", [&](const material_t *m) { colour(m->amb); });
        palette_field("specularColor [", [&](const material_t *m) { colour(m->spec); });
        palette_field("emissiveColor [", [&](const material_t *m) { colour(m->emis); });
        // Shininess is scaled by 1/128, so a shi of 128 is written as 1 and 64 as 0.5.
        palette_field("shininess [", [&](const material_t *m) { w.printf("%g", m->shi * 0.0078125f); });
        palette_field("transparency [", [&](const material_t *m) { w.printf("%g", m->trans); });
        // Binding per face indexed makes each materialIndex entry pick an entry of this single
        // Material node, so the surfaces' material numbers are written as palette indices
        // unchanged.
        w.put("}\nMaterialBinding {value PER_FACE_INDEXED }\n");
    }

    void coordinate_indices(const std::vector<surface_t *> &surfaces)
    {
        vrml_coordinate_indices(w, "\n    coordIndex [ ", ",\n", surfaces);
    }

    void material_indices(const std::vector<surface_t *> &surfaces)
    {
        debugf("outputing VRML materialIndex\n");
        w.put("\n    materialIndex [ ");
        // One index per surface of the list, comma-separated, e.g. 0, 3, 3.
        for (size_t i = 0; i < surfaces.size(); i++)
            w.printf(i ? ", %d" : "%d", surfaces[i]->material);
        w.put("]\n");
    }

    // `under_texture`: an enclosing Separator set a texture, which this
    // object would inherit.
    void object(object_t *obj, bool under_texture)
    {
        // The name goes into a comment line, and a URL wraps the object's Separator in a WWWAnchor
        // whose brace is closed after the Separator's.
        if (obj->name && *obj->name)
            w.printf("# Object %s\n", comment_text(obj->name));
        bool anchor = obj->url && *obj->url;
        if (anchor)
            w.printf("WWWAnchor { name \"%s\" description \"\"  map NONE\n", escape_quoted(obj->url));
        w.put("Separator {\n");
        if (obj->surfaces)
            shapes(obj, under_texture);
        // This matches the test shapes uses for writing Texture2: only an object with surfaces can
        // have written one, and its children are nested inside the same Separator, so they inherit
        // it.
        bool wrote_texture = obj->surfaces && textures && object_texture_name(obj);
        for (listitem *k = obj->kids; k; k = k->next)
            object(static_cast<object_t *>(k->data), under_texture || wrote_texture);
        w.put("}\n");
        if (anchor)
            w.put("}\n");
    }

    void shapes(object_t *obj, bool under_texture)
    {
        if (obj->vertices)
            vrml_point_list(w, "Coordinate3 { \npoint [\n", obj);
        // Each vertex gets its index here, which the coordinate index lists written below refer
        // to.
        zv_object_vertexlist_set_indexes(obj);
        const char *tex = textures ? object_texture_name(obj) : nullptr;
        if (tex)
            w.printf("Texture2 { filename \"%s\" }\n\n", escape_quoted(filename_get_file(tex)));

        vrml_surfaces split = vrml_surfaces_of(obj);
        const std::vector<surface_t *> &rpolys = split.polygons, &rlines = split.lines;
        if (!rpolys.empty()) {
            // A texture of an enclosing Separator would cover these faces.
            if (textures && !tex && under_texture)
                w.put("Texture2 { }\n");
            if (tex) {
                debugf("outputing VRML TextureCoordinate2\n");
                vrml_texture_points(w, "\nTextureCoordinate2 {\n    point [ \n", obj, rpolys);
            }
            if (normals) {
                debugf("outputing VRML Normal\n");
                vrml_normal_vectors(w, "\nNormalBinding { value PER_VERTEX_INDEXED }\n\nNormal {\n    vector [ \n",
                                    rpolys);
            }
            debugf("outputing VRML IndexedFaceSet\n");
            w.put("IndexedFaceSet {\n ");
            coordinate_indices(rpolys);
            if (normals) {
                debugf("outputing VRML normalIndex\n");
                vrml_counted_indices(w, "\n    normalIndex [ ", rpolys);
            }
            if (tex) {
                debugf("outputing VRML textureCoordIndex\n");
                vrml_counted_indices(w, "\n    textureCoordIndex [ ", rpolys);
            }
            material_indices(rpolys);
            // The closing brace at the end closes whichever set was opened last, so the face set
            // is closed here only when a line set still follows.
            if (!rlines.empty())
                w.put("}\n");
        }
        if (!rlines.empty()) {
            debugf("outputing VRML IndexedLineSe\n");
            w.put("IndexedLineSet {\n ");
            coordinate_indices(rlines);
            material_indices(rlines);
        }
        if (!rpolys.empty() || !rlines.empty())
            w.put("}\n");
    }
};

}  // namespace

int write_vrml1_or_inventor(const char *filename, object_t *world, bool inventor)
{
    // The whole scene is one outer Separator whose ShapeHints declares counter-clockwise vertex
    // order; lights and the palette come before any object so every shape below sees them.
    return write_text_export(inventor ? "Inventor" : "VRML 1", filename, [&](text_writer &w) {
        vrml1_writer out{w};
        vrml_announce(out.normals, out.textures);
        w.put(inventor ? "#Inventor V2.1 ascii\n\n" : "#VRML V1.0 ascii\n\n");
        w.put("Separator {\nShapeHints {\nvertexOrdering  COUNTERCLOCKWISE\n}\n\n");
        out.lights();
        out.output_vrml_palette();
        // The world itself is not written, only its children, each as a top-level Separator; a
        // null world gives a scene with lights and palette only.
        for (listitem *k = world ? world->kids : nullptr; k; k = k->next)
            out.object(static_cast<object_t *>(k->data), false);
        w.put("}\n");
    });
}

int write_vrml1(char *filename, object_t *world) { return write_vrml1_or_inventor(filename, world, false); }

int write_inventor(char *filename, object_t *world) { return write_vrml1_or_inventor(filename, world, true); }
