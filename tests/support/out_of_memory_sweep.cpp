// The out-of-memory sweeps of edits, shared by the tests of operations and
// of the views' editors.
#include "support/out_of_memory_sweep.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>

#include "core/memory.h"
#include "core/undo.h"
#include "core/world.h"
#include "support/model_fixtures.h"
#include "support/system_heap_hook.h"
#include "support/tree_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define ZORV_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ZORV_LEAK_CHECKER 1
#endif
#endif

#ifdef ZORV_LEAK_CHECKER
losses_allowed::losses_allowed() { __lsan_disable(); }
losses_allowed::~losses_allowed() { __lsan_enable(); }
#else
losses_allowed::losses_allowed() = default;
losses_allowed::~losses_allowed() = default;
#endif

std::vector<std::string> undo_history()
{
    std::vector<std::string> names;
    for (listitem *p = undo_records(); p; p = p->next)
        names.push_back(static_cast<Undoable *>(p->data)->get_name());
    names.push_back("|");
    for (listitem *p = redo_records(); p; p = p->next)
        names.push_back(static_cast<Undoable *>(p->data)->get_name());
    return names;
}

namespace {

// A whole-model edit done: its record is the history's only one, and
// undoing it saves to the bytes saved before.
void expect_recorded_alone(const out_of_memory_sweep &c, const std::string &before)
{
    ASSERT_EQ(undo_history().size(), 2u) << "the edit was not recorded alone";
    std::string printed = stdout_of([] { UNDO(); });
    EXPECT_TRUE(tree_is_valid(world));
    EXPECT_EQ(c.saved(), before);
}

}  // namespace

void expect_taken_back(const out_of_memory_sweep &c)
{
    SCOPED_TRACE(c.name);
    bool finished = false;
    for (long n = 1; !finished && n < 5000; n++) {
        c.start();
        const std::string before = c.saved();
        const std::vector<std::string> history_before = undo_history();
        const int records_before = undo_count;
        bool threw = false;
        const int blocks_before = get_total_allocations();
        std::string printed = stdout_of([&] {
            memory_fail_from(n);
            [[maybe_unused]] losses_allowed allowed;
            try {
                c.run();
            } catch (const std::bad_alloc &) {
                threw = true;
            }
            finished = memory_failures() == 0;
            memory_fail_from(0);
        });
        if (finished) {
            EXPECT_FALSE(threw);
            if (c.whole_model) {
                expect_recorded_alone(c, before);
                break;
            }
            EXPECT_EQ(undo_history().size(), history_before.size() + 1) << "the edit was not recorded";
            printed = stdout_of([] { UNDO(); });
            EXPECT_EQ(undo_count, records_before);
            EXPECT_TRUE(tree_is_valid(world));
            break;
        }
        if (c.whole_model && !threw) {
            // The copy ran out beside the history, which went to make room
            // for it: the edit is done, and undoes.
            expect_recorded_alone(c, before);
            continue;
        }
        ASSERT_TRUE(threw) << "allocation " << n << " failed and the edit said nothing";
        ASSERT_TRUE(tree_is_valid(world)) << "allocation " << n;
        ASSERT_EQ(undo_history(), history_before) << "allocation " << n;
        ASSERT_EQ(c.saved(), before) << "allocation " << n;
        // What the edit was building when it ran out, not yet in its
        // record, is lost: a few blocks, never the edit's whole work.
        const int lost = get_total_allocations() - blocks_before;
        EXPECT_LE(lost, c.max_lost_blocks) << "allocation " << n;
        *c.blocks_left_allowed += lost;
    }
    EXPECT_TRUE(finished);
    clear_all_undos();
    clear_all_redos();
}

void expect_whole_with_nothing_left(const out_of_memory_sweep &c)
{
    SCOPED_TRACE(std::string(c.name) + ", nothing left");
    bool finished = false;
    for (long n = 1; !finished && n < 5000; n++) {
        c.empty();
        const int blocks_before = get_total_allocations();
        c.start();
        const std::string before = c.saved();
        const std::vector<std::string> history_before = undo_history();
        std::string printed = stdout_of([&] {
            memory_fail_from(n, 1L << 40);
            [[maybe_unused]] losses_allowed allowed;
            try {
                std::optional<system_heap_runs_out> heap;
                if (c.system_heap_too)
                    heap.emplace();
                c.run();
            } catch (const std::bad_alloc &) {
            }
            finished = memory_failures() == 0;
            memory_fail_from(0);
        });
        if (finished)
            break;
        ASSERT_TRUE(tree_is_valid(world)) << "allocation " << n;
        if (undo_history() == history_before || c.whole_model)
            ASSERT_EQ(c.saved(), before) << "allocation " << n;
        if (undo_history() != history_before)
            ASSERT_EQ(undo_history(), std::vector<std::string>{"|"}) << "allocation " << n;
        // A record that could not give the model back is let go, not
        // freed: the model may hold what it made.
        c.empty();
        const int lost = get_total_allocations() - blocks_before;
        if (c.system_heap_too) {
            EXPECT_LE(lost, c.max_lost_blocks) << "allocation " << n;
        }
        *c.blocks_left_allowed += lost;
    }
    EXPECT_TRUE(finished);
    clear_all_undos();
    clear_all_redos();
}
