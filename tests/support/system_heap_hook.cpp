// The test programs' own operator new and delete: the system allocator's
// blocks as the library's would be, failing on demand. Only the plain forms
// are replaced; the aligned ones stay the library's, each family freeing its
// own blocks.
#include "support/system_heap_hook.h"

#include <cstdlib>
#include <new>

#include "core/memory.h"

namespace {

enum class heap_state { works, follows_hook, gone };
heap_state state = heap_state::works;

bool heap_fails()
{
    return state == heap_state::gone || (state == heap_state::follows_hook && memory_failures() > 0);
}

void *take(std::size_t size)
{
    if (heap_fails())
        return nullptr;
    for (;;) {
        if (void *p = std::malloc(size ? size : 1))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            return nullptr;
        handler();
    }
}

void *take_or_throw(std::size_t size)
{
    void *p = take(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

}  // namespace

system_heap_runs_out::system_heap_runs_out(bool at_once)
{
    state = at_once ? heap_state::gone : heap_state::follows_hook;
}

system_heap_runs_out::~system_heap_runs_out() { state = heap_state::works; }

void *operator new(std::size_t size) { return take_or_throw(size); }
void *operator new[](std::size_t size) { return take_or_throw(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return take(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return take(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
