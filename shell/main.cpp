// Entry point of the modeller: the start-up sequence, then the event loop.
#include <cstdio>
#include <cstdlib>
#include <new>

#include <malloc.h>

#include "shell/startup.h"

// The system allocator keeps what a frame or an edit frees for the next
// one: the software GL takes and frees large blocks at every frame of a big
// model, and memory fresh from the system costs more to touch again (about a
// millisecond a megabyte on a virtual machine) than the work it holds. Up to
// 256 MiB freed at the top of the heap stay; blocks of up to 32 MiB come
// from the heap instead of a mapping of their own.
static void keep_freed_memory()
{
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// The event loop's callbacks report a failure to allocate themselves; one
// that reaches here came from the start-up, which cannot go on without it.
int main(int argc, char **argv)
{
    keep_freed_memory();
    try {
        zorv_main(argc, argv);
    } catch (const std::bad_alloc &) {
        printf("out of memory while starting - exiting\n");
        exit(1);
    }
}
