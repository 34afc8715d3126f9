// The import budget: the memory the machine can give, takes counted against
// a budget shared by nested scopes, one message on the first refusal, and
// files refused by their size alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hooks_headless.h"
#include "core/import_budget.h"
#include "core/memory.h"
#include "core/types.h"

namespace {

class ImportBudget : public testing::Test {
protected:
    // Starts each test with an empty record of hook calls and with echo off, so dialogs are
    // collected rather than printed.
    void SetUp() override
    {
        headless_clear();
        headless_set_echo(false);
    }
    void TearDown() override
    {
        // A limit of 0 makes the budget take its figure from the machine again, as the end of the
        // first test relies on.
        import_budget_set_limit(0);
        headless_clear();
        headless_set_echo(true);
    }

    // Gives the text argument of each message_dialog hook call, or an empty string when the call
    // has no second argument.
    static std::vector<std::string> dialogs()
    {
        std::vector<std::string> out;
        for (const hook_call &c : headless_calls_named("message_dialog"))
            out.push_back(c.size() > 1 ? c[1] : "");
        return out;
    }

    // Builds counts holding only vertices, so charges can be given in whole vertices.
    static import_counts vertices(long long n)
    {
        import_counts c;
        c.vertices = n;
        return c;
    }
};

// The three limits use -1 for none. The result is the least of MemAvailable in bytes (8000000 kB
// times 1024 gives 8192000000) and any limits given. When MemAvailable is missing or not a number,
// it falls back to 1 << 30 bytes.
TEST_F(ImportBudget, the_machine_gives_its_available_memory_within_every_limit)
{
    const std::string meminfo = "MemTotal:       32000000 kB\nMemFree:         1000000 kB\n"
                                "MemAvailable:    8000000 kB\nBuffers:           10000 kB\n";
    const long long available = 8000000LL * 1024;
    struct row {
        const char *label;
        std::string meminfo;
        long long address_space, data, group, expected;
    } rows[] = {
        {"no limits", meminfo, -1, -1, -1, available},
        {"address space below", meminfo, 1000, -1, -1, 1000},
        {"data segment below", meminfo, -1, 2000, -1, 2000},
        {"control group below", meminfo, -1, -1, 3000, 3000},
        {"limits above", meminfo, available * 2, available * 3, available * 4, available},
        {"the least of three", meminfo, 5000, 4000, 6000, 4000},
        {"exhausted", meminfo, 0, -1, -1, 0},
        {"no figure: a gigabyte", "MemTotal: 100 kB\n", -1, -1, -1, 1LL << 30},
        {"a figure without a number", "MemAvailable: lots\n", -1, -1, -1, 1LL << 30},
    };
    for (const row &r : rows)
        EXPECT_EQ(import_budget_available(r.meminfo, r.address_space, r.data, r.group), r.expected) << r.label;
    import_budget_set_limit(0);
    EXPECT_GT(import_budget_limit(), 0) << "this machine has some memory free";
}

TEST_F(ImportBudget, takes_count_until_the_budget_is_spent_then_one_message_names_the_file)
{
    // The test measures the cost of one vertex so it does not depend on the record size.
    const long long vertex = import_counts_bytes(vertices(1));
    import_budget_set_limit(100 * vertex);
    {
        // While the scope is open, takes count against the limit, and the file name is kept for
        // the message.
        import_budget_scope scope("/models/big.dxf");
        // Taking 60 of the 100 vertices leaves 40.
        EXPECT_TRUE(import_budget_take(vertices(60)));
        EXPECT_EQ(import_budget_left(), 40 * vertex);
        EXPECT_TRUE(dialogs().empty());
        import_counts more;
        more.vertices = 41;
        more.surfaces = 7;
        // 41 vertices plus 7 surfaces exceed the 40 left, so the take is refused. The message
        // later reports 60 + 41 = 101 vertices.
        EXPECT_FALSE(import_budget_take(more));
        EXPECT_TRUE(import_budget_refused());
        // Refused once, refused for good: even what would fit.
        EXPECT_FALSE(import_budget_take(vertices(1)));
        EXPECT_FALSE(import_budget_take_bytes(1));
    }
    // Three takes failed, yet only one dialog appears for the scope.
    std::vector<std::string> told = dialogs();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("'/models/big.dxf' was not loaded"), std::string::npos) << told[0];
    // What was asked for when the import was stopped, not all the file holds.
    EXPECT_NE(told[0].find("when it was stopped it had asked for 101 vertices and 7 surfaces (about "),
              std::string::npos)
        << told[0];
    EXPECT_NE(told[0].find("The model is as it was"), std::string::npos) << told[0];
    // The refusal ends with the scope, so a later import can take again.
    EXPECT_FALSE(import_budget_refused()) << "the next import starts afresh";
}

TEST_F(ImportBudget, scopes_inside_an_import_draw_from_its_budget)
{
    const long long vertex = import_counts_bytes(vertices(1));
    import_budget_set_limit(10 * vertex);
    {
        import_budget_scope scene("scene.lws");
        // Each inner scope takes 4 vertices from the outer budget of 10, leaving 2, so 3 more are
        // refused.
        for (int object = 0; object < 2; object++) {
            import_budget_scope inner("object.lwo");
            EXPECT_TRUE(import_budget_take(vertices(4)));
        }
        EXPECT_EQ(import_budget_left(), 2 * vertex);
        EXPECT_FALSE(import_budget_take(vertices(3)));
    }
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("'scene.lws'"), std::string::npos) << "the import's own file is named";
    // Outside an import nothing is counted.
    EXPECT_TRUE(import_budget_take(vertices(1000)));
    // With no scope open, import_budget_left reads 0.
    EXPECT_EQ(import_budget_left(), 0);
}

// The palette only grows: a material is paid for before it is appended,
// from those a reader took ahead while they last, then one by one. It costs
// the strip's button too (kilobytes in Tk), not only its record.
TEST_F(ImportBudget, appended_materials_draw_on_those_taken_ahead_then_are_taken_one_by_one)
{
    import_counts one;
    one.materials = 1;
    // One material must cost more than 5 << 10, which is 5120 bytes.
    const long long material = import_counts_bytes(one);
    EXPECT_GT(material, 5 << 10);
    // The budget is 4 materials. Two are taken ahead, which pays for the first two appended. The
    // next two use up the budget, and the fifth is refused. The message counts 2 + 2 + 1 = 5, so
    // the second refusal adds nothing.
    import_budget_set_limit(4 * material);
    {
        import_budget_scope scope("/models/colours.3ds");
        import_counts ahead;
        ahead.materials = 2;
        EXPECT_TRUE(import_budget_take(ahead));
        EXPECT_EQ(import_budget_left(), 2 * material);
        for (int i = 0; i < 2; i++)
            EXPECT_TRUE(import_budget_take_appended_material());
        EXPECT_EQ(import_budget_left(), 2 * material) << "paid for ahead";
        for (int i = 0; i < 2; i++)
            EXPECT_TRUE(import_budget_take_appended_material());
        EXPECT_EQ(import_budget_left(), 0);
        EXPECT_FALSE(import_budget_take_appended_material());
        EXPECT_FALSE(import_budget_take_appended_material());
    }
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("'/models/colours.3ds' was not loaded - when it was stopped it had asked for 5 materials ("), std::string::npos)
        << dialogs()[0];
    EXPECT_TRUE(import_budget_take_appended_material()) << "outside an import nothing is counted";
}

TEST_F(ImportBudget, counts_far_past_any_machine_neither_overflow_nor_fit)
{
    import_counts huge;
    // 1 << 62 in every count. Adding them must saturate instead of wrapping negative, and the
    // result must still be refused.
    huge.objects = huge.vertices = huge.surfaces = huge.corners = huge.materials = 1LL << 62;
    import_counts twice = import_counts_add(huge, huge);
    EXPECT_GT(twice.vertices, 0);
    EXPECT_GT(import_counts_bytes(twice), 0);
    import_budget_scope scope("bomb.dxf");
    EXPECT_FALSE(import_budget_take(twice));
}

// A vertex is charged what it takes: its record and its list cell as the
// record pools hold them (no system header each), so an import that fits
// the machine is not refused for memory it would never use.
TEST_F(ImportBudget, vertices_cost_what_the_pools_give_them)
{
    const bool pools = memory_pools_on();
    // Pools are switched on for the measurement, and the earlier setting is put back afterwards.
    memory_pools_set(true);
    const long long n = 2000000;
    const long chunks_before = memory_pool_chunks();
    std::vector<void *> blocks;
    // Reserving ahead keeps the vector's own growth out of the pool measurement.
    blocks.reserve(2 * (size_t)n);
    for (long long i = 0; i < n; i++) {
        blocks.push_back(myalloc(sizeof(vertex_t)));
        blocks.push_back(myalloc(sizeof(listitem)));
    }
    // Each new pool chunk is counted as 2 << 20 = 2097152 bytes. The charge for 2000000 vertices
    // must be within 5% of what the pools actually took.
    const double taken = (double)(memory_pool_chunks() - chunks_before) * (2 << 20);
    const double charged = (double)import_counts_bytes(vertices(n));
    for (void *b : blocks)
        myfree(b);
    memory_pools_set(pools);
    EXPECT_NEAR(charged / taken, 1.0, 0.05);
}

TEST_F(ImportBudget, a_file_larger_than_the_budget_is_refused_by_its_size)
{
    // 3 << 20 is 3145728 bytes. A file of exactly that size fits, and one byte more is refused
    // with the exact message checked below.
    import_budget_set_limit(3 << 20);
    {
        import_budget_scope scope("sparse.3ds");
        EXPECT_TRUE(import_budget_file_fits(3 << 20));
        EXPECT_FALSE(import_budget_file_fits((3 << 20) + 1));
    }
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0], "Import: 'sparse.3ds' was not loaded - the file is 3145729 bytes, more than the 3145728 "
                            "bytes an import may use. The model is as it was.");
}

// The refusal says one size is more than the other: they never read the
// same, in whatever unit and places it takes. Open says Open.
TEST_F(ImportBudget, a_refusal_is_titled_by_its_action_and_its_sizes_read_apart)
{
    // Each pair is printed with enough places to tell the two apart: 46.2 against 46.1, 3.01
    // against 3.00. 10 kB plus 512 bytes reads 11 kB, and sizes under a kilobyte are printed in
    // bytes. The action argument gives the title.
    const long long MB = 1 << 20, kB = 1 << 10;
    struct row {
        long long limit, file;
        const char *action, *expected;
    } rows[] = {
        {3 * MB, 4096 * MB, "Import", "Import: 'f' was not loaded - the file is 4096 MB, more than the 3 MB"},
        {46 * MB + 100 * kB, 46 * MB + 160 * kB, "Open", "Open: 'f' was not loaded - the file is 46.2 MB, more than the 46.1 MB"},
        {3 * MB, 3 * MB + 6 * kB, "Open", "Open: 'f' was not loaded - the file is 3.01 MB, more than the 3.00 MB"},
        {10 * kB, 10 * kB + 512, "Import", "Import: 'f' was not loaded - the file is 11 kB, more than the 10 kB"},
        {900, 1000, "Import", "Import: 'f' was not loaded - the file is 1000 bytes, more than the 900 bytes"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.expected);
        // Clearing the record per row leaves only this row's dialog in the list.
        headless_clear();
        import_budget_set_limit(r.limit);
        {
            import_budget_scope scope("f", r.action);
            EXPECT_FALSE(import_budget_file_fits(r.file));
        }
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(dialogs()[0], std::string(r.expected) + " an import may use. The model is as it was.");
    }
    // Sizes of what was asked for read apart the same way.
    headless_clear();
    const long long vertex = import_counts_bytes(vertices(1));
    // The limit is 100000 vertices and 100001 are asked for. The two sizes in the message must not
    // read the same.
    import_budget_set_limit(100000 * vertex);
    {
        import_budget_scope scope("f", "Open");
        EXPECT_FALSE(import_budget_take(vertices(100001)));
    }
    ASSERT_EQ(dialogs().size(), 1u);
    const std::string told = dialogs()[0];
    size_t about = told.find("(about "), than = told.find("more than the ");
    ASSERT_NE(about, std::string::npos) << told;
    ASSERT_NE(than, std::string::npos) << told;
    // 7 is the length of "(about " and 14 the length of "more than the ", so these take the text
    // that follows each.
    std::string asked = told.substr(about + 7, told.find(')', about) - about - 7);
    std::string limit = told.substr(than + 14, told.find(" an import", than) - than - 14);
    EXPECT_NE(asked, limit) << told;
    // rfind at position 0 checks that the message begins with this text.
    EXPECT_EQ(told.rfind("Open: 'f' was not loaded - when it was stopped it had asked for 100001 vertices", 0), 0u) << told;
}

}  // namespace
