// What the tests of the object edits share: a fresh world with undo on, an
// empty clipboard and the preferences put back; the whole model as text
// (positions, corners and attributes, without addresses, so that a model a
// whole-model undo brought back compares equal); the undo, redo, undo round
// trip; and a few small models.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/lights.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/clipboard.h"
#include "ops/ops_fixture.h"

class EditTest : public OpsTest {
protected:
    void SetUp() override
    {
        OpsTest::SetUp();
        prefs.undo_levels2 = 500;
        headless_set_echo(false);
    }
    void TearDown() override
    {
        clipboard_clear();
        headless_set_echo(true);
        OpsTest::TearDown();
    }

    static std::string undo_labels()
    {
        std::string out;
        for (listitem *p = undo_records(); p; p = p->next)
            out += std::string(static_cast<Undoable *>(p->data)->get_name()) + ";";
        return out;
    }
};

// ---- the model as text ----

inline std::string hex_float(float f)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%a", f + 0.0f);  // -0.0 reads as 0.0
    return buf;
}

inline std::string position_text(const vertex_t *v)
{
    return hex_float(v->x) + " " + hex_float(v->y) + " " + hex_float(v->z);
}

// One object's own lines. Ordered: vertices in list order, corners by the
// vertex's place in the list. Unordered: corners by position, and the lines
// of vertices and of surfaces sorted, for records that put items back at
// the head of their lists.
inline std::string object_text(const object_t *obj, bool ordered)
{
    const uint8_t selection_bits = SURF_SELECTED | SURF_MARK;
    std::map<const vertex_t *, int> place;
    std::vector<std::string> vertices, surfaces;
    int i = 0;
    for (listitem *p = obj->vertices; p; p = p->next) {
        const vertex_t *v = static_cast<vertex_t *>(p->data);
        place[v] = i++;
        vertices.push_back("  v " + position_text(v));
    }
    for (listitem *p = obj->surfaces; p; p = p->next) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        std::string line = "  s f" + std::to_string(s->flags & ~selection_bits) + " m" +
                           std::to_string(s->material) + ":";
        for (listitem *c = s->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            line += " " + (ordered ? std::to_string(place.count(sv->vertex) ? place[sv->vertex] : -1)
                                   : "(" + position_text(sv->vertex) + ")");
            line += "[" + hex_float(sv->u) + "," + hex_float(sv->v) + "]";
        }
        surfaces.push_back(line);
    }
    if (!ordered) {
        std::sort(vertices.begin(), vertices.end());
        std::sort(surfaces.begin(), surfaces.end());
    }
    std::string out;
    for (const std::string &l : vertices)
        out += l + "\n";
    for (const std::string &l : surfaces)
        out += l + "\n";
    return out;
}

inline void tree_text(const object_t *obj, int depth, bool ordered, std::string &out)
{
    out += std::string((size_t)depth * 2, ' ') + "object " + std::to_string(obj->type) + " \"" +
           (obj->name ? obj->name : "") + "\" loc " + hex_float(obj->loc.x) + " " + hex_float(obj->loc.y) + " " +
           hex_float(obj->loc.z) + " v" + std::to_string(obj->numvert) + " s" + std::to_string(obj->numsurf) +
           " k" + std::to_string(obj->numkids) + "\n";
    if (obj->type == OBJECT_LIGHT) {
        const light_t *l = static_cast<const light_t *>(obj);
        out += "  light " + std::to_string(l->light_type) + " " + hex_float(l->diffuse[0]) + " " +
               hex_float(l->direction[2]) + "\n";
    }
    out += object_text(obj, ordered);
    for (listitem *k = obj->kids; k; k = k->next)
        tree_text(static_cast<object_t *>(k->data), depth + 1, ordered, out);
}

inline std::string model_text(bool ordered = true)
{
    std::string out;
    tree_text(world, 0, ordered, out);
    return out;
}

// After a recorded command: undo gives `before` back, redo what the command
// made, and undo `before` again.
inline void expect_undo_round_trip(const std::string &before, bool ordered = true)
{
    const std::string after = model_text(ordered);
    ASSERT_NE(after, before) << "the command changed nothing";
    UNDO();
    EXPECT_EQ(model_text(ordered), before) << "after undo";
    EXPECT_TREE_VALID(world);
    REDO();
    EXPECT_EQ(model_text(ordered), after) << "after redo";
    EXPECT_TREE_VALID(world);
    UNDO();
    EXPECT_EQ(model_text(ordered), before) << "after the second undo";
    EXPECT_TREE_VALID(world);
}

// ---- small models ----

// A flat grid of n x m unit quads in the x, y plane from the origin, named
// "grid"; vertices row by row, quads row by row, counter-clockwise.
inline object_t *make_grid(object_t *parent, int n, int m)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "grid");
    std::vector<vertex_t *> v;
    listitem *tail = nullptr;
    for (int j = 0; j <= m; j++)
        for (int i = 0; i <= n; i++) {
            point3_t p = {(float)i, (float)j, 0.0f};
            v.push_back(object_add_new_vertex_tail(obj, &p, &tail));
        }
    listitem *stail = nullptr;
    for (int j = 0; j < m; j++)
        for (int i = 0; i < n; i++) {
            surface_t *s = new_surface();
            const int a = j * (n + 1) + i;
            surface_add_quad_refs(s, v[a], v[a + 1], v[a + n + 2], v[a + n + 1]);
            object_add_surface_tail(obj, s, &stail);
        }
    if (parent)
        object_add_child(parent, obj);
    return obj;
}

// An object of one surface of the given type over the points, named "profile".
inline object_t *make_profile(object_t *parent, const std::vector<point3_t> &points, int type)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "profile");
    surface_t *s = new_surface();
    for (const point3_t &p : points)
        surface_add_vertex(s, object_add_new_vertex(obj, &p), 0.0f, 0.0f);
    surface_set_type(s, type);
    object_add_surface(obj, s);
    if (parent)
        object_add_child(parent, obj);
    return obj;
}

// The unit cube moved so that its centre is at the origin.
inline object_t *make_centred_cube(object_t *parent)
{
    object_t *cube = make_unit_cube(parent);
    for (listitem *p = cube->vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        v->x -= 0.5f;
        v->y -= 0.5f;
        v->z -= 0.5f;
    }
    return cube;
}

inline surface_t *first_surface(const object_t *obj) { return static_cast<surface_t *>(obj->surfaces->data); }

inline std::vector<object_t *> world_kids() { return list_items<object_t>(world->kids); }
