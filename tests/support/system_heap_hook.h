// The system heap (operator new, which the standard containers use) made to
// run out along with the program's allocator, so that a test sees what a
// real shortage does: the test hook of core/memory.h fails only the
// program's own blocks.
#pragma once

// While one lives, every operator new of the test program fails (throws
// std::bad_alloc; the nothrow forms answer null): from the start with
// `at_once`, otherwise from the program allocator's first failure under its
// test hook on, until the hook is set again.
struct system_heap_runs_out {
    explicit system_heap_runs_out(bool at_once = false);
    ~system_heap_runs_out();
    system_heap_runs_out(const system_heap_runs_out &) = delete;
    system_heap_runs_out &operator=(const system_heap_runs_out &) = delete;
};
