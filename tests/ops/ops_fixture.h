// A fresh world for the operations' tests (an undo world, see
// support/undo_world.h) with what a test prints held back and checked, and
// small helpers for checking meshes and undo records.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/hooks_headless.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/undo.h"
#include "core/world.h"
#include "support/model_fixtures.h"
#include "support/undo_world.h"

// Empties the undo and redo lists; answers what the records printed as they
// went: a geometry-edit record prints geometry_record_gone.
inline std::string history_dropped()
{
    return stdout_of([] {
        clear_all_undos();
        clear_all_redos();
    });
}
const std::string geometry_record_gone = "delting UndoableModifyGeometry DONE\n";

class OpsTest : public UndoWorldTest {
protected:
    void SetUp() override
    {
        UndoWorldTest::SetUp();
        printed.start();
    }
    void TearDown() override
    {
        clear_all_undos();
        clear_all_redos();
        check_printed(printed.finish());
        UndoWorldTest::TearDown();
    }

    // What the test printed without capturing it: only the farewell line of
    // a geometry-edit record, which comes whenever one is dropped (with the
    // history, or at once when it refuses). A test that failed shows it all.
    void check_printed(const std::string &text)
    {
        if (HasFailure()) {
            fputs(text.c_str(), stdout);
            return;
        }
        std::string rest;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            if (text.compare(at, end - at, geometry_record_gone) != 0)
                rest += text.substr(at, end - at);
            at = end;
        }
        EXPECT_EQ(rest, "") << "printed and not checked by the test";
    }

    // Clears the selection, sets the mode and lets `select` choose; the box
    // follows.
    static void select_in_mode(int mode, const std::function<void()> &select)
    {
        selectmode = mode;
        clear_selection();
        select();
        find_bounding_box();
    }

    // Object mode selects childless objects only; a parent with children is
    // selected here by its flag (and counted, so that the box sees it).
    static void select_parent_object(object_t *obj)
    {
        obj->flags |= OBJECT_SELECTED;
        currentselection->num_objects++;
    }

    static void select_vertex(vertex_t *v)
    {
        listitem *one = nullptr;
        list_add_item(&one, v);
        zv_selection_select_vertexlist(one);
        list_free(&one);
    }

    static void select_surfaces(std::initializer_list<surface_t *> surfaces)
    {
        listitem *list = nullptr;
        for (surface_t *s : surfaces)
            list_add_item(&list, s);
        zv_selection_select_surfacelist(list);
        list_free(&list);
    }

    stdout_recorder printed;
};

// The edges of an object's surfaces: a closed, consistently wound surface
// uses every directed edge once and its reverse once.
struct edge_census {
    int edges = 0;         // undirected
    bool closed = true;    // every directed edge has exactly one reverse
    bool repeated = false; // some directed edge is used twice
};

inline edge_census census_of(object_t *obj)
{
    std::map<std::pair<vertex_t *, vertex_t *>, int> directed;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        std::vector<vertex_t *> ring = corner_vertices(static_cast<surface_t *>(p->data));
        for (size_t i = 0; i < ring.size(); i++)
            directed[{ring[i], ring[(i + 1) % ring.size()]}]++;
    }
    edge_census c;
    std::set<std::pair<vertex_t *, vertex_t *>> undirected;
    for (const auto &e : directed) {
        if (e.second != 1)
            c.repeated = true;
        auto back = directed.find({e.first.second, e.first.first});
        if (back == directed.end() || back->second != 1)
            c.closed = false;
        undirected.insert(std::minmax(e.first.first, e.first.second));
    }
    c.edges = (int)undirected.size();
    return c;
}

inline int euler_characteristic(object_t *obj)
{
    return obj->numvert - census_of(obj).edges + obj->numsurf;
}

// ---- positions before and after an operation ----

struct dvec {
    double x, y, z;
};

// Every vertex position and object centre of the world, by address.
struct model_state {
    std::map<const void *, dvec> at;
};

inline void record_tree(object_t *obj, model_state &s)
{
    s.at[obj] = {obj->loc.x, obj->loc.y, obj->loc.z};
    for (listitem *p = obj->vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        s.at[v] = {v->x, v->y, v->z};
    }
    for (listitem *k = obj->kids; k; k = k->next)
        record_tree(static_cast<object_t *>(k->data), s);
}

inline model_state state_of_world()
{
    model_state s;
    record_tree(world, s);
    return s;
}

// Every item is where `expected` says (unlisted items where they were).
inline void expect_state(const model_state &now, const model_state &was, const std::map<const void *, dvec> &moved,
                  double tolerance)
{
    ASSERT_EQ(now.at.size(), was.at.size());
    for (const auto &item : was.at) {
        auto m = moved.find(item.first);
        dvec want = m == moved.end() ? item.second : m->second;
        dvec got = now.at.at(item.first);
        EXPECT_NEAR(got.x, want.x, tolerance) << item.first;
        EXPECT_NEAR(got.y, want.y, tolerance) << item.first;
        EXPECT_NEAR(got.z, want.z, tolerance) << item.first;
    }
}

// The items of a tree, or of one object only.
inline std::vector<const void *> items_of(object_t *obj, bool with_kids)
{
    std::vector<const void *> out = {obj};
    for (listitem *p = obj->vertices; p; p = p->next)
        out.push_back(p->data);
    if (with_kids)
        for (listitem *k = obj->kids; k; k = k->next)
            for (const void *i : items_of(static_cast<object_t *>(k->data), true))
                out.push_back(i);
    return out;
}

inline std::map<const void *, dvec> mapped(const model_state &was, const std::vector<const void *> &items,
                                    const std::function<dvec(dvec)> &f)
{
    std::map<const void *, dvec> out;
    for (const void *i : items)
        out[i] = f(was.at.at(i));
    return out;
}

