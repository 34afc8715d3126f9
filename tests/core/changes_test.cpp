// The change counters the views read, and the busy state of long work: what
// bumps which counter (records by their kind, undo and redo, the selection,
// announced changes settled later), and when the busy line shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/busy.h"
#include "core/changes.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/vertex.h"
#include "core/selection_undo.h"
#include "core/undo_records.h"
#include "core/world.h"
#include "support/undo_world.h"

namespace {

// A record that changes nothing itself.
class Quiet : public Undoable {
  public:
    void execute() override {}
    void undo() override {}
};

struct counts {
    unsigned geometry, selection;
};

counts now() { return counts{model_geometry_generation, model_selection_generation}; }

// What changed since `before`: whether each counter moved.
std::string moved(const counts &before)
{
    std::string out;
    out += model_geometry_generation != before.geometry ? "geometry" : "-";
    out += " ";
    out += model_selection_generation != before.selection ? "selection" : "-";
    return out;
}

}  // namespace

class ChangesTest : public UndoWorldTest {};

TEST_F(ChangesTest, RecordsBumpTheCountersByWhatTheyChange)
{
    const struct {
        const char *what;
        Undoable *(*make)();
        const char *expected;
    } records[] = {
        {"a selection record", [] { return (Undoable *)new UndoableSelection; }, "- selection"},
        {"select by material", [] { return (Undoable *)new UndoableSelectSurfacesByMaterial(0); }, "- selection"},
        {"any other record", [] { return (Undoable *)new Quiet; }, "geometry selection"},
    };
    for (const auto &r : records) {
        counts before = now();
        add_undoable(r.what, r.make());
        model_changes_settle();
        EXPECT_EQ(moved(before), r.expected) << r.what << " recorded";
        before = now();
        UNDO();
        model_changes_settle();
        EXPECT_EQ(moved(before), r.expected) << r.what << " undone";
        before = now();
        REDO();
        model_changes_settle();
        EXPECT_EQ(moved(before), r.expected) << r.what << " redone";
    }
}

// A caller of a record-before helper changes the model after the record: a
// frame drawn in between (a progress bar runs the event loop) must not be
// the last look, so the next settling point bumps the counter again.
TEST_F(ChangesTest, AChangeAnnouncedBeforeItIsMadeIsSettledAfterwards)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    point3_t p = {0, 0, 0};
    listitem *tail = nullptr;
    vertex_t *v = object_add_new_vertex_tail(obj, &p, &tail);
    listitem *moved_vertices = nullptr;
    list_add_item(&moved_vertices, v);
    add_undoable_vertex_positions("move", moved_vertices);
    list_free(&moved_vertices);
    unsigned announced = model_geometry_generation;
    v->x = 1;  // the change the record was taken for
    model_changes_settle();
    EXPECT_NE(model_geometry_generation, announced) << "the first settling point after the change";
    unsigned settled = model_geometry_generation;
    model_changes_settle();
    redraw_all();
    EXPECT_EQ(model_geometry_generation, settled) << "nothing more to settle";
}

TEST_F(ChangesTest, ARedrawRequestSettlesWhatWasAnnounced)
{
    model_geometry_changing();
    unsigned announced = model_geometry_generation;
    redraw_all();
    EXPECT_NE(model_geometry_generation, announced);
}

TEST_F(ChangesTest, SelectionChangesBumpOnlyTheSelectionCounter)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_add_child(world, obj);
    counts before = now();
    select_all();
    EXPECT_EQ(moved(before), "- selection") << "select all";
    before = now();
    clear_selection();
    EXPECT_EQ(moved(before), "- selection") << "clear selection";
}

TEST_F(ChangesTest, AChangeWithoutARecordBumpsTheGeometry)
{
    add_undoable("quiet", new Quiet);
    counts before = now();
    forget_history();
    model_changes_settle();
    EXPECT_EQ(moved(before), "geometry selection");
}

class BusyTest : public UndoWorldTest {
  protected:
    void TearDown() override
    {
        busy_threshold_seconds = 0.5;
        UndoWorldTest::TearDown();
    }
    static int shown() { return (int)headless_calls_named("main_busy_show").size(); }
};

TEST_F(BusyTest, WorkPastTheThresholdShowsOnceAtItsNextCheckpoint)
{
    busy_threshold_seconds = 1000;
    busy_work_begin();
    busy_checkpoint("");
    EXPECT_EQ(shown(), 0) << "short work shows nothing";
    busy_threshold_seconds = 0;
    busy_work_begin();  // nested work is timed from the outermost
    busy_checkpoint("working...");
    busy_checkpoint("working...");
    busy_work_end();
    busy_work_end();
    ASSERT_EQ(shown(), 1) << "once per piece of work";
    EXPECT_EQ(headless_calls_named("main_busy_show")[0], (hook_call{"main_busy_show", "working..."}));
    busy_checkpoint("after");
    EXPECT_EQ(shown(), 1) << "no work, nothing to show";
}

TEST_F(BusyTest, WorkKnownToBeLongShowsAtOnceAndProgressTicksAreCheckpoints)
{
    busy_threshold_seconds = 1000;
    busy_work_begin();
    busy_announce("drawing the model...");
    busy_announce("drawing the model...");
    busy_work_end();
    EXPECT_EQ(shown(), 1);
    busy_threshold_seconds = 0;
    busy_work_begin();
    set_progress_bar(50);
    busy_work_end();
    EXPECT_EQ(shown(), 2) << "a progress tick past the threshold";
}
