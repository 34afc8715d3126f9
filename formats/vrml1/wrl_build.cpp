// The VRML 1.0 model builder: restructures the parsed tree so that a
// transformation after a shape cannot reach it, then walks it and makes the
// objects, surfaces and materials.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/material.h"
#include "core/matrix.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/strformat.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "formats/binary_reader.h"
#include "formats/vrml1/vrml1.h"
#include "ops/primitives.h"
#include "ops/scale.h"
#include "ops/transform.h"

namespace {

const char *const ROOT_TYPES[] = {"Separator", "WWWAnchor", "Group", nullptr};
const char *const SHAPE_TYPES[] = {"AsciiText",          "Cone",   "Cube",       "Cylinder",   "DirectionalLight",
                                   "IndexedFaceSet",     "IndexedLineSet", "OrthographicCamera",
                                   "PerspectiveCamera",  "PointLight",     "PointSet",   "Sphere",
                                   "SpotLight",          nullptr};
const char *const TRANSFORM_TYPES[] = {"MatrixTransform", "Rotation", "Scale", "Transform", "Translation", nullptr};
const char *const GROUP_TYPES[] = {"Group", "Switch", "TransformSeparator", "WWWAnchor", "LOD", nullptr};

// One Material node may list many colours; the palette takes at most this
// many new entries from one import.
const size_t MAX_MATERIALS = 4096;

// The palette indices of the materials made in this import, in order.
std::vector<int> material_list;
int wrl_current_material = 1;

// What the builder keeps per object it fills: a position lookup over its
// vertices and the ends of its lists, so that big face sets build in linear
// time. The lookup takes in the vertices added since it was last asked for,
// so a face set into an object without vertices, the usual case, never
// needs one. Geometry added by other means drops the entry.
struct object_state {
    vertex_map map;
    listitem *mapped = nullptr;  // the last vertex the lookup holds
    listitem *vertex_tail = nullptr;
    listitem *surface_tail = nullptr;
    listitem *kid_tail = nullptr;
};

// The nearest preceding Coordinate3 and MaterialBinding, as the builder
// walks the children in order; a grouping node hands its own down.
struct build_scope {
    const wrl_node *coords = nullptr;
    const wrl_node *binding = nullptr;
};

// Sphere, Cylinder and Cube nodes make far more geometry than their text
// weighs: what they make together is held to this many vertices and
// surfaces, plus some per byte of the file.
const long long PRIMITIVE_BUDGET_BASE = 1LL << 19;
const long long PRIMITIVE_BUDGET_PER_BYTE = 16;

// The vertex each point of a Coordinate3 became in the face set being built,
// kept at the first point of its position. The file names which corners
// share a point, so a position is looked up once, however many corners and
// points name it. A set forgets its entries when it is done by walking its
// indices again, so a long point list shared by many small sets costs
// nothing per set, and an entry is a pointer alone: on a big file this
// table is fresh memory, which costs more than the work done in it.
struct point_vertices {
    std::vector<vertex_t *> at;

    // A face set over n points begins.
    void start(size_t n)
    {
        if (at.size() < n)
            at.resize(n, nullptr);
    }
    vertex_t *find(size_t i) const { return at[i]; }
    void remember(size_t i, vertex_t *v) { at[i] = v; }
    void forget(size_t i) { at[i] = nullptr; }
};

// A primitive gives the current material to every surface its object and
// the objects below hold at that moment. Doing that at once would walk the
// growing tree again for each primitive; instead each primitive's moment and
// material are noted on its object, and the materials are given out in one
// walk at the end: a surface takes the material of the latest primitive on
// its object or above it that came after the surface was made. Surfaces are
// numbered as they are made, so the moment holds the latest surface's serial
// too: a surface made before the primitive has one no greater.
struct paint {
    long long at = 0;
    uint64_t last_surface = 0;  // the serial of the latest surface made before it
    int material = 0;
};

struct build_ctx {
    std::unordered_map<object_t *, object_state> objects;
    // For each Coordinate3 a face set used, the first of its points at
    // each point's position.
    std::unordered_map<const wrl_node *, std::vector<uint32_t>> merged_points;
    long long clock = 0;
    std::unordered_map<const object_t *, paint> painted;  // the latest primitive on each object
    point_vertices points;  // of the face set being built
    bool materials_capped = false;
    long long primitive_budget = PRIMITIVE_BUDGET_BASE;
    long long primitive_made = 0;
    int primitives_skipped = 0;
    // A kind of primitive whose settings make it too big is not tried again:
    // each try would ask the user once more.
    bool refused[3] = {false, false, false};
};

build_ctx *active = nullptr;

object_state &state_of(object_t *obj)
{
    auto found = active->objects.find(obj);
    if (found != active->objects.end())
        return found->second;
    return active->objects[obj];
}

// The object's lookup, holding every vertex the object has now.
vertex_map &lookup_of(object_t *obj, object_state &st)
{
    listitem *p = st.mapped ? st.mapped->next : obj->vertices;
    if (p)
        st.map.reserve((size_t)obj->numvert);
    for (; p; p = p->next) {
        st.map.add_tail(static_cast<vertex_t *>(p->data));
        st.mapped = p;
    }
    return st.map;
}

// The first point at each point's position of a Coordinate3's points,
// worked out once however many face sets use them.
const std::vector<uint32_t> &merged_points_of(const wrl_node *coords, const wrl_field *points, size_t n)
{
    auto found = active->merged_points.find(coords);
    if (found != active->merged_points.end())
        return found->second;
    std::vector<uint32_t> &first = active->merged_points[coords];
    points_first_at_position(points->floats.data(), n, &first);
    return first;
}

void forget_state(object_t *obj) { active->objects.erase(obj); }

void add_child(object_t *parent, object_t *child)
{
    object_add_child_tail(parent, child, &state_of(parent).kid_tail);
}

const float *floats_of(const wrl_node *node, const char *name, size_t at_least)
{
    const wrl_field *f = wrl_node_find_field(node, name);
    if (!f || f->floats.size() < at_least)
        return nullptr;
    return f->floats.data();
}

void build_node(wrl_node *node, object_t *parent, int offset, build_scope scope);

void build_children(wrl_node *node, object_t *obj, int offset, build_scope scope)
{
    for (wrl_node *child : node->children) {
        build_node(child, obj, offset, scope);
        if (wrl_node_type(child, "Coordinate3"))
            scope.coords = child;
        else if (wrl_node_type(child, "MaterialBinding"))
            scope.binding = child;
    }
}

void apply_rotation(object_t *obj, const float *r)
{
    float len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (!(len > 0.0f) || !std::isfinite(len) || !std::isfinite(r[3]) || r[3] == 0.0f)
        return;
    set_global_matrix_angle_axis(r[0], r[1], r[2], -r[3]);
    rotate_object(obj);
}

void apply_transformation(wrl_node *node, object_t *obj)
{
    if (wrl_node_type(node, "Transform")) {
        if (const float *s = floats_of(node, "scaleFactor", 3)) {
            point3_t f = {s[0], s[1], s[2]};
            scale_object_point(obj, &f);
        }
        if (const float *r = floats_of(node, "rotation", 4))
            apply_rotation(obj, r);
        if (const float *t = floats_of(node, "translation", 3)) {
            point3_t v = {t[0], t[1], t[2]};
            translate_object(obj, &v);
        }
    } else if (wrl_node_type(node, "Translation")) {
        if (const float *t = floats_of(node, "translation", 3)) {
            point3_t v = {t[0], t[1], t[2]};
            translate_object(obj, &v);
        }
    } else if (wrl_node_type(node, "Rotation")) {
        if (const float *r = floats_of(node, "rotation", 4))
            apply_rotation(obj, r);
    }
}

void wrl_build_separator(wrl_node *node, object_t *parent, int offset, build_scope scope)
{
    if (!import_budget_take(import_counts{1, 0, 0, 0}))
        return;
    object_t *obj = new_object(OBJECT_POLY);
    if (!node->def_name.empty())
        object_set_name(obj, node->def_name.c_str());
    add_child(parent, obj);
    build_children(node, obj, offset, scope);
    for (size_t i = node->children.size(); i-- > 0;)
        apply_transformation(node->children[i], obj);
    // Its vertices have moved: the lookup no longer holds.
    forget_state(obj);
}

void wrl_build_group(wrl_node *node, object_t *parent, int offset, build_scope scope)
{
    if (!import_budget_take(import_counts{1, 0, 0, 0}))
        return;
    object_t *obj = new_object(OBJECT_POLY);
    add_child(parent, obj);
    build_children(node, obj, offset, scope);
}

bool has_nan(const point3_t &p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

void wrl_build_faceset(wrl_node *node, object_t *obj, int offset, int type, const build_scope &scope)
{
    if (!scope.coords) {
        printf("no coor3 preceeding faceset\n");
        return;
    }
    if (!node->def_name.empty())
        object_set_name(obj, node->def_name.c_str());
    const wrl_field *points = wrl_node_find_field(scope.coords, "point");
    const wrl_field *indices = wrl_node_find_field(node, "coordIndex");
    long long npoints = points && points->type == WRL_MFVEC3F ? wrl_field_count(points) : 0;
    if (npoints == 0) {
        printf("no points in coor3\n");
        return;
    }
    if (!indices || indices->longs.empty()) {
        printf("wrl_build_faceset - no coor list\n");
        return;
    }
    // At most a surface per index and a corner and a vertex per index.
    long long count = (long long)indices->longs.size();
    const long long most_vertices = count < npoints ? count : npoints;
    if (!import_budget_take(import_counts{0, most_vertices, count, count}))
        return;
    object_state &st = state_of(obj);
    const std::vector<uint32_t> &first = merged_points_of(scope.coords, points, (size_t)npoints);
    // The vertices the object held before this set; the set's own are told
    // by their first point.
    const vertex_map *earlier = obj->vertices ? &lookup_of(obj, st) : nullptr;
    point_vertices &known = active->points;
    known.start((size_t)npoints);
    auto point = [&](int i) {
        const float *p = &points->floats[(size_t)i * 3];
        return point3_t{p[0], p[1], p[2]};
    };
    // The object's vertex at the point's position, or a new one behind its
    // vertices.
    auto vertex_of = [&](int i) {
        const size_t at = first[(size_t)i];
        if (vertex_t *v = known.find(at))
            return v;
        const point3_t pt = point(i);
        vertex_t *v = earlier ? earlier->find(pt) : nullptr;
        if (!v)
            v = object_add_new_vertex_tail(obj, &pt, &st.vertex_tail);
        // A point with a NaN is at no position: each corner gets its own.
        if (!has_nan(pt))
            known.remember(at, v);
        return v;
    };
    // Material indices apply to the set's faces only under this binding;
    // the faces are kept for them then alone.
    const wrl_field *mi = wrl_node_find_field(node, "materialIndex");
    bool present = mi && !mi->longs.empty() && !(mi->longs.size() == 1 && mi->longs[0] == -1);
    std::string binding = "DEFAULT";
    if (scope.binding) {
        const wrl_field *v = wrl_node_find_field(scope.binding, "value");
        if (v && !v->words.empty())
            binding = v->words[0];
    }
    const bool per_face = present && binding == "PER_FACE_INDEXED";
    // Surfaces of the set in face order; null for a face that was left out.
    std::vector<surface_t *> faces;
    if (per_face)
        faces.reserve((size_t)std::count(indices->longs.begin(), indices->longs.end(), -1) + 1);
    std::vector<int> face, kept;
    int out_of_range = 0, degenerate = 0;
    auto finish_face = [&]() {
        if (face.empty())
            return;
        for (int i : face)
            if (i < 0 || i >= npoints) {
                out_of_range++;
                if (per_face)
                    faces.push_back(nullptr);
                face.clear();
                return;
            }
        // Consecutive corners at one position count once (for a polygon the
        // last and the first too), since they would be one vertex.
        kept.clear();
        for (int i : face)
            if (kept.empty() || !same_point(point(kept.back()), point(i)))
                kept.push_back(i);
        if (type == SURFACE_POLYGON && kept.size() > 1 && same_point(point(kept.back()), point(kept.front())))
            kept.pop_back();
        face.clear();
        if (kept.size() < (type == SURFACE_POLYGON ? 3u : 2u)) {
            degenerate++;
            if (per_face)
                faces.push_back(nullptr);
            return;
        }
        surface_t *s = new_surface();
        for (int i : kept)
            surface_add_vertex(s, vertex_of(i), 0.0f, 0.0f);
        surface_set_type(s, type);
        object_add_surface_tail(obj, s, &st.surface_tail);
        if (per_face)
            faces.push_back(s);
    };
    for (int i : indices->longs) {
        if (i == -1)
            finish_face();
        else
            face.push_back(i);
    }
    // The last face may go without its closing -1.
    finish_face();
    for (int i : indices->longs)
        if (i >= 0 && i < npoints)
            known.forget(first[(size_t)i]);
    if (out_of_range) {
        printf("VRML import: %d faces name points the Coordinate3 does not have - left out\n", out_of_range);
        import_note("VRML: " + std::to_string(out_of_range) +
                    " faces name points the Coordinate3 does not have - left out");
    }
    if (degenerate)
        printf("VRML import: %d faces have too few distinct corners - left out\n", degenerate);

    if (binding == "PER_VERTEX_INDEXED")
        printf("can't handle PER_VERTEX_INDEXED material binding\n");
    if (!per_face)
        return;
    int unknown = 0;
    size_t n = mi->longs.size() < faces.size() ? mi->longs.size() : faces.size();
    for (size_t i = 0; i < n; i++) {
        if (!faces[i])
            continue;
        long long k = (long long)offset + mi->longs[i];
        if (k < 0 || k >= (long long)material_list.size()) {
            unknown++;
            continue;
        }
        surface_set_col(faces[i], material_list[(size_t)k]);
    }
    if (unknown)
        printf("VRML import: %d material indices name no material of the file - those faces keep theirs\n",
               unknown);
}

// Value k of a colour field into rgb; its last value when it has fewer.
void take_colour(const wrl_node *node, const char *name, size_t k, float *rgb)
{
    const wrl_field *f = wrl_node_find_field(node, name);
    int n = wrl_field_count(f);
    if (!f || f->type != WRL_MFCOLOR || n == 0)
        return;
    size_t at = k < (size_t)n ? k : (size_t)n - 1;
    for (int i = 0; i < 3; i++)
        rgb[i] = f->floats[at * 3 + (size_t)i];
}

bool take_float(const wrl_node *node, const char *name, size_t k, float *out)
{
    const wrl_field *f = wrl_node_find_field(node, name);
    int n = wrl_field_count(f);
    if (!f || f->type != WRL_MFFLOAT || n == 0)
        return false;
    *out = f->floats[k < (size_t)n ? k : (size_t)n - 1];
    return true;
}

void wrl_build_material(wrl_node *node)
{
    static const char *const fields[] = {"ambientColor", "diffuseColor", "specularColor",
                                         "emissiveColor", "shininess",    "transparency"};
    size_t n = 0;
    for (const char *name : fields) {
        size_t c = (size_t)wrl_field_count(wrl_node_find_field(node, name));
        if (c > n)
            n = c;
    }
    for (size_t k = 0; k < n; k++) {
        if (material_list.size() >= MAX_MATERIALS) {
            if (!active->materials_capped)
                printf("VRML import: more than %zu materials - the rest are not made\n", MAX_MATERIALS);
            active->materials_capped = true;
            return;
        }
        material_t *m = new_material();
        if (!m)
            return;
        take_colour(node, "diffuseColor", k, m->rgb);
        take_colour(node, "ambientColor", k, m->amb);
        take_colour(node, "specularColor", k, m->spec);
        take_colour(node, "emissiveColor", k, m->emis);
        float v = 0.0f;
        if (take_float(node, "shininess", k, &v))
            m->shi = v * 128.0f;
        if (take_float(node, "transparency", k, &v))
            m->trans = v;
        int index = palette_share_material(m);
        if (index < 0)
            return;
        material_list.push_back(index);
        wrl_current_material = index;
    }
}

float float_field(const wrl_node *node, const char *name, float fallback)
{
    const float *f = floats_of(node, name, 1);
    return f ? f[0] : fallback;
}

enum { PRIMITIVE_SPHERE, PRIMITIVE_CYLINDER, PRIMITIVE_CUBE };

// False, counting it, when the primitives of the file have made all they
// may, or this kind was refused before.
bool primitive_allowed(int kind)
{
    if (active->primitive_made < active->primitive_budget && !active->refused[kind])
        return true;
    active->primitives_skipped++;
    return false;
}

// After the maker ran: names the object and notes its material, or notes
// that the maker refused.
void name_and_colour(object_t *made, object_t *obj, int kind, const char *name, int vertices_before,
                     int surfaces_before)
{
    if (!made) {
        active->refused[kind] = true;
        active->primitives_skipped++;
        return;
    }
    long long vertices = obj->numvert - vertices_before, surfaces = obj->numsurf - surfaces_before;
    active->primitive_made += vertices + surfaces;
    // A primitive is as big as the settings make it, which they bound: it is
    // taken once made, its faces counted as quadrilaterals.
    import_budget_take(import_counts{0, vertices, surfaces, 4 * surfaces});
    forget_state(obj);
    object_set_name(obj, name);
    active->painted[obj] = paint{++active->clock, surface_latest_serial(), wrl_current_material};
}

// Gives out the primitives' materials noted while building below obj.
void give_out_materials(object_t *obj, paint above)
{
    auto own = active->painted.find(obj);
    if (own != active->painted.end() && own->second.at > above.at)
        above = own->second;
    if (above.at > 0) {
        for (listitem *p = obj->surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            if (s->serial <= above.last_surface)
                surface_set_col(s, above.material);
        }
    }
    for (listitem *k = obj->kids; k; k = k->next)
        give_out_materials(static_cast<object_t *>(k->data), above);
}

void build_node(wrl_node *node, object_t *parent, int offset, build_scope scope)
{
    // Past the import budget nothing more is made; the import is dropped.
    if (import_budget_refused())
        return;
    debugf("NODE %s\n", node->type_name.c_str());
    if (!node->def_name.empty())
        printf("NAME %s ", node->def_name.c_str());
    if (wrl_node_type(node, "Material")) {
        wrl_build_material(node);
    } else if (wrl_node_type(node, "Separator")) {
        wrl_build_separator(node, parent, offset, scope);
    } else if (wrl_node_type(node, "IndexedFaceSet")) {
        wrl_build_faceset(node, parent, offset, SURFACE_POLYGON, scope);
    } else if (wrl_node_type(node, "IndexedLineSet")) {
        wrl_build_faceset(node, parent, offset, SURFACE_LINE, scope);
    } else if (wrl_node_types(node, GROUP_TYPES)) {
        wrl_build_group(node, parent, offset, scope);
    } else if (wrl_node_type(node, "Sphere")) {
        if (!primitive_allowed(PRIMITIVE_SPHERE))
            return;
        int vertices = parent->numvert, surfaces = parent->numsurf;
        object_t *made = object_add_sphere_view(parent, float_field(node, "radius", 1.0f));
        name_and_colour(made, parent, PRIMITIVE_SPHERE, "Sphere", vertices, surfaces);
    } else if (wrl_node_type(node, "Cylinder")) {
        if (!primitive_allowed(PRIMITIVE_CYLINDER))
            return;
        int vertices = parent->numvert, surfaces = parent->numsurf;
        object_t *made = object_add_cylinder_view(parent, 2, float_field(node, "radius", 1.0f),
                                                  float_field(node, "height", 2.0f), 1, 1);
        name_and_colour(made, parent, PRIMITIVE_CYLINDER, "Cylinder", vertices, surfaces);
    } else if (wrl_node_type(node, "Cube")) {
        if (!primitive_allowed(PRIMITIVE_CUBE))
            return;
        int vertices = parent->numvert, surfaces = parent->numsurf;
        object_t *made = object_add_cube_view(parent, float_field(node, "width", 2.0f),
                                              float_field(node, "height", 2.0f), float_field(node, "depth", 2.0f));
        name_and_colour(made, parent, PRIMITIVE_CUBE, "Cube", vertices, surfaces);
    }
}

bool objectify(wrl_node *node, int depth)
{
    if (depth > WRL_MAX_DEPTH) {
        printf("VRML import: with its transformations apart from the shapes before them the file nests deeper "
               "than %d levels - not loaded\n",
               WRL_MAX_DEPTH);
        return false;
    }
    std::vector<wrl_node *> &kids = node->children;
    size_t shape = 0;
    while (shape < kids.size() && !wrl_node_types(kids[shape], SHAPE_TYPES))
        shape++;
    size_t transform = shape + 1;
    while (transform < kids.size() && !wrl_node_types(kids[transform], TRANSFORM_TYPES))
        transform++;
    if (transform < kids.size()) {
        wrl_node *sep = wrl_node_new_standard("Separator");
        for (size_t i = transform; i < kids.size(); i++)
            wrl_node_add_child(sep, kids[i]);
        kids.resize(transform);
        wrl_node_add_child(node, sep);
    }
    for (wrl_node *k : kids)
        if (!objectify(k, depth + 1))
            return false;
    return true;
}

}  // namespace

int wrl_get_current_material() { return wrl_current_material; }

bool wrl_objectify(wrl_node *node) { return objectify(node, 1); }

// Builds with a context of its own unless an import has one running.
static void build_with(build_ctx *ctx, wrl_node *node, object_t *parent, int material_offset)
{
    build_ctx *outer = active;
    if (!outer)
        active = ctx;
    build_node(node, parent, material_offset, build_scope());
    give_out_materials(parent, paint());
    if (active->primitives_skipped) {
        printf("VRML import: %d Sphere, Cylinder and Cube nodes left out - the file's primitives made more than "
               "%lld vertices and surfaces, or the settings make them too big\n",
               active->primitives_skipped, active->primitive_budget);
        import_note("VRML: " + std::to_string(active->primitives_skipped) +
                    " Sphere, Cylinder and Cube nodes left out - they would make too many vertices and surfaces");
    }
    active = outer;
}

void wrl_build_node(wrl_node *node, object_t *parent, int material_offset)
{
    build_ctx ctx;
    build_with(&ctx, node, parent, material_offset);
}

namespace {

// A file that gives no model: its reason on the status line, and in a
// dialog as the other readers' refusals are shown, unless the import budget
// has already shown its own.
void refuse_file(const std::string &why)
{
    display_message("%s", why.c_str());
    if (!import_budget_refused())
        message_dialog("%s", why.c_str());
}

}  // namespace

object_t *zv_import_vrml(char *file)
{
    import_budget_scope budget(file);
    printf("VRML Parsing %s", file ? file : "");
    display_message("Importing VRML1 file...");
    // Each file starts from the default material: the last one of the
    // previous import is not this file's.
    wrl_current_material = 1;
    material_list.clear();
    wrl_node *root = wrl_parse_file(file);
    if (!root) {
        switch (wrl_last_failure()) {
        case WRL_FAIL_REFUSED:
            refuse_file(strprintf(
                "Importing VRML1 file FAILED - the file nests too deep or repeats its parts too often (%s)", file));
            break;
        default:
            if (*wrl_last_problem())
                refuse_file(strprintf("Importing VRML1 file FAILED - %s (%s)", wrl_last_problem(), file));
            else
                refuse_file("Importing VRML1 file FAILED");
        }
        return nullptr;
    }
    // What the parser could not read as written is most likely why a file
    // that parsed makes nothing.
    if (*wrl_first_problem())
        import_reason(std::string("VRML: ") + wrl_first_problem());
    if (!wrl_node_types(root, ROOT_TYPES)) {
        printf("wrl_parse: Top node is not of an allowed type!");
        refuse_file(strprintf("Importing VRML1 file FAILED - the file's top node is a %s, not a Separator, "
                              "WWWAnchor or Group (%s)",
                              root->type_name.c_str(), file));
        wrl_node_free(root, 1);
        return nullptr;
    }
    printf("VRML Objectification in %s", file);
    if (!wrl_objectify(root)) {
        wrl_node_free(root, 1);
        refuse_file(strprintf("Importing VRML1 file FAILED - the file nests too deep (%s)", file));
        return nullptr;
    }
    display_message("Assembling ZORV structure...");
    object_t *container = new_object(OBJECT_WORLD);
    {
        // The builder's lookups go before the normals need their room.
        build_ctx ctx;
        struct stat st;
        if (stat(file, &st) == 0 && PRIMITIVE_BUDGET_PER_BYTE * (long long)st.st_size > PRIMITIVE_BUDGET_BASE)
            ctx.primitive_budget = PRIMITIVE_BUDGET_PER_BYTE * (long long)st.st_size;
        build_with(&ctx, root, container, 0);
    }
    wrl_node_free(root, 1);
    material_list.clear();
    if (import_budget_refused()) {
        object_free(container);
        refuse_file(strprintf("Importing VRML1 file FAILED - it asks for more than an import may use (%s)", file));
        return nullptr;
    }
    display_message("Calculating normals...");
    object_calc_normals_force(container);
    display_message("Done");
    return container;
}
