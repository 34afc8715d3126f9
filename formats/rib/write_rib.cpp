// Writing the model as a RenderMan RIB file. The file's space is the
// model's with x mirrored (points are written as -x, y, z), which the
// header's half turn about y and each block's ReverseOrientation undo.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/matrix.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "core/version.h"
#include "formats/rib/rib_writer.h"
#include "formats/scene_camera.h"
#include "formats/scene_export.h"
#include "formats/text_writer.h"
#include "view/ui/window.h"

namespace {

// The image size when there is no 3D view to take it from.
const int DEFAULT_WIDTH = 640, DEFAULT_HEIGHT = 480;

// This returns the cross product a × b.
point3_t cross(const point3_t &a, const point3_t &b)
{
    return point3_t{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The !(len > 0) test catches both a zero length and a NaN, and returns the fallback in those
// cases.
point3_t unit(point3_t v, const point3_t &fallback)
{
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(len > 0))
        return fallback;
    return point3_t{v.x / len, v.y / len, v.z / len};
}

struct rib_writer {
    text_writer &w;
    // The texture preference is read once, when the writer is built.
    bool textures = prefs.rib_textures != 0;

    // Walk mode: the eye at L looking along the viewer's direction with y
    // up. The view rotation has the rows side, up and backward; seen in the
    // file's mirrored space it is that rotation with x mirrored on both
    // sides.
    void walk_camera(const scene_camera &cam)
    {
        // f is the forward direction, defaulting to -z. s is f × y, falling back to +x when
        // looking straight up or down. u = s × f completes the frame.
        point3_t f = unit(cam.dir, point3_t{0, 0, -1});
        point3_t s = unit(cross(f, point3_t{0, 1, 0}), point3_t{1, 0, 0});
        point3_t u = cross(s, f);
        float r[3][3] = {{s.x, s.y, s.z}, {u.x, u.y, u.z}, {-f.x, -f.y, -f.z}};
        // Entries where exactly one of the row and column is 0 are negated: [0][1], [0][2], [1][0]
        // and [2][0]. This mirrors x on both sides of the rotation, and [0][0] is unchanged
        // because it is flipped twice.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                if ((i == 0) != (j == 0))
                    r[i][j] = -r[i][j];
        // RIB matrices act on row vectors: each column of r is written as a row.
        w.printf("ConcatTransform [ %g %g %g 0  %g %g %g 0  %g %g %g 0  0 0 0 1 ]\n", r[0][0], r[1][0], r[2][0],
                 r[0][1], r[1][1], r[2][1], r[0][2], r[1][2], r[2][2]);
        // This translates by minus the mirrored eye position: the mirrored eye is (-x, y, z), so
        // the move is (x, -y, -z).
        w.printf("Translate %g %g %g\n\n", cam.location.x, -cam.location.y, -cam.location.z);
    }

    // Later RIB transforms act on points first. Points are therefore moved by minus the turning
    // point, turned about z, y and x, moved by minus the offset, scaled, and moved by minus the
    // eye, all in the mirrored space. Mirroring x reverses turns about y and z, hence their
    // negated angles.
    void spin_camera(const scene_camera &cam)
    {
        const point3_t &L = cam.location, &O = cam.offset, &G = cam.origin, &R = cam.rot;
        w.printf("Translate %g %g %g\n", L.x, -L.y, -L.z);
        w.printf("Scale %g %g %g\n", cam.scale, cam.scale, cam.scale);
        w.printf("Translate %g %g %g\n", O.x, -O.y, -O.z);
        w.printf("Rotate %g 1 0 0\n", R.x);
        w.printf("Rotate %g 0 1 0\n", -R.y);
        w.printf("Rotate %g 0 0 1\n", -R.z);
        w.printf("Translate %g %g %g\n", G.x, -G.y, -G.z);
    }

    void header()
    {
        window_geom_t geom;
        win3d_get_geom(&geom);
        if (geom.width <= 0 || geom.height <= 0)
            geom.width = DEFAULT_WIDTH, geom.height = DEFAULT_HEIGHT;
        // The aspect is width over height, so 800×600 gives "Format 800 600 1.333333". A missing
        // or empty view falls back to 640×480.
        w.printf("Format %d %d %f\n", geom.width, geom.height, (double)geom.width / geom.height);
        w.put("Display \"zorvribimage.tif\" \"file\" \"rgb\"\n");
        w.printf("Projection \"perspective\" \"fov\" %d\n", prefs.fov);
        w.put("LightSource \"ambientlight\" 1  \"intensity\" 0.3\n");
        w.put("\n# make lights cast shadows\nDeclare \"shadows\" \"string\"\nAttribute \"light\" \"shadows\" \"on\"\n\n");
        if (prefs.headlight)
            w.put("LightSource \"distantlight\" 1  \"intensity\" 1.0  \"from\"  [ 100 10 -100  ]  \"to\"  [ 0 0 0  ]  "
                  "\"lightcolor\"  [ 1 1 1  ]\n\n");
        w.put("Rotate 180 0 1 0\n\n");
        scene_camera cam = scene_camera_from_viewer();
        if (cam.walk)
            walk_camera(cam);
        else
            spin_camera(cam);
        w.put("WorldBegin\n");
    }

    void lights()
    {
        w.put("\n");
        // Point lights are numbered from 2, because the header's lights use handle 1.
        int number = 2;
        for (listitem *p = ::lights; p; p = p->next, number++) {
            const object_t *l = static_cast<object_t *>(p->data);
            w.printf("LightSource \"pointlight\" %d \"from\" [ %g %g %g ] \"intensity\" 1.0  \"lightcolor\" [ 1 1 1 ]\n",
                     number, -l->loc.x, l->loc.y, l->loc.z);
        }
    }

    // Points in the object's frame, mirrored; normals turned into the same
    // frame and mirrored too, so the shading matches the points.
    void polygon(object_t *obj, const surface_t *s, const surface_t *flags_of)
    {
        static const point3_t origin{0, 0, 0};
        w.put("Polygon \"P\" [ ");
        for (listitem *c = s->corners; c; c = c->next) {
            const vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
            point3_t world_point{v->x, v->y, v->z}, p;
            object_point_global_to_local(obj, &world_point, &p);
            w.printf("%g %g %g  ", -p.x, p.y, p.z);
        }
        w.put("] \"N\" [");
        bool smooth = surface_get_shading(flags_of);
        for (listitem *c = s->corners; c; c = c->next) {
            const point3_t &n = smooth ? static_cast<svertex_t *>(c->data)->normal : flags_of->normal;
            point3_t local;
            point_transform_global_to_local(&local, obj->rot, &origin, &n);
            w.printf("%g %g %g  ", -local.x, local.y, local.z);
        }
        w.put("]");
        if (textures && object_texture_name(obj)) {
            w.put(" \"st\" [ ");
            for (listitem *c = s->corners; c; c = c->next) {
                const svertex_t *sv = static_cast<svertex_t *>(c->data);
                w.printf("%g %g  ", sv->u, sv->v);
            }
            w.put("]");
        }
        w.put("\n");
    }

    // Surfaces with no corners, one vertex or two vertices are skipped, as are non-polygons. A
    // Color line is written only when the material differs from the last one written. Polygons of
    // up to four corners are written whole, and larger ones as their triangulation.
    void surfaces(object_t *obj)
    {
        int last_material = -1;
        for (listitem *p = obj->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            if (skip_surface_without_corners(s))
                continue;
            if (s->numvert == 1) {
                printf("ignoring surface with one vertex\n");
                continue;
            }
            if (surface_get_type(s) != SURFACE_POLYGON) {
                printf("ignoring line\n");
                continue;
            }
            if (s->numvert == 2) {
                printf("ignoring polygon with two vertices\n");
                continue;
            }
            if (s->material != last_material) {
                const material_t *m = scene_material(s->material);
                w.printf("Color [ %g %g %g ]\n", m->rgb[0], m->rgb[1], m->rgb[2]);
                last_material = s->material;
            }
            if (s->numvert <= 4) {
                polygon(obj, s, s);
                continue;
            }
            listitem *tris = surface_get_triangulations(s);
            for (listitem *t = tris; t; t = t->next)
                polygon(obj, static_cast<surface_t *>(t->data), s);
            if (tris)
                printf("poly with %d vertices triangulated\n", s->numvert);
            else
                printf("triangulation of poly with %d vertices failed\n", s->numvert);
            // The triangle list is freed whether or not the triangulation produced any triangles.
            zv_surfacelist_free(&tris);
        }
    }

    void object(object_t *obj)
    {
        // A light has no block of its own (it is a LightSource), but what
        // hangs below it does.
        if (obj->type == OBJECT_LIGHT) {
            for (listitem *k = obj->kids; k; k = k->next)
                object(static_cast<object_t *>(k->data));
            return;
        }
        float R[9];
        point3_t t;
        // The frame is taken relative to the parent. In row-major R, entries 1, 2, 3 and 6 are row
        // 0's columns 1 and 2 and column 0's rows 1 and 2, which is the same mirroring as in
        // walk_camera.
        object_global_to_local(obj, R, &t);
        // The frame seen in the mirrored space: x mirrored on both sides.
        for (int i : {1, 2, 3, 6})
            R[i] = -R[i];
        std::string name = comment_text(obj->name ? obj->name : "");
        w.printf("\n# Object %s\n", name);
        w.put("TransformBegin\n");
        w.printf("Translate %g %g %g\n", -t.x, t.y, t.z);
        w.printf("ConcatTransform  [ %g %g %g 0   %g %g %g 0   %g %g %g 0   0 0 0 1 ]\n", R[0], R[1], R[2], R[3], R[4],
                 R[5], R[6], R[7], R[8]);
        // Mirroring x flips the winding of every polygon, and this line turns the orientation
        // back.
        w.put("ReverseOrientation\n");
        if (textures)
            if (const char *tex = object_texture_name(obj))
                w.printf("Surface \"paintedplastic\" \"Kd\" 1.0 \"texturename\" \"%s\"\n", escape_quoted(tex));
        if (prefs.rib_use_object_data && obj->data && *obj->data)
            w.printf("%s\n", obj->data);
        surfaces(obj);
        // Kids are written inside this block, so their frames build on the parent's transform.
        for (listitem *k = obj->kids; k; k = k->next)
            object(static_cast<object_t *>(k->data));
        w.put("TransformEnd\n");
        w.printf("# Object End %s\n\n", name);
    }
};

}  // namespace

int write_renderman(char *filename, object_t *world)
{
    return write_text_export("Renderman", filename, [&](text_writer &w) {
        rib_writer out{w};
        w.printf("# RenderMan RIB file generated by %s\n", get_version_string());
        if (prefs.output_rib_header)
            out.header();
        out.lights();
        // Only the world's kids are written, each as a block of its own. WorldEnd is written only
        // when the header, which holds WorldBegin, was written.
        for (listitem *k = world ? world->kids : nullptr; k; k = k->next)
            out.object(static_cast<object_t *>(k->data));
        if (prefs.output_rib_header)
            w.put("WorldEnd\n");
    });
}
