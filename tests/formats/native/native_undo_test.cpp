// Undo against the saved model: a model is saved, an edit done and undone,
// and the model saved again. Where a record keeps what was there (positions,
// order, centres, the geometry it swapped out) the two files are the same
// bytes; where it undoes by the inverse transform (moves, rotations,
// scaling, mirroring), the numbers are the earlier ones within float
// precision and nothing else differs. Redo and a second undo too.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "core/groups.h"
#include "core/object_ids.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/world.h"
#include "native_test_support.h"
#include "ops/clipboard.h"
#include "ops/merge_fragment.h"
#include "ops/primitives.h"
#include "ops/scale.h"
#include "ops/subdivide.h"
#include "ops/transform.h"
#include "ops/vertex_edits.h"

namespace {

// a: a rotated object with a subdivision preview, a quad, a triangle and a
// closed line, at coordinates whose sums drift in float; g: a group of b
// and c; d: a quad at the origin's frame (no loc line). Kids a, g, d.
const char MODEL[] =
    "ZORVb\n"
    "MATERIAL \"m\" rgb 1 0 0  amb 0.2 0.2 0.2  emis 0 0 0  spec 1 1 1  shi 20  trans 0\n"
    "OBJECT world\n"
    "kids 3\n"
    "OBJECT poly\n"
    "name \"a\"\n"
    "loc 0.3 1e-07 -2.7\n"
    "rot 0.6 0.8 0  -0.8 0.6 0  0 0 1\n"
    "crease 45.000000\n"
    "subdiv 1\n"
    "numvert 5\n"
    "0.1 0.2 0.3\n"
    "1e-07 1.3 -0.7\n"
    "2.3 0.001 3.3\n"
    "-1.1 2.2 -3.3\n"
    "0.7 0.7 0.7\n"
    "numsurf 3\n"
    "SURF 0x10\nmat 0\nrefs 4\n0 0 0\n1 1 0\n2 1 1\n3 0 1\n"
    "SURF 0x10\nmat 0\nrefs 3\n0 0 0\n3 0.5 0.5\n4 0.1 0.3\n"
    "SURF 0x1\nmat 0\nrefs 3\n1 0 0\n2 0 0\n4 0 0\n"
    "kids 0\n"
    "OBJECT group\n"
    "name \"g\"\n"
    "loc 5.5 0.1 0.2\n"
    "kids 2\n"
    "OBJECT poly\nname \"b\"\nloc 0.1 0.2 0.3\ncrease 45.000000\nnumvert 3\n0.1 0.1 0.1\n1.7 0.3 0.1\n0.3 1.9 0.1\n"
    "numsurf 1\nSURF 0x10\nmat 0\nrefs 3\n0 0 0\n1 1 0\n2 0 1\nkids 0\n"
    "OBJECT poly\nname \"c\"\ncrease 45.000000\nnumvert 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
    "numsurf 1\nSURF 0x10\nmat 0\nrefs 4\n0 0 0\n1 1 0\n2 1 1\n3 0 1\nkids 0\n"
    "OBJECT poly\nname \"d\"\ncrease 45.000000\nnumvert 4\n0 0 3\n1 0 3\n1 1 3\n0 1 3\n"
    "numsurf 1\nSURF 0x10\nmat 0\nrefs 4\n0 0 0\n1 1 0\n2 1 1\n3 0 1\nkids 0\n";

object_t *named(const char *name) { return find_named_object(name, world); }

// Selects the named objects in the mode (every vertex or surface of them in
// the vertex and surface modes).
std::function<void()> select(int mode, std::vector<const char *> names)
{
    return [mode, names] {
        set_new_select_mode(mode);
        for (const char *n : names)
            zv_select_object(named(n));
    };
}

// The largest coordinate of the model's vertices and centres.
float model_scale(object_t *obj)
{
    float m = std::max({std::fabs(obj->loc.x), std::fabs(obj->loc.y), std::fabs(obj->loc.z)});
    for (listitem *p = obj->vertices; p; p = p->next) {
        const vertex_t *v = static_cast<vertex_t *>(p->data);
        m = std::max({m, std::fabs(v->x), std::fabs(v->y), std::fabs(v->z)});
    }
    for (listitem *k = obj->kids; k; k = k->next)
        m = std::max(m, model_scale(static_cast<object_t *>(k->data)));
    return m;
}

// The lines of a model file, with "loc 0 0 0" where the writer leaves the
// line out, so that a centre that drifted off the origin compares by value.
std::vector<std::string> lines_with_every_loc(const std::string &text)
{
    std::vector<std::string> in = lines_of(text), out;
    for (size_t i = 0; i < in.size(); i++) {
        out.push_back(in[i]);
        if (in[i].rfind("OBJECT ", 0) != 0)
            continue;
        if (i + 1 < in.size() && in[i + 1].rfind("name ", 0) == 0)
            out.push_back(in[++i]);
        if (i + 1 >= in.size() || in[i + 1].rfind("loc ", 0) != 0)
            out.push_back("loc 0 0 0");
    }
    return out;
}

bool as_number(const std::string &word, float *out)
{
    char *end = nullptr;
    *out = strtof(word.c_str(), &end);
    return !word.empty() && end && *end == '\0';
}

// Success when the files differ only in numbers, each within `tolerance` of
// the other (plus what printing six digits can round away).
::testing::AssertionResult same_within(const std::string &want, const std::string &got, float tolerance)
{
    std::vector<std::string> a = lines_with_every_loc(want), b = lines_with_every_loc(got);
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " lines against " << b.size() << ":\n" << got;
    for (size_t i = 0; i < a.size(); i++) {
        std::istringstream wa(a[i]), wb(b[i]);
        std::string x, y;
        while (true) {
            bool more_a = bool(wa >> x), more_b = bool(wb >> y);
            if (more_a != more_b)
                return ::testing::AssertionFailure() << "line " << i << ": '" << a[i] << "' against '" << b[i] << "'";
            if (!more_a)
                break;
            float fx, fy;
            if (x == y)
                continue;
            if (!as_number(x, &fx) || !as_number(y, &fy) ||
                std::fabs(fx - fy) > tolerance + 1e-5f * std::max(std::fabs(fx), std::fabs(fy)))
                return ::testing::AssertionFailure() << "line " << i << ": '" << a[i] << "' against '" << b[i] << "'";
        }
    }
    return ::testing::AssertionSuccess();
}

class NativeUndoTest : public NativeTest {
protected:
    void SetUp() override
    {
        NativeTest::SetUp();
        headless_set_echo(false);
        saved_levels = prefs.undo_levels2;
        saved_mode = selectmode;
        prefs.undo_levels2 = 500;
    }

    void TearDown() override
    {
        forget();
        prefs.undo_levels2 = saved_levels;
        selectmode = saved_mode;
        NativeTest::TearDown();
    }

    void forget()
    {
        clear_all_undos();
        clear_all_redos();
        clear_selection();
        while (world->kids)
            object_delete(static_cast<object_t *>(world->kids->data));
    }

    void load_model()
    {
        loaded l = load_text(MODEL);
        ASSERT_NE(l.root, nullptr) << l.printed;
        while (l.root->kids)
            object_reparent(static_cast<object_t *>(l.root->kids->data), world);
        object_free(l.root);
    }

    std::string saved_as(const char *name)
    {
        EXPECT_TRUE(saves(path(name), world));
        return read_file(path(name));
    }

    struct edit {
        const char *name;
        std::function<void()> select;
        std::function<void()> run;
    };

    // Saves the model, runs the edit, then undo, redo and undo again, saving
    // after each; `same` compares two of those files.
    void check(const edit &e, const std::function<::testing::AssertionResult(const std::string &,
                                                                             const std::string &)> &same)
    {
        SCOPED_TRACE(e.name);
        forget();
        load_model();
        e.select();
        const std::string before = saved_as("before.zv");
        const Undoable *head = current_undo_record();
        stdout_of(e.run);
        ASSERT_NE(current_undo_record(), head) << "the edit was not recorded";
        const std::string done = saved_as("done.zv");
        EXPECT_NE(done, before) << "the edit changed nothing";
        stdout_of(UNDO);
        EXPECT_TRUE(same(before, saved_as("undone.zv")));
        stdout_of(REDO);
        EXPECT_TRUE(same(done, saved_as("redone.zv")));
        stdout_of(UNDO);
        EXPECT_TRUE(same(before, saved_as("undone_again.zv")));
        EXPECT_TREE_VALID(world);
    }

private:
    int saved_levels = 500;
    int saved_mode = 0;
};

::testing::AssertionResult same_bytes(const std::string &want, const std::string &got)
{
    if (want == got)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected\n" << want << "got\n" << got;
}

}  // namespace

TEST_F(NativeUndoTest, UndoOfARecordThatKeepsWhatWasThereSavesTheSameBytes)
{
    const edit edits[] = {
        {"subdivide", select(SELECT_MODE_OBJECT, {"a", "b"}), selected_subdivide_objects},
        {"subdivide a group's objects", select(SELECT_MODE_GROUP, {"g"}), selected_subdivide_objects},
        {"commit subdivisions", select(SELECT_MODE_OBJECT, {"a"}), selected_commit_subdivisions},
        {"subdivision level", select(SELECT_MODE_OBJECT, {}),
         [] { cmd_object_set_subdivision_level(object_id(named("b")), 2); }},
        // The first and the last of the world's kids: undo puts them back
        // in their places, not at the end.
        {"group", select(SELECT_MODE_GROUP, {"a", "d"}), group_selected_objects},
        {"ungroup", select(SELECT_MODE_GROUP, {"g", "a"}), ungroup_selected_objects},
        {"scale by 0", select(SELECT_MODE_GROUP, {"a", "g"}), [] { selected_scale(0.0f, 0.7f, 1.3f); }},
        {"size to 0", select(SELECT_MODE_VERTEX, {"b"}), [] { selection_size_to_f(1.0f, 0.0f, 2.0f); }},
        {"recentre", select(SELECT_MODE_OBJECT, {"a", "g"}), selected_recentre},
        {"min-centre", select(SELECT_MODE_OBJECT, {"g"}), selected_mincentre},
        {"smooth vertices", select(SELECT_MODE_VERTEX, {"a"}), selected_smooth_vertices},
        {"merge (the whole model kept)", select(SELECT_MODE_OBJECT, {"a", "b"}), selected_object_merge},
        {"duplicate", select(SELECT_MODE_OBJECT, {"a", "b"}), [] { point3_t o{1, 1, 1}; duplicate_selection(&o); }},
        {"add a disk", select(SELECT_MODE_GROUP, {}), [] { cmd_create_disk(0); }},
    };
    for (const edit &e : edits)
        check(e, same_bytes);
}

TEST_F(NativeUndoTest, UndoOfATransformIsItsInverseWithinFloatPrecision)
{
    const edit edits[] = {
        {"move, groups", select(SELECT_MODE_GROUP, {"a", "g"}), [] { cmd_move(1, 2, 3); }},
        {"move, objects", select(SELECT_MODE_OBJECT, {"a", "b"}), [] { cmd_move(1, 2, 3); }},
        {"move, surfaces", select(SELECT_MODE_SURFACE, {"a"}), [] { cmd_move(-0.3f, 0.01f, 7); }},
        {"move to", select(SELECT_MODE_GROUP, {"a", "g"}), [] { selection_move_to_f(3, 0.7f, 1.3f); }},
        {"snap by vertices",
         [] {
             set_new_select_mode(SELECT_MODE_VERTEX);
             for (object_t *o : {named("a"), named("d")}) {
                 listitem *one = nullptr;
                 list_add_item(&one, o->vertices->data);
                 zv_selection_select_vertexlist(one);
                 list_free(&one);
             }
         },
         allign_objects_using_2_vert},
        {"rotate", select(SELECT_MODE_GROUP, {"a", "g", "d"}), [] { rotate_selection_f(30, 40, 50); }},
        {"rotate about a point", select(SELECT_MODE_OBJECT, {"a", "g"}),
         [] { rotate_selection_about_f(-10, 75, 5, 1, 2, 3); }},
        {"rotate in a view", select(SELECT_MODE_VERTEX, {"a", "d"}),
         [] {
             point3_t c{1, 2, 3};
             rotate_selected(33, 0, &c);
         }},
        {"rotate about an axis", select(SELECT_MODE_GROUP, {"g"}), [] { selection_rotate_axis_angle(1, 21); }},
        {"scale", select(SELECT_MODE_GROUP, {"a", "g"}), [] { selected_scale(3, 0.7f, 1.3f); }},
        {"size to", select(SELECT_MODE_SURFACE, {"a"}), [] { selection_size_to_f(3, 0.7f, 1.3f); }},
        {"resize drag", select(SELECT_MODE_OBJECT, {"b"}),
         [] {
             point3_t old_max{2, 2, 1}, old_min{0, 0, 0}, new_max{3, 2.5f, 1}, new_min{0.1f, -1, 0};
             selected_scale_to_bound(&old_max, &old_min, &new_max, &new_min);
         }},
        {"mirror", select(SELECT_MODE_GROUP, {"a", "g"}), [] { selected_mirror(1); }},
    };
    load_model();
    const float tolerance = 64 * FLT_EPSILON * model_scale(world);
    for (const edit &e : edits)
        check(e, [tolerance](const std::string &want, const std::string &got) {
            return same_within(want, got, tolerance);
        });
}
