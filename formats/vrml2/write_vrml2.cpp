// Writing the model as VRML 2.0 text: each object becomes a Shape for its
// lines and one for its polygons, each with its own copy of the object's
// coordinates; positions are world coordinates.
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>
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
#include "formats/vrml2/vrml2_writer.h"
#include "formats/vrml_lists.h"

namespace {

const int NO_MATERIAL = -1;

// Words a PROTO may not be named: the file's keywords and the node types
// every reader knows.
const std::unordered_set<std::string> &taken_words()
{
    static const std::unordered_set<std::string> words = {
        "DEF", "EXTERNPROTO", "FALSE", "IS", "NULL", "PROTO", "ROUTE", "TO", "TRUE", "USE", "eventIn",
        "eventOut", "exposedField", "field", "Anchor", "Appearance", "AudioClip", "Background", "Billboard",
        "Box", "Collision", "Color", "ColorInterpolator", "Cone", "Coordinate", "CoordinateInterpolator",
        "Cylinder", "CylinderSensor", "DirectionalLight", "ElevationGrid", "Extrusion", "Fog", "FontStyle",
        "Group", "ImageTexture", "IndexedFaceSet", "IndexedLineSet", "Inline", "LOD", "Material",
        "MovieTexture", "NavigationInfo", "Normal", "NormalInterpolator", "OrientationInterpolator",
        "PixelTexture", "PlaneSensor", "PointLight", "PointSet", "PositionInterpolator", "ProximitySensor",
        "ScalarInterpolator", "Script", "Shape", "Sound", "Sphere", "SphereSensor", "SpotLight", "Switch",
        "Text", "TextureCoordinate", "TextureTransform", "TimeSensor", "TouchSensor", "Transform",
        "Viewpoint", "VisibilitySensor", "WorldInfo"};
    return words;
}

// A name as a VRML identifier.
std::string vrml2_identifier(const char *name)
{
    // Every pass of the loop pushes at least one character, so `id.empty()` is true only for the
    // first character of the name; a null or empty name yields the fallback "Object". Example: "3d
    // box" gives "_3d_box", and "+x" gives "_x".
    std::string id;
    for (const char *p = name ? name : ""; *p; p++) {
        unsigned char c = (unsigned char)*p;
        bool bad = c <= 0x20 || c == 0x7f || c == '"' || c == '#' || c == '\'' || c == ',' || c == '.' ||
                   c == '[' || c == ']' || c == '\\' || c == '{' || c == '}';
        // '+' and '-' may follow the first character, not start a name.
        if (id.empty() && (c == '+' || c == '-'))
            bad = true;
        if (id.empty() && c >= '0' && c <= '9')
            id.push_back('_');
        id.push_back(bad ? '_' : (char)c);
    }
    if (id.empty())
        id = "Object";
    // The keyword check runs after the replacements, so a name that becomes "Group" is written as
    // "Group_".
    if (taken_words().count(id))
        id.push_back('_');
    return id;
}

// The three switches are read from prefs once, when the writer is constructed, so every object in
// one export uses the same settings.
struct vrml2_writer {
    text_writer &w;
    bool normals = prefs.output_vrml_normals != 0;
    bool textures = prefs.output_vrml_textures != 0;
    bool name_as_desc = prefs.vrml2_use_object_name_as_desc != 0;

    void lights()
    {
        // Each light in the global list becomes a Transform at the light's location holding a
        // PointLight; on, intensity and colour are written as the fixed text shown.
        for (listitem *p = ::lights; p; p = p->next) {
            const object_t *l = static_cast<object_t *>(p->data);
            w.printf("# Light %s\n", comment_text(l->name ? l->name : ""));
            w.put("Transform {\n");
            w.printf("\ttranslation %g %g %g\n", l->loc.x, l->loc.y, l->loc.z);
            w.put("\tchildren [\n\t\tPointLight\n\t\t{\n\t\ton TRUE\n\t\tintensity 1\n\t\tcolor 1 1 1\n\t\t}\n"
                  "\t\t]\n}\n\n");
        }
    }

    // Used for line shapes. In VRML 2.0 an IndexedLineSet is unlit and drawn with emissiveColor,
    // so the surface colour goes there.
    void unlit_material(int m)
    {
        const material_t *mat = scene_material(m);
        w.put(" material Material {\n  emissiveColor ");
        w.printf("%g %g %g\n", mat->rgb[0], mat->rgb[1], mat->rgb[2]);
        w.put(" }\n");
    }

    void lit_material(int m)
    {
        const material_t *mat = scene_material(m);
        w.printf(" material Material {\n  diffuseColor %g %g %g\n", mat->rgb[0], mat->rgb[1], mat->rgb[2]);
        w.printf("  specularColor %g %g %g\n", mat->spec[0], mat->spec[1], mat->spec[2]);
        w.printf("  emissiveColor %g %g %g\n", mat->emis[0], mat->emis[1], mat->emis[2]);
        // Dividing by 128 maps shi onto VRML's 0..1 shininess: a shi of 64 is written as 0.5.
        w.printf("  shininess %f\n  transparency %f\n }\n", mat->shi / 128, mat->trans);
    }

    // Both shapes of an object call this, so the object's points are written once per shape.
    void coordinates(const object_t *obj) { vrml_point_list(w, "coord Coordinate { \npoint [\n", obj); }

    void coordinate_indices(const std::vector<surface_t *> &surfaces)
    {
        vrml_coordinate_indices(w, "\ncoordIndex [\n ", ",\n ", surfaces);
    }

    // With colorPerVertex FALSE, each colour applies to the polyline or face at the same position
    // in coordIndex. The surfaces passed here must therefore be in the same order as those given
    // to coordinate_indices.
    void colours(const std::vector<surface_t *> &surfaces)
    {
        debugf("outputing VRML colour\n");
        w.put("\n    color Color { \n    color [ ");
        for (size_t i = 0; i < surfaces.size(); i++) {
            const material_t *mat = scene_material(surfaces[i]->material);
            // A comma and newline go before every colour except the first.
            w.printf(i ? ",\n%g %g %g" : "%g %g %g", mat->rgb[0], mat->rgb[1], mat->rgb[2]);
        }
        w.put("]\n}\ncolorPerVertex FALSE\n");
    }

    // With a shared material the lines get one emissive colour. Otherwise they get an empty
    // Material and one Color entry per line.
    void line_shape(const object_t *obj, const std::vector<surface_t *> &lines, int m)
    {
        w.put("Shape {\nappearance Appearance { \n");
        if (m == NO_MATERIAL)
            w.put(" material Material {  }\n");
        else
            unlit_material(m);
        w.put("}\ngeometry IndexedLineSet {\n");
        coordinates(obj);
        coordinate_indices(lines);
        if (m == NO_MATERIAL)
            colours(lines);
        w.put("}\n}\n");
    }

    void polygon_shape(const object_t *obj, const std::vector<surface_t *> &polys, int m)
    {
        w.put("Shape {\nappearance Appearance { \n");
        // A texture is written only when the preference is on and object_texture_name gives a
        // name.
        const char *tex = textures ? object_texture_name(obj) : nullptr;
        if (tex) {
            w.printf("texture ImageTexture { url \"%s\" }\n", escape_quoted(filename_get_file(tex)));
            w.put("textureTransform TextureTransform {\n");
            // Scale and translation are written only when they differ from 1 and 0, so a plain
            // texture gets an empty TextureTransform.
            if (obj->texture_repeat_x != 1 || obj->texture_repeat_y != 1)
                w.printf("  scale %f %f\n", obj->texture_repeat_x, obj->texture_repeat_y);
            if (obj->texture_offset_x != 0 || obj->texture_offset_y != 0)
                w.printf("  translation %f %f\n", obj->texture_offset_x, obj->texture_offset_y);
            w.put("}\n");
        }
        if (m == NO_MATERIAL)
            w.put(" material Material {  }\n");
        else
            lit_material(m);
        w.put("}\ngeometry IndexedFaceSet {\nsolid FALSE\n");
        // With normals, explicit per-vertex normals follow below. Without them, the reader smooths
        // faces by creaseAngle, which is converted from degrees to radians: a crease of 30 becomes
        // about 0.5236.
        if (normals)
            w.put("\nnormalPerVertex TRUE\n");
        else
            w.printf("creaseAngle %g\n", obj->crease * M_PI / 180);
        coordinates(obj);
        coordinate_indices(polys);
        if (normals) {
            debugf("outputing VRML Normals\n");
            // The count returned is only logged.
            int count = vrml_normal_vectors(w, "\nnormal Normal {\n    vector [ \n", polys);
            debugf("number of normals output = %d\n", count);
            debugf("outputing VRML normalIndex\n");
            vrml_counted_indices(w, "\n    normalIndex [ ", polys);
        }
        if (tex) {
            // The texture's repeat and offset are in its TextureTransform.
            debugf("outputing VRML TextureCoordinate\n");
            vrml_texture_points(w, "\n texCoord TextureCoordinate {\n    point [ \n", nullptr, polys);
            debugf("outputing VRML textureCoordIndex\n");
            vrml_counted_indices(w, "\n    texCoordIndex [ ", polys);
        }
        if (m == NO_MATERIAL)
            colours(polys);
        w.put("}\n}\n");
    }

    // One object and its descendants.
    void object(object_t *obj)
    {
        w.put("\n");
        // A non-empty url wraps the object's shapes and all its descendants in one Anchor, which
        // is closed after the children.
        bool anchor = obj->url && *obj->url;
        if (anchor) {
            w.printf("Anchor { url \"%s\" ", escape_quoted(obj->url));
            if (name_as_desc)
                w.printf("description \"%s\" ", escape_quoted(obj->name ? obj->name : ""));
            w.put(" children [\n");
        }
        if (obj->name && *obj->name)
            w.printf("# Object \"%s\" \n", comment_text(obj->name));

        // One material for the whole object when every surface has it.
        int m = NO_MATERIAL;
        for (listitem *p = obj->surfaces; p; p = p->next) {
            int own = static_cast<surface_t *>(p->data)->material;
            if (p == obj->surfaces)
                m = own;
            else if (m != own)
                m = NO_MATERIAL;
        }
        vrml_surfaces split = vrml_surfaces_of(obj);
        const std::vector<surface_t *> &rpolys = split.polygons, &rlines = split.lines;
        // Called once per object, before either shape writes its points and indices.
        zv_object_vertexlist_set_indexes(obj);
        if (!rlines.empty())
            line_shape(obj, rlines, m);
        if (!rpolys.empty()) {
            debugf("number of vertices in list of polys was %d\n", obj->numvert);
            polygon_shape(obj, rpolys, m);
        }
        // Children are written recursively after the object's own shapes and inside its Anchor, if
        // it has one.
        for (listitem *k = obj->kids; k; k = k->next)
            object(static_cast<object_t *>(k->data));
        if (anchor)
            w.put("]}\n");
    }
};

// The world's direct children minus lights, in list order; a null world gives none.
// vrml2_proto_names and write_vrml2_file both use this, so names[i] belongs to tops[i].
std::vector<object_t *> top_level_objects(object_t *world)
{
    std::vector<object_t *> out;
    for (listitem *k = world ? world->kids : nullptr; k; k = k->next) {
        object_t *obj = static_cast<object_t *>(k->data);
        if (obj->type != OBJECT_LIGHT)
            out.push_back(obj);
    }
    return out;
}

}  // namespace

std::vector<std::string> vrml2_proto_names(object_t *world)
{
    std::vector<std::string> names;
    std::unordered_set<std::string> used;
    for (object_t *obj : top_level_objects(world)) {
        std::string base = vrml2_identifier(obj->name), name = base;
        // Suffixes start at 2 and skip names already used, including names taken by earlier
        // objects. Example: objects "Cube_2", "Cube", "Cube" give "Cube_2", "Cube", "Cube_3".
        for (int n = 2; used.count(name); n++)
            name = base + "_" + std::to_string(n);
        used.insert(name);
        names.push_back(name);
    }
    return names;
}

int write_vrml2_file(const char *filename, object_t *world, bool proto)
{
    // write_text_export receives the format label and filename, and the lambda writes the whole
    // text.
    return write_text_export(proto ? "VRML 2 Proto" : "VRML 2", filename, [&](text_writer &w) {
        vrml2_writer out{w};
        vrml_announce(out.normals, out.textures);
        w.put("#VRML V2.0 utf8\n\n");
        std::vector<object_t *> tops = top_level_objects(world);
        std::vector<std::string> names = proto ? vrml2_proto_names(world) : std::vector<std::string>();
        if (proto) {
            std::string file = escape_quoted(filename);
            for (const std::string &name : names)
                w.printf("#EXTERNPROTO %s [] \"%s#%s\"\n", name, file, name);
            w.put("#Group { children [ ");
            for (const std::string &name : names)
                w.printf("%s {} ", name);
            w.put("]}\n\n");
        } else {
            w.put("Group {\nchildren [\n");
        }
        // Lights are written before the objects. In proto mode this puts them at top level outside
        // every PROTO; in plain mode they go inside the Group.
        out.lights();
        for (size_t i = 0; i < tops.size(); i++) {
            if (proto) {
                // Only the first node of a PROTO body is drawn, so the object's
                // shapes and children share one Group.
                w.printf("PROTO %s [] {\nGroup { children [\n", names[i]);
                out.object(tops[i]);
                w.put("] }\n}\n\n");
            } else {
                out.object(tops[i]);
            }
        }
        // Closes the Group opened for the plain file.
        if (!proto)
            w.put("]\n}\n");
    });
}

// C-linkage entry point for a plain file with one top-level Group.
int write_vrml2(char *filename, object_t *world) { return write_vrml2_file(filename, world, false); }

// C-linkage entry point for the prototype library, one PROTO per top-level object.
int write_vrml2_proto(char *filename, object_t *world) { return write_vrml2_file(filename, world, true); }
