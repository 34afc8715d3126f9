// The test programs' own malloc, calloc, realloc, aligned_alloc and
// posix_memalign in front of the C library's, and their own operator new
// and delete: the system allocator's blocks, failing on demand. Only the
// plain forms of operator new are replaced; the aligned ones stay the
// library's, which takes them from aligned_alloc.
#include "support/system_heap_hook.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "core/memory.h"

namespace {

enum class heap_state { works, follows_hook, gone };
// Read by every thread that allocates: the pools' helpers, the edge task.
std::atomic<heap_state> state{heap_state::works};

bool heap_fails()
{
    const heap_state now = state.load(std::memory_order_relaxed);
    return now == heap_state::gone || (now == heap_state::follows_hook && memory_failures() > 0);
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

#if ZORV_HEAP_HOOK_SEES_MALLOC
// The C library's own entry points, which glibc exports: the hook hands
// its blocks on without looking them up (dlsym would allocate, and so call
// the hook again), and free, malloc_trim and mallinfo2 stay the library's,
// over the one heap. Every thread and library of the test program, the C
// library's own strdup and fopen too, comes through here.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {

// True, with errno set as the library sets it, while the heap fails.
bool refused()
{
    if (!heap_fails())
        return false;
    errno = ENOMEM;
    return true;
}

}  // namespace

extern "C" {
void *malloc(size_t size) noexcept
{
    if (refused())
        return nullptr;
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) noexcept
{
    if (refused())
        return nullptr;
    return __libc_calloc(count, size);
}

// A block that cannot grow stays as it was, as the library's does.
void *realloc(void *block, size_t size) noexcept
{
    if ((!block || size > 0) && refused())
        return nullptr;
    return __libc_realloc(block, size);
}

void *aligned_alloc(size_t alignment, size_t size) noexcept
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
        errno = EINVAL;
        return nullptr;
    }
    if (refused())
        return nullptr;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **block, size_t alignment, size_t size) noexcept
{
    if (alignment == 0 || alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    if (heap_fails())
        return ENOMEM;
    void *p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *block = p;
    return 0;
}
}
#endif
