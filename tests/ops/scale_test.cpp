// Scaling, sizing, moving to a point, recentring and mirroring: each against
// the affine map computed in double, with undo and redo, the collapse path
// for factors without a finite reciprocal, and the refusals.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/surface.h"
#include "core/world.h"
#include "ops/scale.h"
#include "ops_fixture.h"

namespace {

// A unit cube stretched over lo..hi, with its centre in the middle.
object_t *box_between(object_t *parent, point3_t lo, point3_t hi)
{
    // The cube's coordinates lie in 0..1 and are mapped linearly onto lo..hi; for lo.x = 0 and
    // hi.x = 2, x becomes 0 or 2.
    object_t *obj = make_unit_cube(parent);
    for (listitem *p = obj->vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        v->x = lo.x + v->x * (hi.x - lo.x);
        v->y = lo.y + v->y * (hi.y - lo.y);
        v->z = lo.z + v->z * (hi.z - lo.z);
    }
    // The centre is set apart from the vertices, to the box's midpoint.
    obj->loc = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    return obj;
}

// Builds the expected map p -> (p - from) * f + to per axis, in double. With from equal to to, it
// is a scale about that point.
std::function<dvec(dvec)> affine(dvec from, dvec f, dvec to)
{
    return [=](dvec p) {
        return dvec{(p.x - from.x) * f.x + to.x, (p.y - from.y) * f.y + to.y, (p.z - from.z) * f.z + to.z};
    };
}

vertex_t *vertex_at(object_t *obj, int i) { return object_get_vertex_at(obj, i); }

}  // namespace

class ScaleTest : public OpsTest {
protected:
    void select_group(object_t *obj)
    {
        select_in_mode(SELECT_MODE_GROUP, [obj] { zv_select_object(obj); });
    }

    // The record the last undo moved to the redo list.
    static Undoable *undone() { return redo_records() ? static_cast<Undoable *>(redo_records()->data) : nullptr; }
};

// ---- scaling the selection ----

TEST_F(ScaleTest, ScaleKeepsTheCentreAndMultipliesTheExtent)
{
    // The box spans x 0..2 with centre x = 1. other stays unselected and must not move.
    object_t *box = box_between(world, {0, -1, -1}, {2, 1, 1});
    object_t *other = box_between(world, {5, 5, 5}, {6, 6, 6});
    (void)other;
    select_group(box);
    model_state before = state_of_world();
    // Doubling x about x = 1 sends 0..2 to -1..3, so the size becomes 4, as checked below.
    auto scaled = mapped(before, items_of(box, true), affine({1, 0, 0}, {2, 1, 1}, {1, 0, 0}));
    selected_scale(2, 1, 1);
    EXPECT_EQ(undo_label(), "scale selection");
    model_state after = state_of_world();
    expect_state(after, before, scaled, 1e-6);
    EXPECT_FLOAT_EQ(currentselection->centre.x, 1.0f);
    EXPECT_FLOAT_EQ(currentselection->size.x, 4.0f);
    UNDO();
    expect_state(state_of_world(), before, {}, 1e-6);
    REDO();
    // Redo must give back exactly the state after scaling, with tolerance 0.
    expect_state(state_of_world(), after, {}, 0);
}

TEST_F(ScaleTest, UndoLeavesTheFactorsAsTheyWere)
{
    object_t *box = box_between(world, {0, 0, 0}, {1, 2, 3});
    select_group(box);
    model_state before = state_of_world();
    // The box's centre is (0.5, 1, 1.5), the midpoint of 0..1, 0..2 and 0..3.
    auto scaled = mapped(before, items_of(box, true), affine({0.5, 1, 1.5}, {2, 0.5, 4}, {0.5, 1, 1.5}));
    selected_scale(2, 0.5f, 4);
    UNDO();
    // After undo the record sits at the head of the redo list, and it must still hold the factors
    // as given.
    auto *record = dynamic_cast<UndoableScale *>(undone());
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->factors.x, 2.0f);
    EXPECT_FLOAT_EQ(record->factors.y, 0.5f);
    EXPECT_FLOAT_EQ(record->factors.z, 4.0f);
    expect_state(state_of_world(), before, {}, 1e-6);
    REDO();
    expect_state(state_of_world(), before, scaled, 1e-6);
}

TEST_F(ScaleTest, FactorsWithoutAFiniteReciprocalAreUndoneExactly)
{
    struct row {
        std::function<void()> scale;
        const char *label;
    };
    // The scale command refuses an infinite factor; a resize drag whose new
    // box is too large for a float still makes one.
    const point3_t old_max = {1.7f, 2.9f, 3.3f}, old_min = {0.1f, 0.2f, 0.3f};
    // The new z extent of 6e38 is above the largest float, so the factor computed for z overflows.
    const point3_t new_max = {1.7f, 2.9f, 3e38f}, new_min = {0.1f, 0.2f, -3e38f};
    const row rows[] = {
        {[] { selected_scale(0, 1, 1); }, "scale selected"},
        {[] { selected_scale(1, 1e-40f, 1); }, "scale selected"},  // its reciprocal overflows
        {[&] { selected_scale_to_bound(&old_max, &old_min, &new_max, &new_min); }, "size selected"},
    };
    // One box serves every row; each row ends with an undo, so the next row starts from the
    // original.
    object_t *box = box_between(world, old_min, old_max);
    for (const row &r : rows) {
        SCOPED_TRACE(r.label);
        select_group(box);
        model_state before = state_of_world();
        r.scale();
        EXPECT_EQ(undo_label(), r.label);
        // These cases must not use an UndoableScale record. Undo must still restore positions bit
        // for bit, which a reciprocal of 0 could not do.
        EXPECT_EQ(dynamic_cast<UndoableScale *>(current_undo_record()), nullptr);
        model_state after = state_of_world();
        UNDO();
        expect_state(state_of_world(), before, {}, 0);
        REDO();
        for (const auto &item : after.at) {
            dvec got = state_of_world().at.at(item.first);
            // A NaN coordinate after redo can only be matched by isnan, since NaN never equals
            // itself.
            if (std::isnan(item.second.y))
                EXPECT_TRUE(std::isnan(got.y));
            else
                EXPECT_EQ(got.y, item.second.y);
            EXPECT_EQ(got.x, item.second.x);
        }
        // Undoes again so the next row starts from the original box.
        UNDO();
    }
    // Scale 0 1 1 flattens onto the plane through the centre.
    select_group(box);
    // x runs 0.1..1.7 with centre 0.9, so a factor of 0 puts every x at 0.9.
    selected_scale(0, 1, 1);
    for (listitem *p = box->vertices; p; p = p->next)
        EXPECT_FLOAT_EQ(static_cast<vertex_t *>(p->data)->x, 0.9f);
}

TEST_F(ScaleTest, SurfaceModeScalesSharedVerticesOnce)
{
    object_t *cube = make_unit_cube(world);
    select_in_mode(SELECT_MODE_SURFACE, [&] {
        listitem *two = nullptr;
        // The two faces share an edge and together use 6 of the 8 vertices, indices 0 to 5. Each
        // of these must be scaled once.
        list_add_item(&two, object_get_surface_at(cube, 0));  // z = 0
        list_add_item(&two, object_get_surface_at(cube, 2));  // y = 0
        zv_selection_select_surfacelist(two);
        list_free(&two);
    });
    model_state before = state_of_world();
    std::vector<const void *> moved;
    for (int i : {0, 1, 2, 3, 4, 5})
        moved.push_back(vertex_at(cube, i));
    // The six vertices span 0..1 on every axis, so the pivot is (0.5, 0.5, 0.5).
    auto scaled = mapped(before, moved, affine({0.5, 0.5, 0.5}, {3, 3, 3}, {0.5, 0.5, 0.5}));
    selected_scale(3, 3, 3);
    expect_state(state_of_world(), before, scaled, 1e-6);
}

TEST_F(ScaleTest, ObjectModeScalesTheSelectedObjectsCentreButNotItsChildren)
{
    object_t *parent = box_between(world, {0, 0, 0}, {2, 2, 2});
    object_t *child = box_between(parent, {4, 0, 0}, {5, 1, 1});
    (void)child;
    select_in_mode(SELECT_MODE_OBJECT, [&] { select_parent_object(parent); });
    // The box counts the selected object's own vertices only.
    ASSERT_FLOAT_EQ(currentselection->centre.x, 1.0f);
    model_state before = state_of_world();
    // items_of with false leaves the child out of the expected change.
    auto scaled = mapped(before, items_of(parent, false), affine({1, 1, 1}, {2, 2, 2}, {1, 1, 1}));
    selected_scale(2, 2, 2);
    expect_state(state_of_world(), before, scaled, 1e-6);
    UNDO();
    expect_state(state_of_world(), before, {}, 1e-6);
}

TEST_F(ScaleTest, SizeToTakesTheTargetExtentsAxisByAxis)
{
    object_t *box = box_between(world, {0, 0, 0}, {2, 1, 3});
    select_group(box);
    model_state before = state_of_world();
    // X factor 2, Y factor 0 (a collapse), Z kept for a negative target.
    auto sized = mapped(before, items_of(box, true), affine({1, 0.5, 1.5}, {2, 0, 1}, {1, 0.5, 1.5}));
    selection_size_to_f(4, 0, -1);
    EXPECT_EQ(undo_label(), "size-to");
    expect_state(state_of_world(), before, sized, 1e-6);
    UNDO();
    expect_state(state_of_world(), before, {}, 0);

    object_t *flat = make_quad(world, 2.0f);
    select_group(flat);
    model_state flat_before = state_of_world();
    // The quad has zero depth at z = 2, so no factor maps its extent onto 7; z keeps factor 1
    // while x and y take 4 and 2.
    auto flat_sized = mapped(flat_before, items_of(flat, true), affine({0.5, 0.5, 2}, {4, 2, 1}, {0.5, 0.5, 2}));
    selection_size_to_f(4, 2, 7);
    // This flat case records under "size to", and the case above under "size-to".
    EXPECT_EQ(undo_label(), "size to");
    expect_state(state_of_world(), flat_before, flat_sized, 1e-6);
}

TEST_F(ScaleTest, ResizeDragMapsTheOldBoxOntoTheNewOne)
{
    object_t *box = box_between(world, {0, 0, 0}, {2, 2, 2});
    select_group(box);
    model_state before = state_of_world();
    // Dragging past the opposite side does not mirror: sizes are absolute.
    const point3_t old_max = {2, 2, 2}, old_min = {0, 0, 0}, new_max = {-1, 3, 2}, new_min = {-5, 2, 0};
    auto mapped_box = mapped(before, items_of(box, true), affine({1, 1, 1}, {2, 0.5, 1}, {-3, 2.5, 1}));
    selected_scale_to_bound(&old_max, &old_min, &new_max, &new_min);
    EXPECT_EQ(undo_label(), "size selection");
    expect_state(state_of_world(), before, mapped_box, 1e-6);
    UNDO();
    expect_state(state_of_world(), before, {}, 1e-6);

    // Zero z extent gives factor 0, so this resize takes the collapse path, recorded as "size
    // selected" and undone exactly.
    const point3_t thin_max = {2, 2, 1}, thin_min = {0, 0, 1};
    selected_scale_to_bound(&old_max, &old_min, &thin_max, &thin_min);
    EXPECT_EQ(undo_label(), "size selected");
    UNDO();
    expect_state(state_of_world(), before, {}, 0);
}

TEST_F(ScaleTest, NothingSelectedIsReportedAndRecordsNothing)
{
    box_between(world, {0, 0, 0}, {1, 1, 1});
    clear_selection();
    // Refreshes currentselection after clearing, so the commands below see an empty selection.
    find_bounding_box();
    struct row {
        std::function<void()> run;
        const char *message;
    };
    const row rows[] = {
        {[] { selected_scale(2, 2, 2); }, "scale: nothing selected"},
        {[] { selection_size_to_f(1, 1, 1); }, "size to: nothing selected"},
        {[] { selected_mirror(0); }, "nothing selected"},
    };
    for (const row &r : rows) {
        headless_clear();
        r.run();
        // Each command must show exactly one message.
        EXPECT_EQ(texts_of("display_message"), std::vector<std::string>{r.message});
    }
    // None of the three refused commands may leave a record.
    EXPECT_EQ(undo_count, 0);
    // Moving to a point records and moves nothing.
    model_state before = state_of_world();
    // Moving to a point still records a step with nothing selected, though nothing moves.
    selection_move_to_f(1, 2, 3);
    EXPECT_EQ(undo_label(), "move selection");
    expect_state(state_of_world(), before, {}, 0);
}

// ---- move to ----

TEST_F(ScaleTest, MoveToPutsTheSelectionCentreOnThePoint)
{
    object_t *box = box_between(world, {0, 0, 0}, {2, 4, 6});
    select_group(box);
    model_state before = state_of_world();
    // With factor 1, the map is a translation from centre (1, 2, 3) to (-4, 5, 0.5).
    auto moved = mapped(before, items_of(box, true), affine({1, 2, 3}, {1, 1, 1}, {-4, 5, 0.5}));
    selection_move_to_f(-4, 5, 0.5f);
    EXPECT_EQ(undo_label(), "move selection");
    expect_state(state_of_world(), before, moved, 1e-6);
    EXPECT_FLOAT_EQ(currentselection->centre.y, 5.0f);
    UNDO();
    expect_state(state_of_world(), before, {}, 1e-6);
}

// ---- centres ----

TEST_F(ScaleTest, RecentreMovesCentresOnlyAndUndoes)
{
    object_t *box = box_between(world, {0, 0, 0}, {2, 4, 6});
    box->loc = {9, 9, 9};
    struct row {
        void (*run)();
        const char *label;
        point3_t centre;
    };
    // Recentre puts the centre in the middle of the vertices, (1, 2, 3); min-centre puts it at
    // their minimum corner, (0, 0, 0).
    const row rows[] = {
        {selected_recentre, "object recenter", {1, 2, 3}},
        {selected_mincentre, "object min-center", {0, 0, 0}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.label);
        select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(box); });
        model_state before = state_of_world();
        r.run();
        EXPECT_EQ(undo_label(), r.label);
        // Only the box's centre may change, and exactly so.
        expect_state(state_of_world(), before, {{box, {r.centre.x, r.centre.y, r.centre.z}}}, 0);
        UNDO();
        expect_state(state_of_world(), before, {}, 0);
        // Redo sets the centre again; the undo that follows returns it to 9, 9, 9 for the next
        // row.
        REDO();
        EXPECT_POINT_EQ(box->loc, r.centre.x, r.centre.y, r.centre.z);
        UNDO();
    }
}

TEST_F(ScaleTest, RecentreUndoRestoresTheDescendantsCentresToo)
{
    object_t *group = new_group();
    object_add_child(world, group);
    object_t *a = box_between(group, {0, 0, 0}, {2, 2, 2});
    object_t *b = box_between(group, {4, 0, 0}, {6, 2, 2});
    a->loc = {7, 7, 7};
    b->loc = {8, 8, 8};
    group->loc = {-1, -1, -1};
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(a); });
    model_state before = state_of_world();
    selected_recentre();
    EXPECT_POINT_EQ(a->loc, 1, 1, 1);
    EXPECT_POINT_EQ(b->loc, 5, 1, 1);
    // Recentring reaches the whole group: a to (1,1,1), b to (5,1,1), and the group to the middle
    // of 0..6, (3,1,1).
    EXPECT_POINT_EQ(group->loc, 3, 1, 1);
    UNDO();
    // One undo puts all three centres back.
    expect_state(state_of_world(), before, {}, 0);
}

// ---- mirroring ----

TEST_F(ScaleTest, MirrorFlipsAboutTheCentreAndUndoesByFlippingAgain)
{
    object_t *box = box_between(world, {0, 1, 0}, {1, 4, 1});
    vertex_t *extra = vertex_at(box, 0);
    extra->y = 2.0f;  // off-centre, so that the flip shows
    select_group(box);
    // The pivot is read before the flip changes the selection.
    const double cy = currentselection->centre.y;
    model_state before = state_of_world();
    auto flipped = mapped(before, items_of(box, true), affine({0, cy, 0}, {1, -1, 1}, {0, cy, 0}));
    selected_mirror(1);
    EXPECT_EQ(undo_label(), "flip Y");
    expect_state(state_of_world(), before, flipped, 1e-6);
    UNDO();
    expect_state(state_of_world(), before, {}, 1e-6);
    REDO();
    // Redo flips once more, and the second flip cancels it; this is how undo by flipping is
    // expected to work.
    selected_mirror(1);
    expect_state(state_of_world(), before, {}, 1e-6);
    // Corners keep their order.
    surface_t *s = object_get_surface_at(box, 0);
    // Vertices move but corner lists are not reordered.
    EXPECT_EQ(corner_vertices(s)[0], vertex_at(box, 0));
}

TEST_F(ScaleTest, MirrorRefusesAnAxisOutsideZeroToTwo)
{
    object_t *box = box_between(world, {0, 0, 0}, {1, 1, 1});
    select_group(box);
    // Each bad axis gives one message and no record.
    for (int axis : {3, -1, 99}) {
        headless_clear();
        selected_mirror(axis);
        EXPECT_EQ(texts_of("display_message"), std::vector<std::string>{"mirror: axis must be 0, 1 or 2"});
    }
    EXPECT_EQ(undo_count, 0);
    const char *names[3] = {"flip X", "flip Y", "flip Z"};
    for (int axis = 0; axis < 3; axis++) {
        selected_mirror(axis);
        EXPECT_EQ(undo_label(), names[axis]);
    }
}

// ---- direct scaling ----

TEST_F(ScaleTest, ObjectScaleMultipliesCentresScalesAndVerticesOfTheTree)
{
    object_t *parent = box_between(world, {1, 1, 1}, {2, 2, 2});
    object_t *child = box_between(parent, {-1, 0, 0}, {0, 1, 1});
    const point3_t f = {2, 3, -1};
    // The parent's centre (1.5, 1.5, 1.5) times (2, 3, -1) gives (3, 4.5, -1.5); the child's scale
    // and vertices change too.
    scale_object_point(parent, &f);
    EXPECT_POINT_EQ(parent->loc, 3, 4.5f, -1.5f);
    EXPECT_POINT_EQ(parent->scale, 2, 3, -1);
    EXPECT_POINT_EQ(child->scale, 2, 3, -1);
    // Child vertex 7 at (0,1,1) becomes (0,3,-1), and parent vertex 0 at (1,1,1) becomes (2,3,-1).
    EXPECT_POINT_EQ(*vertex_at(child, 7), 0, 3, -1);
    EXPECT_POINT_EQ(*vertex_at(parent, 0), 2, 3, -1);

    const point3_t from = {1, 1, 1}, factors = {2, 2, 2}, to = {0, 0, 0};
    // The child's centre, (-1, 1.5, -0.5) after the first scale, becomes (loc - 1) * 2 = (-4, 1,
    // -3). The parent stays where it was.
    object_scale_about(child, &from, &factors, &to);
    EXPECT_POINT_EQ(child->loc, -4, 1, -3);
    EXPECT_POINT_EQ(parent->loc, 3, 4.5f, -1.5f);
}
