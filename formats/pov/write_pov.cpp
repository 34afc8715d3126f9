// Writing the model as a POV-Ray scene. Untextured objects become one union
// of triangles per material; textured objects a mesh2 with per-corner
// normals and texture coordinates.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "formats/pov/pov_writer.h"
#include "formats/scene_camera.h"
#include "formats/scene_export.h"
#include "formats/text_writer.h"
#include "view/frame/renderer.h"
#include "view/ui/viewer3d.h"
#include "view/ui/window.h"

namespace {

// palette_declarations declares each texture as this prefix plus the palette index (zorv_col_3,
// for example), and unions refers to them by the same names.
const char texture_prefix[] = "zorv_col_";

// This returns the coordinates of the vertex at corner i as stored, with no per-object transform
// applied.
point3_t position(const surface_t *t, int i)
{
    const vertex_t *v = surface_get_vertex(t, i);
    return point3_t{v->x, v->y, v->z};
}

// The list is copied into a vector so mesh2 can index triangles and unions can group them.
std::vector<surface_t *> triangle_vector(listitem *tris)
{
    std::vector<surface_t *> out;
    for (listitem *p = tris; p; p = p->next)
        out.push_back(static_cast<surface_t *>(p->data));
    return out;
}

struct pov_writer {
    text_writer &w;

    // Each light becomes a white point light at its loc.
    void lights()
    {
        for (listitem *p = ::lights; p; p = p->next) {
            const object_t *l = static_cast<object_t *>(p->data);
            w.printf("light_source {<%g, %g, %g> color rgb < 1 1 1 >}\n", l->loc.x, l->loc.y, l->loc.z);
        }
    }

    // A texture is declared for every palette entry, used or not. Ambient and specular are the
    // averages of their three channels, and trans becomes the filter channel. Roughness is shi /
    // 128 but never below 0.005: shi 64 gives 0.5, and shi 0 gives 0.005.
    void palette_declarations()
    {
        w.put("\n");
        for (int i = 0; i < num_palette; i++) {
            const material_t *m = scene_material(i);
            float ambient = (m->amb[0] + m->amb[1] + m->amb[2]) / 3;
            float specular = (m->spec[0] + m->spec[1] + m->spec[2]) / 3;
            w.printf("#declare %s%d = texture { pigment { color rgbf < %g %g %g %g>} finish { ambient %g specular "
                     "%g roughness %g} }\n",
                     texture_prefix, i, m->rgb[0], m->rgb[1], m->rgb[2], m->trans, ambient, specular,
                     std::max(m->shi / 128, 0.005f));
        }
        w.put("\n");
    }

    // Degenerate triangles are skipped with a log line. In a smooth triangle each point is
    // followed by its corner normal. The loop's separators give "<p0>, <n0>, <p1>, <n1>, <p2> ,
    // <n2> }".
    void triangle(const surface_t *t, bool smooth)
    {
        point3_t p[3] = {position(t, 0), position(t, 1), position(t, 2)};
        if (pov_triangle_degenerate(p[0], p[1], p[2])) {
            printf("Degenerate triangle ignored\n");
            return;
        }
        w.put(smooth ? "\tsmooth_triangle { " : "\ttriangle { ");
        listitem *c = t->corners;
        for (int i = 0; i < 3; i++, c = c->next) {
            const point3_t &n = static_cast<svertex_t *>(c->data)->normal;
            w.printf(i < 2 ? "<%g, %g, %g>, " : "<%g, %g, %g> ", p[i].x, p[i].y, p[i].z);
            if (smooth)
                w.printf(i < 2 ? "<%g, %g, %g>, " : ", <%g, %g, %g> ", n.x, n.y, n.z);
        }
        w.put("}\n");
    }

    // The object's data text is placed inside its block only when the preference asks for it.
    void object_data(const object_t *obj)
    {
        if (prefs.pov_use_object_data && obj->data && *obj->data)
            w.printf("%s\n", obj->data);
    }

    // The "n," header and the ",\n" between entries of a mesh2 vector list.
    template <typename F>
    void mesh_list(const char *name, size_t entries, size_t count, F entry)
    {
        w.printf("%s {\n%d,\n", name, count);
        for (size_t i = 0; i < entries; i++) {
            entry(i);
            w.put(i + 1 < entries ? ",\n" : "\n");
        }
        w.put("}\n");
    }

    // Every triangle gets its own three vertices, normals and uvs with no sharing. Triangle i
    // therefore uses items 3i, 3i+1 and 3i+2 in each list, so one face lambda serves both
    // face_indices and uv_indices.
    void mesh2(const object_t *obj, const std::vector<surface_t *> &tris, const char *texture_name)
    {
        size_t n = tris.size();
        w.put("mesh2 {\n");
        mesh_list("vertex_vectors", n, 3 * n, [&](size_t i) {
            for (int k = 0; k < 3; k++) {
                point3_t p = position(tris[i], k);
                w.printf(k < 2 ? "<%f,%f,%f>, " : "<%f,%f,%f>", p.x, p.y, p.z);
            }
        });
        mesh_list("normal_vectors", n, 3 * n, [&](size_t i) {
            const surface_t *t = tris[i];
            if (surface_get_shading(t)) {
                listitem *c = t->corners;
                for (int k = 0; k < 3; k++, c = c->next) {
                    const point3_t &v = static_cast<svertex_t *>(c->data)->normal;
                    w.printf(k < 2 ? "<%f,%f,%f>, " : "<%f,%f,%f>", v.x, v.y, v.z);
                }
            } else {
                // A flat-shaded triangle repeats its face normal at all three corners, which keeps
                // the normal list aligned with the vertex list.
                const point3_t &v = t->normal;
                w.printf("<%f,%f,%f>, <%f,%f,%f>, <%f,%f,%f> ", v.x, v.y, v.z, v.x, v.y, v.z, v.x, v.y, v.z);
            }
        });
        mesh_list("uv_vectors", n, 3 * n, [&](size_t i) {
            listitem *c = tris[i]->corners;
            for (int k = 0; k < 3; k++, c = c->next) {
                texcoord t = displayed_texcoord(obj, static_cast<svertex_t *>(c->data), true);
                w.printf(k < 2 ? "<%f,%f>, " : "<%f,%f>", t.u, t.v);
            }
        });
        auto faces = [&](size_t i) { w.printf("<%d,%d,%d>", 3 * i, 3 * i + 1, 3 * i + 2); };
        mesh_list("face_indices", n, n, faces);
        mesh_list("uv_indices", n, n, faces);
        // An empty type, as for .bmp, leaves POV-Ray to take the image type from the file name.
        w.printf("uv_mapping\ntexture { pigment {image_map { %s \"%s\" interpolate 2 }} }\n",
                 pov_image_type(texture_name), escape_quoted(texture_name));
        object_data(obj);
        w.put("}\n\n");
    }

    // Triangles are grouped by material in the order each material is first met, and each group
    // becomes one union with its declared texture. Materials 5, 2, 5 give a zorv_col_5 union of
    // two triangles, then a zorv_col_2 union of one.
    void unions(const object_t *obj, const std::vector<surface_t *> &tris)
    {
        std::vector<int> order;
        // One slot per possible 16-bit material index, with -1 meaning not yet met.
        std::vector<int> position(1 << 16, -1);
        std::vector<std::vector<surface_t *>> by_material;
        for (surface_t *t : tris) {
            if (position[t->material] < 0) {
                position[t->material] = (int)order.size();
                order.push_back(t->material);
                by_material.emplace_back();
            }
            by_material[(size_t)position[t->material]].push_back(t);
        }
        for (size_t k = 0; k < order.size(); k++) {
            w.put("union {\n");
            for (surface_t *t : by_material[k])
                triangle(t, surface_get_shading(t));
            w.printf("texture { %s%d }\n", texture_prefix, order[k]);
            object_data(obj);
            w.put("}\n");
        }
    }

    // The object's triangles are written, and the list is freed, before the kids are visited. Kids
    // are visited whether or not the object had triangles. Group objects get no name comment line.
    void object(object_t *obj)
    {
        listitem *tris = zv_object_get_triangle_surfaces(obj);
        if (tris) {
            if (obj->type != OBJECT_GROUP)
                w.printf("\n// object %s\n", comment_text(obj->name ? obj->name : ""));
            std::vector<surface_t *> list = triangle_vector(tris);
            if (const char *texture_name = object_texture_name(obj))
                mesh2(obj, list, texture_name);
            else
                unions(obj, list);
            zv_surfacelist_free(&tris);
        }
        for (listitem *k = obj->kids; k; k = k->next)
            object(static_cast<object_t *>(k->data));
    }
};

// The length of the camera's direction that gives POV-Ray the 3D view's own
// vertical field over the up vector: the view's aspect narrows it in whole
// tenths of a degree, as its frame does.
double direction_length(double up)
{
    window_geom_t g{};
    win_get_geom(VIEW_3D, &g);
    double aspect = (double)(g.width < 1 ? 1 : g.width) / (g.height < 1 ? 1 : g.height);
    return 0.5 * std::fabs(up) / tan(view3d_fovy(aspect) * M_PI / 180 * 0.5);
}

// POV-Ray turns its camera up toward the sky, +y unless told: a walking
// view upside down, or so near straight up or down that rounding would
// choose the side, needs the view's own up as the sky. Elsewhere that sky
// gives the same picture and is left out.
bool walk_sky(point3_t *sky)
{
    const float *m = person.matrix;
    *sky = point3_t{m[1], m[5], m[9]};
    return sky->y < 1e-3f && (sky->x != 0 || sky->z != 0);
}

}  // namespace

// The triangle is degenerate when any two corners are exactly equal, or when the float cross
// product of the two edges from a is exactly zero. For a = (0,0,0), b = (1,0,0) and c = (2,0,0),
// the edges (1,0,0) and (2,0,0) give a zero cross product.
bool pov_triangle_degenerate(const point3_t &a, const point3_t &b, const point3_t &c)
{
    auto same = [](const point3_t &p, const point3_t &q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    if (same(a, b) || same(b, c) || same(a, c))
        return true;
    float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return cx == 0 && cy == 0 && cz == 0;
}

// The suffix is everything after the last dot. Some examples: "wood.JPG" gives "jpeg", "a.PNG"
// gives "png", "a.bmp" gives "", and "a.BMP" gives "bmp" because the bmp test is case-sensitive. A
// name with no dot gives "".
std::string pov_image_type(const char *texture_name)
{
    const char *dot = strrchr(texture_name, '.');
    std::string type = dot ? dot + 1 : "";
    if (type == "bmp")
        return "";
    if (strcasecmp(type.c_str(), "jpg") == 0)
        return "jpeg";
    if (strcasecmp(type.c_str(), "tif") == 0)
        return "tiff";
    for (char &ch : type) {
        // The type is a keyword of the scene language: a suffix that cannot
        // be one leaves the type to the file name.
        if (!isalnum((unsigned char)ch))
            return "";
        ch = (char)tolower((unsigned char)ch);
    }
    return type;
}

// The scene is written in this order: the optional header text, the camera, the material
// declarations, then one union holding the objects (and the lights in spin mode), its placement,
// and the optional headlight. Nothing reaches the target until commit succeeds.
int write_POV(char *filename, object_t *world)
{
    text_writer w;
    if (!filename || !w.open(filename)) {
        message_dialog("File error: can't open file '%s' writing - %s\n", filename ? filename : "", w.error());
        return 0;
    }
    pov_writer out{w};
    if (prefs.pov_file_header && *prefs.pov_file_header)
        w.printf("%s\n", prefs.pov_file_header);

    scene_camera cam = scene_camera_from_viewer();
    double d = direction_length(prefs.pov_up_aspect);
    // up lies along y and right along x, each sized by its preference. The direction length is
    // derived from the same up value.
    point3_t up{0, (float)prefs.pov_up_aspect, 0}, right{(float)prefs.pov_right_aspect, 0, 0};
    printf("pov_up_aspect = %f, pov_right_aspect = %f\n", prefs.pov_up_aspect, prefs.pov_right_aspect);
    point3_t location, look_at, sky{};
    bool with_sky = false;
    const point3_t &L = cam.location;
    if (cam.walk) {
        location = L;
        // In walk mode the point looked at is one direction vector ahead of the eye.
        look_at = point3_t{L.x + cam.dir.x, L.y + cam.dir.y, L.z + cam.dir.z};
        with_sky = walk_sky(&sky);
    } else {
        const point3_t &O = cam.offset;
        printf("loc %f %f %f  offset %f %f %f\n", L.x, L.y, L.z, O.x, O.y, O.z);
        // In spin mode the eye sits at L plus the offset scaled by the view's scale.
        location = point3_t{L.x + cam.scale * O.x, L.y + cam.scale * O.y, L.z + cam.scale * O.z};
        // The view looks down -z wherever the eye is. The point looked at
        // lies as far ahead as the eye is from the turning point, as for an
        // eye on the z axis; an eye on the turning point looks 1 ahead.
        float ahead = std::sqrt(L.x * L.x + L.y * L.y + L.z * L.z);
        look_at = point3_t{location.x, location.y, location.z - (ahead > 0 ? ahead : 1)};
    }
    w.printf("camera \n{\n\tdirection < 0, 0, %f>\n\tlocation < %f, %f, %f >\n\tup < %f, %f, %f>\n\tright < %f, %f, "
             "%f>\n",
             d, location.x, location.y, location.z, up.x, up.y, up.z, right.x, right.y, right.z);
    if (with_sky)
        w.printf("\tsky < %f, %f, %f >\n", sky.x, sky.y, sky.z);
    w.printf("\tlook_at < %f, %f, %f >\n}\n\n", look_at.x, look_at.y, look_at.z);
    // In walk mode the lights stay outside the union so they keep their model positions. In spin
    // mode they go inside it so the union's transforms move them with the model.
    if (cam.walk)
        out.lights();
    out.palette_declarations();
    w.put("union {\n");
    if (!cam.walk)
        out.lights();
    if (world)
        out.object(world);
    if (!cam.walk) {
        // The model turns about the viewer's turning point, as in the view.
        const point3_t &G = cam.origin;
        // The translate is written only when the turning point is not the origin. POV-Ray applies
        // transforms in the order written: move to the turning point, turn about y, then about x,
        // then scale.
        if (G.x != 0 || G.y != 0 || G.z != 0)
            w.printf("\ttranslate < %g, %g, %g >\n", 0.0f - G.x, 0.0f - G.y, 0.0f - G.z);
        w.printf("\trotate < 0, %g, 0>\n", cam.rot.y);
        w.printf("\trotate < %g, 0, 0>\n", cam.rot.x);
        w.printf("\tscale < %g, %g, %g >\n", cam.scale, cam.scale, cam.scale);
    }
    w.put("}\n");
    if (prefs.headlight)
        w.printf("light_source {<0, 0, %g> color rgb < 1 1 1 >}\n", L.z);
    if (!w.commit()) {
        report_export_failure("Povray", filename, w.error());
        return 0;
    }
    printf("written file %s\n", filename);
    return 1;
}
