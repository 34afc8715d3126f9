// The counting allocator in both modes, and the string and point helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/types.h"

namespace {

// Runs a block with -debugmem switched on, capturing standard output.
struct debug_mode {
    // Debug mode is switched on before output is captured, so every message myalloc and myfree
    // print in that mode lands in the capture; there is no destructor, so each test must call
    // finish itself.
    debug_mode()
    {
        debugmem = 1;
        testing::internal::CaptureStdout();
    }
    // Ends the capture and switches debug mode off again; call it exactly once per debug_mode, or
    // later tests run with debugmem still set.
    std::string finish()
    {
        std::string out = testing::internal::GetCapturedStdout();
        debugmem = 0;
        return out;
    }
};

TEST(Memory, NormalModeCountsAllocations)
{
    int start = get_total_allocations();
    void *a = myalloc(32);
    void *b = myalloc(8);
    EXPECT_EQ(get_total_allocations(), start + 2);
    // In normal mode only the count of allocations moves; the byte total stays at zero.
    EXPECT_EQ(get_total_mem(), 0);
    EXPECT_EQ(myfree(a), 1);
    EXPECT_EQ(myfree(b), 1);
    EXPECT_EQ(get_total_allocations(), start);
}

TEST(Memory, NormalModeZeroSizeWarnsAndCounts)
{
    int start = get_total_allocations();
    testing::internal::CaptureStdout();
    void *p = myalloc(0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Warning - malloc called with size 0\n");
    // A zero-sized request still counts as an allocation, whatever pointer comes back.
    EXPECT_EQ(get_total_allocations(), start + 1);
    if (p)
        myfree(p);
}

TEST(Memory, DebugModeZeroSizeAnswersNull)
{
    int start = get_total_allocations();
    debug_mode d;
    void *p = myalloc(0);
    std::string out = d.finish();
    EXPECT_EQ(p, nullptr);
    // In debug mode a zero size gives null, yet the count still rises by one.
    EXPECT_EQ(out, std::string("allocating size ZERO!!!!!!!!!!!\a\n"));
    EXPECT_EQ(get_total_allocations(), start + 1);
}

TEST(Memory, DebugModeDoubleFreeIsReportedNotFreed)
{
    debug_mode d;
    // Counts are read after the capture starts, so the bytes of this block alone are measured
    // against them.
    int start_allocs = get_total_allocations();
    int start_bytes = get_total_mem();
    void *p = myalloc(24);
    EXPECT_EQ(get_total_mem(), start_bytes + 24);
    EXPECT_EQ(myfree(p), 1);
    EXPECT_EQ(get_total_mem(), start_bytes);
    EXPECT_EQ(myfree(p), 0);  // never reads the freed block
    std::string out = d.finish();
    EXPECT_NE(out.find(" allocated 24 bytes"), std::string::npos);
    EXPECT_NE(out.find(" freeing 24 "), std::string::npos);
    EXPECT_NE(out.find("\aERROR!\ttrying to free already freed space size=24"), std::string::npos);
    EXPECT_EQ(get_total_mem(), start_bytes);
    // One allocation and two frees: start + 1 - 1 - 1 gives start - 1, even though the second free
    // released nothing.
    EXPECT_EQ(get_total_allocations(), start_allocs - 1);  // lowered by both calls
}

TEST(Memory, DebugModeForeignBlockIsRefused)
{
    static char foreign[64];
    debug_mode d;
    int start = get_total_allocations();
    EXPECT_EQ(myfree(foreign + 32), 0);
    std::string out = d.finish();
    EXPECT_NE(out.find("\aERROR!\ttrying free non-allocated or corrupted space"), std::string::npos);
    // A block not made by myalloc is refused with 0, but the count still drops by one.
    EXPECT_EQ(get_total_allocations(), start - 1);
}

TEST(Memory, DebugModeBlocksAreUsable)
{
    debug_mode d;
    char *p = static_cast<char *>(myalloc(100));
    memset(p, 'x', 100);
    // Blocks in debug mode keep the same 8-byte alignment as pooled ones.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    EXPECT_EQ(myfree(p), 1);
    d.finish();
}

TEST(Memory, ReportMemPrintsCounters)
{
    testing::internal::CaptureStdout();
    report_mem();
    std::string out = testing::internal::GetCapturedStdout();
    // An rfind at position 0 that returns 0 means the output begins with this text.
    EXPECT_EQ(out.rfind("total allocated ", 0), 0u);
    EXPECT_NE(out.find("\ttotal allocations "), std::string::npos);
}

TEST(Strings, SetValueCopiesAndFrees)
{
    int start = get_total_allocations();
    char *s = nullptr;
    std::string src = "cube";
    EXPECT_STREQ(string_set_value(&s, src.c_str()), "cube");
    EXPECT_NE(s, src.c_str());
    string_set_value(&s, "sphere");
    EXPECT_STREQ(s, "sphere");
    EXPECT_EQ(string_set_value(&s, nullptr), nullptr);
    EXPECT_EQ(s, nullptr);
    // Back at the starting count, so each replaced copy was freed and setting null freed the last
    // one.
    EXPECT_EQ(get_total_allocations(), start);
}

TEST(Strings, AppendGrowsOrStarts)
{
    int start = get_total_allocations();
    char *s = nullptr;
    string_append_string(&s, "ab");
    EXPECT_STREQ(s, "ab");
    string_append_string(&s, "cde");
    EXPECT_STREQ(s, "abcde");
    string_append_string(&s, "");
    EXPECT_STREQ(s, "abcde");
    myfree(s);
    EXPECT_EQ(get_total_allocations(), start);
}

TEST(Strings, Suffix)
{
    struct {
        const char *name;
        // The expected suffix is the last '.', even one inside a directory name, as in
        // "dir.v2/file" at offset 3; a name with no dot, or only ".", gives null.
        int offset;  // -1: null
    } cases[] = {
        {"", -1}, {"a", -1}, {".", -1}, {"ab", -1}, {"model.zv", 5},
        {"a.b.c", 3}, {".hidden", 0}, {"dir.v2/file", 3},
    };
    for (auto &c : cases) {
        char buf[32];
        // The buffer is writable and big enough for every case name.
        strcpy(buf, c.name);
        char *suffix = string_get_suffix(buf);
        if (c.offset < 0)
            EXPECT_EQ(suffix, nullptr) << c.name;
        else
            EXPECT_EQ(suffix, buf + c.offset) << c.name;
    }
}

TEST(Points, SizeIsSymmetricAndCentreIsMidpoint)
{
    point3_t a{1, -2, 3}, b{-4, 5, 3};
    point3_t s1, s2, c;
    calc_size(&a, &b, &s1);
    calc_size(&b, &a, &s2);
    // Size is the distance on each axis: |1 - (-4)| = 5, |-2 - 5| = 7 and |3 - 3| = 0.
    EXPECT_EQ(s1.x, 5);
    EXPECT_EQ(s1.y, 7);
    EXPECT_EQ(s1.z, 0);
    EXPECT_EQ(s1.x, s2.x);
    EXPECT_EQ(s1.y, s2.y);
    // calc_centre returns its output point; the midpoint is ((1 - 4) / 2, (-2 + 5) / 2, 3), that
    // is (-1.5, 1.5, 3).
    EXPECT_EQ(calc_centre(&a, &b, &c), &c);
    EXPECT_FLOAT_EQ(c.x, -1.5f);
    EXPECT_FLOAT_EQ(c.y, 1.5f);
    EXPECT_FLOAT_EQ(c.z, 3);
}

}  // namespace
