// Selections kept by undo records: in every select mode a selection comes
// back exactly (vertex pick numbers as a fresh numbering in pick order gives
// them) through undo, redo and undo again, while objects are added and
// deleted and geometry edits put items back at the heads of their lists; and
// the records keep large selections in little memory.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/hierarchy.h"
#include "core/object_ids.h"
#include "core/selection_items.h"
#include "core/selection_undo.h"
#include "core/surface.h"
#include "core/undo_records.h"
#include "core/vertex.h"
#include "ops/modify_geometry.h"
#include "ops/primitives.h"
#include "ops_fixture.h"

namespace {

// What is selected, with each vertex's pick number; items by address.
struct selection_state {
    int mode = -1;
    int counts[3] = {0, 0, 0};  // vertices, surfaces, objects
    std::map<const void *, int> items;

    bool operator==(const selection_state &o) const
    {
        return mode == o.mode && items == o.items && counts[0] == o.counts[0] && counts[1] == o.counts[1] &&
               counts[2] == o.counts[2];
    }
};

std::ostream &operator<<(std::ostream &out, const selection_state &s)
{
    out << "mode " << s.mode << ", counts " << s.counts[0] << " " << s.counts[1] << " " << s.counts[2] << ":";
    for (const auto &i : s.items)
        out << " " << i.first << "=" << i.second;
    return out;
}

void add_selected(object_t *obj, selection_state &s)
{
    if (obj->flags & OBJECT_SELECTED)
        s.items[obj] = 0;
    for (vertex_t *v : list_items<vertex_t>(obj->vertices))
        if (v->flags & VERTEX_SELECTED)
            s.items[v] = v->selection_order;
    for (surface_t *f : list_items<surface_t>(obj->surfaces))
        if (f->flags & SURF_SELECTED)
            s.items[f] = 0;
    for (object_t *k : list_items<object_t>(obj->kids))
        add_selected(k, s);
}

selection_state selection_now()
{
    selection_state s;
    s.mode = selectmode;
    s.counts[0] = currentselection->num_vertices;
    s.counts[1] = currentselection->num_surfaces;
    s.counts[2] = currentselection->num_objects;
    add_selected(world, s);
    return s;
}

// The selection as a restore must give it back: the same items, the
// vertices numbered afresh in the order of their pick numbers, ties going
// to the vertex later in the tree.
selection_state as_restored(selection_state s)
{
    std::vector<vertex_t *> picked;
    std::vector<const void *> walk;
    std::function<void(object_t *)> visit = [&](object_t *obj) {
        for (vertex_t *v : list_items<vertex_t>(obj->vertices))
            if (v->flags & VERTEX_SELECTED)
                picked.insert(picked.begin(), v);
        for (object_t *k : list_items<object_t>(obj->kids))
            visit(k);
    };
    visit(world);
    std::stable_sort(picked.begin(), picked.end(),
                     [](const vertex_t *a, const vertex_t *b) { return a->selection_order < b->selection_order; });
    for (size_t i = 0; i < picked.size(); i++)
        s.items[picked[i]] = uint16_t(i);
    return s;
}

// Takes every other surface and the last vertex out of an object and adds a
// triangle to it, leaving nothing selected; undo puts what it took out back
// at the heads of the lists, so the lists come back in another order.
class ReorderingEdit : public UndoableModifyGeometry {
public:
    explicit ReorderingEdit(object_t *obj) : obj(obj) {}
    void execute() override
    {
        record_selection();
        clear_selection();
        std::vector<surface_t *> faces = list_items<surface_t>(obj->surfaces);
        for (size_t i = 1; i < faces.size(); i += 2) {
            object_remove_surface(obj, faces[i]);
            list_add_item(&removed_surfaces, faces[i]);
        }
        vertex_t *loose = static_cast<vertex_t *>(list_last_item(obj->vertices));
        object_remove_vertex(obj, loose);
        list_add_item(&removed_vertices, loose);
        point3_t apex = {0.5f, 0.5f, 5.0f};
        vertex_t *v = object_add_new_vertex(obj, &apex);
        list_add_item(&added_vertices, v);
        surface_t *t = new_surface();
        surface_add_tri_refs(t, object_get_vertex_at(obj, 0), object_get_vertex_at(obj, 1), v);
        object_add_surface(obj, t);
        list_add_item(&added_surfaces, t);
    }

    object_t *obj;
};

class SelectionHistoryTest : public OpsTest {
public:
    object_t *group = nullptr, *cube = nullptr, *quad = nullptr, *mesh = nullptr;

    // A group of a cube and a quad, a deleted object, and a mesh with a
    // loose last vertex.
    void build_model()
    {
        group = make_group_of_two(world);
        cube = object_get_kid_at(group, 0);
        quad = object_get_kid_at(group, 1);
        object_delete(make_unit_cube(world));
        point3_t a = {0, 0, 0}, b = {3, 3, 0};
        prefs.meshx = prefs.meshy = 4;
        mesh = add_mesh(0, &a, &b);
        object_add_child(world, mesh);
        point3_t loose = {9, 9, 9};
        object_add_new_vertex(mesh, &loose);
    }

    std::vector<vertex_t *> vertices_of(object_t *obj) { return list_items<vertex_t>(obj->vertices); }
    std::vector<surface_t *> surfaces_of(object_t *obj) { return list_items<surface_t>(obj->surfaces); }

    void pick(vertex_t *v, bool remove = false)
    {
        listitem *one = nullptr;
        list_add_item(&one, v);
        remove ? selection_unselect_vertices(one) : selection_select_vertices(one);
        list_free(&one);
    }
};

}  // namespace

// Each mode's selection is taken by a selection record, then an object is
// added and a geometry edit reorders the lists, and an object is removed
// again; undoing back to the record brings the selection back exactly, and
// so does a second undo after redoing everything.
TEST_F(SelectionHistoryTest, EachModesSelectionSurvivesUndoRedoUndo)
{
    struct row {
        const char *what;
        int mode;
        std::function<void(SelectionHistoryTest &)> select;
    };
    const row rows[] = {
        {"group", SELECT_MODE_GROUP, [](SelectionHistoryTest &t) { zv_select_object(t.group); }},
        {"object", SELECT_MODE_OBJECT,
         [](SelectionHistoryTest &t) {
             zv_select_object(t.quad);
             zv_select_object(t.mesh);
         }},
        {"surface", SELECT_MODE_SURFACE,
         [](SelectionHistoryTest &t) {
             std::vector<surface_t *> f = t.surfaces_of(t.mesh);
             select_surfaces({f[0], f[1], f[2], f[5], f[9], f[15]});
             select_surfaces({t.surfaces_of(t.cube)[3]});
         }},
        {"vertex with ties in the pick order", SELECT_MODE_VERTEX,
         [](SelectionHistoryTest &t) {
             std::vector<vertex_t *> m = t.vertices_of(t.mesh), c = t.vertices_of(t.cube);
             for (vertex_t *v : {m[7], c[2], m[25], m[3], c[5], m[0]})
                 t.pick(v);
             t.pick(c[2], true);  // the later picks now share numbers
             for (vertex_t *v : {m[12], m[24], c[0]})
                 t.pick(v);
         }},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        clear_all_undos();
        clear_all_redos();
        selectmode = r.mode;
        clear_selection();
        while (world->kids)
            object_delete(static_cast<object_t *>(world->kids->data));
        build_model();
        r.select(*this);
        find_bounding_box();
        const selection_state picked = selection_now();
        const selection_state expected = as_restored(picked);
        ASSERT_FALSE(picked.items.empty());

        selection_alter(nullptr, 0, 0);  // a click on nothing: recorded, the selection cleared
        object_t *added = make_quad(nullptr, 4.0f);
        add_undoable_world_add_object("add quad", added);
        add_undoable("reorder", new ReorderingEdit(mesh));
        add_undoable("reorder group", new ReorderingEdit(cube));
        add_undoable_world_add_object("add cube", make_unit_cube(nullptr));
        UNDO();  // the cube goes out of the world again

        for (int round = 0; round < 2; round++) {
            SCOPED_TRACE(round == 0 ? "first undo" : "undo after redo");
            UNDO();
            UNDO();
            UNDO();
            EXPECT_EQ(world->numkids, 2);
            UNDO();
            EXPECT_EQ(selection_now(), expected);
            EXPECT_TREE_VALID(world);
            for (int i = 0; i < 4; i++)
                REDO();
            EXPECT_EQ(world->numkids, 3);
        }
        EXPECT_EQ(history_dropped(), geometry_record_gone + geometry_record_gone)
            << "the two edits' records go with the history";
    }
}

// A geometry edit's own snapshot comes back after the edit put its items
// back at the list heads, and the snapshot the undo took comes back on redo.
TEST_F(SelectionHistoryTest, AnEditsSnapshotsComeBackInReorderedLists)
{
    for (int mode : {SELECT_MODE_SURFACE, SELECT_MODE_VERTEX}) {
        SCOPED_TRACE(mode);
        clear_all_undos();
        selectmode = mode;
        clear_selection();
        while (world->kids)
            object_delete(static_cast<object_t *>(world->kids->data));
        build_model();
        if (mode == SELECT_MODE_SURFACE) {
            std::vector<surface_t *> f = surfaces_of(mesh);
            select_surfaces({f[1], f[3], f[4], f[14]});
        } else {
            std::vector<vertex_t *> v = vertices_of(mesh);
            for (int i : {25, 1, 3, 11, 4})
                pick(v[i]);
        }
        const selection_state before = as_restored(selection_now());
        add_undoable("reorder", new ReorderingEdit(mesh));
        // What the edit leaves selected, for redo to bring back.
        if (mode == SELECT_MODE_SURFACE)
            select_surfaces({surfaces_of(mesh).back(), surfaces_of(mesh)[2]});
        else
            for (vertex_t *v : {vertices_of(mesh)[6], vertices_of(mesh).back()})
                pick(v);
        const selection_state after = as_restored(selection_now());
        UNDO();
        EXPECT_EQ(selection_now(), before);
        REDO();
        EXPECT_EQ(selection_now(), after);
        UNDO();
        EXPECT_EQ(selection_now(), before);
        EXPECT_EQ(history_dropped(), geometry_record_gone);
    }
}

// The items of a list put in ascending order of serial (0), descending (1)
// or shuffled (2).
template <class Item>
void arrange(listitem **list, int order)
{
    std::vector<Item *> items = list_items<Item>(*list);
    std::sort(items.begin(), items.end(), [](const Item *a, const Item *b) { return a->serial < b->serial; });
    if (order == 1)
        std::reverse(items.begin(), items.end());
    if (order == 2)
        for (size_t i = 0; i < items.size(); i++)
            std::swap(items[i], items[(i * 37 + 11) % items.size()]);
    list_free(list);
    for (size_t i = items.size(); i-- > 0;)
        list_add_item_head(list, items[i]);
}

// A snapshot names the selected items of a list by the stretches of serials
// a walk meets: ascending in a list in creation order, descending in a list
// built at its head, in no order after shuffling. Each comes back exactly,
// vertices with their pick numbers.
TEST_F(SelectionHistoryTest, SnapshotsComeBackWhateverOrderTheListsAreIn)
{
    prefs.meshx = prefs.meshy = 8;  // 64 surfaces, 81 vertices
    point3_t a = {0, 0, 0}, b = {1, 1, 0};
    object_t *big = add_mesh(0, &a, &b);
    object_add_child(world, big);
    for (int mode : {SELECT_MODE_SURFACE, SELECT_MODE_VERTEX})
        for (int order : {0, 1, 2}) {
            SCOPED_TRACE(std::string(mode == SELECT_MODE_SURFACE ? "surfaces " : "vertices ") +
                         (order == 0 ? "ascending" : order == 1 ? "descending" : "shuffled"));
            selectmode = mode;
            clear_selection();
            arrange<vertex_t>(&big->vertices, order);
            arrange<surface_t>(&big->surfaces, order);
            // Stretches of several items beside single ones, picked out of
            // list order so that the pick numbers run neither way.
            std::vector<int> chosen = {40, 3, 4, 5, 6, 20, 7, 41, 42, 60, 0, 1, 30, 31, 32, 33};
            if (mode == SELECT_MODE_SURFACE) {
                std::vector<surface_t *> f = surfaces_of(big);
                listitem *list = nullptr;
                for (int i : chosen)
                    list_add_item_head(&list, f[i]);
                selection_select_surfaces(list);
                list_free(&list);
            } else {
                std::vector<vertex_t *> v = vertices_of(big);
                for (int i : chosen)
                    pick(v[i]);
            }
            const selection_state picked = as_restored(selection_now());
            ZVSelection *snap = zv_selection_get_snapshot();
            clear_selection();
            zv_selection_restore_from_snapshot(snap);
            zv_selection_free(snap);
            EXPECT_EQ(selection_now(), picked);
        }
}

// A snapshot whose objects have gone selects nothing of theirs, and never
// anything of an object made later.
TEST_F(SelectionHistoryTest, ItemsOfDeletedObjectsArePassedOver)
{
    for (int mode : {SELECT_MODE_GROUP, SELECT_MODE_OBJECT, SELECT_MODE_SURFACE, SELECT_MODE_VERTEX}) {
        SCOPED_TRACE(mode);
        selectmode = mode;
        clear_selection();
        object_t *doomed = make_unit_cube(world);
        object_t *kept = make_quad(world);
        zv_select_object(kept);
        zv_select_object(doomed);
        ZVSelection *snap = zv_selection_get_snapshot();
        object_delete(doomed);
        object_t *fresh = make_unit_cube(world);
        clear_selection();
        zv_selection_restore_from_snapshot(snap);
        zv_selection_free(snap);
        selection_state now = selection_now();
        clear_selection();
        zv_select_object(kept);
        selection_state only_kept = selection_now();
        EXPECT_EQ(now, only_kept);
        object_delete(kept);
        object_delete(fresh);
    }
}

// A selection record costs a few bytes for a whole object selected at once
// and about a bit per item for any pattern, not a list cell per item.
TEST_F(SelectionHistoryTest, SnapshotsOfLargeSelectionsAreSmall)
{
    prefs.meshx = prefs.meshy = 200;  // 40000 surfaces, 40401 vertices
    point3_t a = {0, 0, 0}, b = {1, 1, 0};
    object_t *big = add_mesh(0, &a, &b);
    object_add_child(world, big);
    struct row {
        const char *what;
        int mode;
        std::function<void()> select;
        size_t most_bytes;
    };
    const row rows[] = {
        {"all surfaces", SELECT_MODE_SURFACE, [&] { zv_select_object(big); }, 32},
        {"all vertices", SELECT_MODE_VERTEX, [&] { zv_select_object(big); }, 64},
        {"every other surface", SELECT_MODE_SURFACE,
         [&] {
             listitem *every_other = nullptr;
             int i = 0;
             for (surface_t *s : list_items<surface_t>(big->surfaces))
                 if (i++ % 2 == 0)
                     list_add_item_head(&every_other, s);
             selection_select_surfaces(every_other);
             list_free(&every_other);
         },
         40000 / 8 + 32},
        {"every third vertex, picked backwards", SELECT_MODE_VERTEX,
         [&] {
             std::vector<vertex_t *> v = list_items<vertex_t>(big->vertices);
             for (size_t i = v.size(); i-- > 0;)
                 if (i % 3 == 0)
                     pick(v[i]);
         },
         40401 / 8 + 64},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        selectmode = r.mode;
        clear_selection();
        r.select();
        const selection_state picked = as_restored(selection_now());
        ZVSelection *snap = zv_selection_get_snapshot();
        ASSERT_NE(snap->items, nullptr);
        EXPECT_LE(snap->items->size(), r.most_bytes);
        EXPECT_EQ(snap->items->count(), picked.items.size());
        clear_selection();
        zv_selection_restore_from_snapshot(snap);
        zv_selection_free(snap);
        EXPECT_EQ(selection_now(), picked);
    }
}
