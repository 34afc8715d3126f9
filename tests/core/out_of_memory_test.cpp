// Running out of memory: the allocator throws instead of answering null, and
// the lists, strings, command result and undo records it fails under are
// left whole: as they were, or (for a change half made) without a history
// that no longer leads back.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/command_result.h"
#include "core/lights.h"
#include "core/list.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/undo_records.h"
#include "core/world.h"
#include "support/system_heap_hook.h"
#include "support/undo_world.h"

namespace {

void *P(intptr_t i) { return reinterpret_cast<void *>(i); }

std::vector<void *> items_of(listitem *l)
{
    std::vector<void *> v;
    for (; l; l = l->next)
        v.push_back(l->data);
    return v;
}

listitem *list_of(std::initializer_list<intptr_t> values)
{
    listitem *l = nullptr;
    for (intptr_t v : values)
        list_add_item(&l, P(v));
    return l;
}

// The hook is switched off whatever a test left behind.
struct hook_off {
    ~hook_off() { memory_fail_from(0); }
};

}  // namespace

TEST(OutOfMemory, AFailedAllocationThrowsAndCountsNothing)
{
    hook_off off;
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode ? "-debugmem" : "plain");
        testing::internal::CaptureStdout();
        debugmem = mode;
        int blocks = get_total_allocations(), bytes = get_total_mem();
        memory_fail_from(1);
        EXPECT_THROW(myalloc(16), std::bad_alloc);
        EXPECT_EQ(memory_failures(), 1);
        EXPECT_EQ(get_total_allocations(), blocks);
        EXPECT_EQ(get_total_mem(), bytes);
        // A size past what an int holds, computed by a caller, is no block.
        EXPECT_THROW(myalloc(-8), std::bad_alloc);
        EXPECT_EQ(get_total_allocations(), blocks);
        void *p = myalloc(16);  // the program goes on
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(myfree(p), 1);
        debugmem = 0;
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("myalloc 16 failed!!!\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("myalloc -8 failed!!!\n"), std::string::npos) << printed;
    }
}

TEST(OutOfMemory, TheHookFailsItsRunOfAllocationsAndThenStops)
{
    hook_off off;
    testing::internal::CaptureStdout();
    memory_fail_from(2, 3);
    std::vector<bool> failed;
    for (int i = 0; i < 6; i++) {
        try {
            myfree(myalloc(8));
            failed.push_back(false);
        } catch (const std::bad_alloc &) {
            failed.push_back(true);
        }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(failed, (std::vector<bool>{false, true, true, true, false, false}));
    EXPECT_EQ(memory_failures(), 3);
    memory_fail_from(0);
    EXPECT_EQ(memory_failures(), 0);
}

TEST(OutOfMemory, AStringIsReplacedWholeOrNotAtAll)
{
    hook_off off;
    int blocks = get_total_allocations();
    char *s = nullptr;
    string_set_value(&s, "cube");
    testing::internal::CaptureStdout();
    memory_fail_from(1);
    EXPECT_THROW(string_set_value(&s, "sphere"), std::bad_alloc);
    EXPECT_STREQ(s, "cube");
    memory_fail_from(1);
    EXPECT_THROW(string_append_string(&s, "s"), std::bad_alloc);
    EXPECT_STREQ(s, "cube");
    testing::internal::GetCapturedStdout();
    string_set_value(&s, nullptr);
    EXPECT_EQ(get_total_allocations(), blocks);
}

// Every list operation that takes cells, failed at each of its allocations
// in turn: the lists read as before and no cell or copied item is left
// behind. Then it runs to its end.
TEST(OutOfMemory, ListOperationsFailWithoutChangingTheirLists)
{
    hook_off off;
    struct lists {
        listitem *a = nullptr, *b = nullptr, *made = nullptr;
        void **array = nullptr;
    };
    const int item_size = sizeof(int);
    struct {
        const char *name;
        std::function<void(lists &)> run;
    } cases[] = {
        {"add_item", [](lists &l) { list_add_item(&l.a, P(9)); }},
        {"add_item_head", [](lists &l) { list_add_item_head(&l.a, P(9)); }},
        {"add_item_unique", [](lists &l) { list_add_item_unique(&l.a, P(9)); }},
        {"add_item_fast", [](lists &l) { list_add_item_fast(&l.a, list_end(l.a), P(9)); }},
        {"insert_item", [](lists &l) { list_insert_item(&l.a, P(2), P(9)); }},
        {"append_list_unique", [](lists &l) { list_append_list_unique(&l.a, l.b); }},
        {"merge", [](lists &l) { list_merge(&l.a, l.b); }},
        {"merge into nothing", [](lists &l) { list_merge(&l.made, l.b); }},
        {"clone", [](lists &l) { l.made = list_clone(l.a); }},
        {"clone_reverse", [](lists &l) { l.made = list_clone_reverse(l.a); }},
        {"clone_all", [item_size](lists &l) { l.made = list_clone_all(l.b, item_size); }},
        {"create_array", [](lists &l) { l.array = reinterpret_cast<void **>(list_create_array(l.a, 3)); }},
        {"reverse", [](lists &l) { list_reverse(&l.a); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int owned[4] = {10, 20, 30, 40};
        lists l;
        l.a = list_of({1, 2, 3});
        // b's items are blocks of their own, for the deep copy; two of them
        // are in a as well.
        std::vector<void *> blocks;
        for (int v : owned) {
            int *item = static_cast<int *>(myalloc(item_size));
            *item = v;
            blocks.push_back(item);
            list_add_item(&l.b, item);
        }
        list_add_item(&l.a, blocks[0]);
        list_add_item(&l.a, blocks[2]);
        const std::vector<void *> a_before = items_of(l.a), b_before = items_of(l.b);
        const int count_before = get_total_allocations();
        bool finished = false;
        for (long n = 1; !finished && n < 100; n++) {
            testing::internal::CaptureStdout();
            memory_fail_from(n);
            try {
                c.run(l);
            } catch (const std::bad_alloc &) {
            }
            testing::internal::GetCapturedStdout();
            finished = memory_failures() == 0;
            memory_fail_from(0);
            if (finished)
                break;
            EXPECT_EQ(items_of(l.a), a_before) << "failing allocation " << n;
            EXPECT_EQ(items_of(l.b), b_before) << "failing allocation " << n;
            EXPECT_EQ(l.made, nullptr) << "failing allocation " << n;
            EXPECT_EQ(l.array, nullptr) << "failing allocation " << n;
            EXPECT_EQ(get_total_allocations(), count_before) << "failing allocation " << n;
        }
        EXPECT_TRUE(finished);
        if (std::string(c.name) == "clone_all")
            list_free_all(&l.made);
        else
            list_free(&l.made);
        if (l.array)
            myfree(l.array);
        list_free(&l.a);
        list_free_all(&l.b);
    }
}

TEST(OutOfMemory, TheCommandResultCanSayOutOfMemoryWithNoMemoryLeft)
{
    hook_off off;
    int blocks = get_total_allocations();
    command_result_set("a long earlier answer");
    testing::internal::CaptureStdout();
    memory_fail_from(1, 1000);
    EXPECT_STREQ(command_result_set("out of memory"), "out of memory");
    EXPECT_STREQ(command_result_get(), "out of memory");
    // A longer text still needs memory of its own.
    EXPECT_THROW(command_result_append_string(" and a great deal more than fits anywhere small"), std::bad_alloc);
    EXPECT_STREQ(command_result_get(), "out of memory");
    memory_fail_from(0);
    testing::internal::GetCapturedStdout();
    // With memory back, the answer grows from there.
    command_result_append_string(" - try a smaller model");
    EXPECT_STREQ(command_result_get(), "out of memory - try a smaller model");
    command_result_clear();
    EXPECT_EQ(command_result_get(), nullptr);
    EXPECT_EQ(get_total_allocations(), blocks);
}

// ---- undo records ----

namespace {

// A record that takes `need` blocks each time it executes or undoes, and
// logs how far it got.
class Hungry : public Undoable {
public:
    explicit Hungry(int need) : need(need) {}
    ~Hungry() override { release(); }
    void execute() override { take("execute"); }
    void undo() override { take("undo"); }

    void take(const char *step)
    {
        release();
        for (int i = 0; i < need; i++)
            held.push_back(myalloc(8));
        done.push_back(step);
    }
    void release()
    {
        for (void *b : held)
            myfree(b);
        held.clear();
    }

    int need;
    std::vector<void *> held;
    std::vector<std::string> done;
};

using Names = std::vector<std::string>;

class OutOfMemoryUndo : public UndoWorldTest {
protected:
    void TearDown() override
    {
        memory_fail_from(0);
        for (Undoable *u : abandoned)
            delete u;
        UndoWorldTest::TearDown();
    }
    std::vector<Undoable *> abandoned;  // records let go of by a failure, freed here
};

}  // namespace

// A record failed at each allocation of its recording and execution in
// turn: failed before the model changed, it is destroyed and the history
// stands; failed once its change has begun, the history goes (it no longer
// leads back) and the record is let go without being destroyed.
TEST_F(OutOfMemoryUndo, ARecordThatRunsOutIsNotKeptAndAHalfChangeEndsTheHistory)
{
    add_undoable("older", new Hungry(0));
    UNDO();
    add_undoable("kept", new Hungry(0));
    ASSERT_EQ(names_of(undo_records()), (Names{"kept"}));
    bool finished = false;
    for (long n = 1; !finished && n < 50; n++) {
        SCOPED_TRACE("failing allocation " + std::to_string(n));
        Hungry *h = new Hungry(3);
        testing::internal::CaptureStdout();
        memory_fail_from(n);
        bool threw = false;
        try {
            add_undoable("hungry", h);
        } catch (const std::bad_alloc &) {
            threw = true;
        }
        testing::internal::GetCapturedStdout();
        finished = memory_failures() == 0;
        memory_fail_from(0);
        if (finished) {
            EXPECT_FALSE(threw);
            EXPECT_EQ(names_of(undo_records()), (Names{"hungry", "kept"}));
            break;
        }
        EXPECT_TRUE(threw);
        if (n <= 2) {
            // The name and the record's cell: nothing has changed yet.
            EXPECT_EQ(names_of(undo_records()), (Names{"kept"}));
            EXPECT_EQ(undo_count, 1);
        } else {
            EXPECT_EQ(h->done, Names{});
            EXPECT_EQ(undo_records(), nullptr);
            EXPECT_EQ(redo_records(), nullptr);
            EXPECT_EQ(undo_count, 0);
            EXPECT_EQ(current_undo_record(), nullptr);
            abandoned.push_back(h);
            add_undoable("kept", new Hungry(0));  // the next round starts alike
        }
    }
    EXPECT_TRUE(finished);
}

// Undo and redo move a record between the lists without allocating, so a
// record whose own steps need no memory is undone and redone with none
// left; one whose undo runs out ends the history and is let go.
TEST_F(OutOfMemoryUndo, UndoAndRedoNeedNoMemoryOfTheirOwn)
{
    add_undoable("a", new Hungry(0));
    add_undoable("b", new Hungry(0));
    testing::internal::CaptureStdout();
    memory_fail_from(1, 1000000);
    UNDO();
    EXPECT_EQ(names_of(undo_records()), (Names{"a"}));
    EXPECT_EQ(names_of(redo_records()), (Names{"b"}));
    REDO();
    EXPECT_EQ(names_of(undo_records()), (Names{"b", "a"}));
    EXPECT_EQ(redo_records(), nullptr);
    EXPECT_EQ(memory_failures(), 0);
    memory_fail_from(0);

    Hungry *h = new Hungry(2);
    add_undoable("c", h);
    memory_fail_from(2);
    EXPECT_THROW(UNDO(), std::bad_alloc);
    memory_fail_from(0);
    testing::internal::GetCapturedStdout();
    abandoned.push_back(h);
    EXPECT_EQ(undo_records(), nullptr);
    EXPECT_EQ(redo_records(), nullptr);
    EXPECT_EQ(current_undo_record(), nullptr);
    EXPECT_EQ(last_text("set_undo_string"), "");
}

// ---- freeing ----

namespace {

std::vector<std::string> light_names()
{
    std::vector<std::string> names;
    for (listitem *p = lights; p; p = p->next)
        names.push_back(static_cast<object_t *>(p->data)->name);
    return names;
}

// Lights and objects at the top and in groups, two deep:
// L1, G{q1, L2, H{L3, q2}}, q3, L4.
void lights_and_groups()
{
    named(make_light(world, {0, 0, 0}), "L1");
    object_t *g = group_in(world, "G");
    named(make_quad(g), "q1");
    named(make_light(g, {1, 0, 0}), "L2");
    object_t *h = group_in(g, "H");
    named(make_light(h, {2, 0, 0}), "L3");
    named(make_quad(h, 1), "q2");
    named(make_quad(world, 2), "q3");
    named(make_light(world, {3, 0, 0}), "L4");
}

object_t *in_world(const char *name) { return find_named_object(name, world); }

listitem *list_of_objects(const std::vector<const char *> &names)
{
    listitem *l = nullptr;
    for (const char *n : names)
        list_add_item(&l, in_world(n));
    return l;
}

// A history that holds copies of the whole model and objects out of it:
// a whole-model record of a change that deleted q3, then two records that
// added objects (a light among them), undone.
void history_of_copies()
{
    add_undoable_all("whole", [] { object_delete(in_world("q3")); });
    listitem *added = nullptr;
    list_add_item(&added, named(new_object(OBJECT_LIGHT), "added light"));
    list_add_item(&added, named(make_quad(nullptr), "added quad"));
    add_undoable_world_add_objectlist("add two", added);
    list_free(&added);
    add_undoable_world_add_object("add one", named(new_object(OBJECT_LIGHT), "L5"));
    UNDO();
    UNDO();
}

}  // namespace

// Freeing is how memory is had back, and runs in destructors: deleting
// objects, lists of them and the records of the history needs no memory,
// neither of the program's allocator nor of the system heap. Each case frees
// part of a model of groups, objects and lights with nothing left at all;
// the lights that stay keep their order in the registry.
TEST_F(OutOfMemoryUndo, FreeingNeedsNoMemory)
{
    listitem *listed = nullptr;  // made before memory runs out
    auto listing = [&listed](std::vector<const char *> names) {
        return [&listed, names] { listed = list_of_objects(names); };
    };
    struct {
        const char *name;
        std::function<void()> prepare;
        std::function<void()> free;
        std::vector<std::string> lights_left;
        std::vector<std::string> kids_left;
    } cases[] = {
        {"a tree with lights", nullptr, [] { object_delete(in_world("G")); }, {"L1", "L4"}, {"L1", "q3", "L4"}},
        {"a group's last children, and the group with clean-up", listing({"L3", "q2"}),
         [&listed] {
             objectlist_delete(listed);
             list_free(&listed);
         },
         {"L1", "L2", "L4"}, {"L1", "G", "q3", "L4"}},
        {"a list of a group, its child and a repeat", listing({"L2", "G", "L2", "L4"}),
         [&listed] { objectlist_free(&listed); }, {"L1"}, {"L1", "q3"}},
        {"the history", history_of_copies,
         [] {
             clear_all_undos();
             clear_all_redos();
         },
         {"L1", "L2", "L3", "L4"}, {"L1", "G", "L4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lights_and_groups();
        if (c.prepare)
            c.prepare();
        const int blocks = get_total_allocations();
        bool threw = false;
        testing::internal::CaptureStdout();
        memory_fail_from(1, 1L << 40);
        try {
            system_heap_runs_out nothing_left(true);
            c.free();
        } catch (...) {
            threw = true;
        }
        const long failures = memory_failures();
        memory_fail_from(0);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(threw);
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(listed, nullptr);
        EXPECT_LT(get_total_allocations(), blocks);
        EXPECT_EQ(undo_records(), nullptr);
        EXPECT_EQ(redo_records(), nullptr);
        EXPECT_EQ(light_names(), c.lights_left);
        EXPECT_EQ(kid_names(world), c.kids_left);
        EXPECT_TREE_VALID(world);
        object_delete(world);
        world = new_world();
    }
}
