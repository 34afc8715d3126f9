// Entry point of the modeller: the start-up sequence, then the event loop.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/system_heap.h"
#include "shell/startup.h"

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
