// The system heap (malloc and calloc, realloc, the aligned forms, and
// operator new, which the standard containers use) made to run out along
// with the program's allocator, so that a test sees what a real shortage
// does: the test hook of core/memory.h fails only the program's own blocks.
#pragma once

#include "support/sanitizers.h"

// Under AddressSanitizer or ThreadSanitizer the sanitizer owns malloc and
// its family: the hook leaves them to it and fails operator new alone.
#define ZORV_HEAP_HOOK_SEES_MALLOC (!ZORV_SANITIZER_OWNS_MALLOC)

constexpr bool system_heap_hook_sees_malloc = ZORV_HEAP_HOOK_SEES_MALLOC;

// While one lives, every allocation from the system heap fails, on every
// thread (operator new throws std::bad_alloc, its nothrow forms and malloc
// and its family answer null): from the start with `at_once`, otherwise
// from the program allocator's first failure under its test hook on, until
// the hook is set again.
struct system_heap_runs_out {
    explicit system_heap_runs_out(bool at_once = false);
    ~system_heap_runs_out();
    system_heap_runs_out(const system_heap_runs_out &) = delete;
    system_heap_runs_out &operator=(const system_heap_runs_out &) = delete;
};
