// The counting allocator. In debug mode every block has a header in front of
// it and a side table records which blocks are live, so a double free or a
// foreign block is reported without reading memory that is no longer ours.
#include "core/memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/types.h"

int debugmem = 0;

static int total_allocations = 0;
static int total_allocated = 0;

namespace {

enum : uint32_t { GUARD_LIVE = 0xB17E, GUARD_FREED = 0xDEAD };

// The header keeps the caller's block 16-byte aligned.
constexpr int HEADER_SIZE = 16;

struct block_header {
    uint32_t guard;
    uint32_t size;
};

struct block_record {
    uint32_t guard;
    int size;
};

// Caller pointer -> state of the block. A freed block stays in the table as
// freed until the system hands its address out again.
std::unordered_map<void *, block_record> &debug_blocks()
{
    static std::unordered_map<void *, block_record> blocks;
    return blocks;
}

}  // namespace

void *myalloc(int size)
{
    total_allocations++;
    if (!debugmem) {
        if (size == 0)
            printf("Warning - malloc called with size 0\n");
        void *p = malloc(size > 0 ? (size_t)size : 0);
        if (!p && size != 0) {
            printf("myalloc %d failed!!!\n", size);
            return nullptr;
        }
        return p;
    }
    if (size == 0) {
        printf("allocating size ZERO!!!!!!!!!!!%c\n", 7);
        return nullptr;
    }
    if (size < 0) {
        printf("myalloc %d failed!!!\n", size);
        return nullptr;
    }
    char *raw = static_cast<char *>(malloc((size_t)size + HEADER_SIZE));
    if (!raw) {
        printf("myalloc %d failed!!!\n", size);
        return nullptr;
    }
    block_header *h = reinterpret_cast<block_header *>(raw + HEADER_SIZE - sizeof(block_header));
    h->guard = GUARD_LIVE;
    h->size = (uint32_t)size;
    void *user = raw + HEADER_SIZE;
    debug_blocks()[user] = {GUARD_LIVE, size};
    total_allocated += size;
    printf(" allocated %d bytes (loc = %p, total bytes allocated %d in %d chunks )\n", size, user,
           total_allocated, total_allocations);
    return user;
}

int myfree(void *block)
{
    total_allocations--;
    if (!debugmem) {
        free(block);
        return 1;
    }
    auto &blocks = debug_blocks();
    auto it = blocks.find(block);
    if (it == blocks.end()) {
        printf("%cERROR!\ttrying free non-allocated or corrupted space %d (addr %p)\n", 7, 0,
               static_cast<void *>(static_cast<char *>(block) - HEADER_SIZE));
        return 0;
    }
    if (it->second.guard == GUARD_FREED) {
        printf("%cERROR!\ttrying to free already freed space size=%d (addr %p)\n", 7, it->second.size,
               block);
        return 0;
    }
    int size = it->second.size;
    total_allocated -= size;
    it->second.guard = GUARD_FREED;
    char *raw = static_cast<char *>(block) - HEADER_SIZE;
    reinterpret_cast<block_header *>(raw + HEADER_SIZE - sizeof(block_header))->guard = GUARD_FREED;
    printf(" freeing %d (addr %p, total allocated %d in %d blocks)\n", size, block, total_allocated,
           total_allocations);
    free(raw);
    return 1;
}

int get_total_mem() { return total_allocated; }

int get_total_allocations() { return total_allocations; }

void report_mem() { printf("total allocated %d \ttotal allocations %d\n", total_allocated, total_allocations); }

char *string_set_value(char **slot, const char *value)
{
    if (*slot)
        myfree(*slot);
    if (!value) {
        *slot = nullptr;
        return nullptr;
    }
    size_t len = strlen(value);
    char *copy = static_cast<char *>(myalloc((int)len + 1));
    if (copy)
        memcpy(copy, value, len + 1);
    *slot = copy;
    return copy;
}

char *string_append_string(char **slot, const char *tail)
{
    if (!*slot)
        return string_set_value(slot, tail);
    size_t old_len = strlen(*slot);
    size_t tail_len = strlen(tail);
    char *joined = static_cast<char *>(myalloc((int)(old_len + tail_len + 1)));
    if (!joined)
        return *slot;
    memcpy(joined, *slot, old_len);
    memcpy(joined + old_len, tail, tail_len + 1);
    myfree(*slot);
    *slot = joined;
    return joined;
}

char *string_get_suffix(char *name)
{
    int last = (int)strlen(name) - 1;
    if (last <= 0)
        return nullptr;
    for (int i = last; i >= 0; i--)
        if (name[i] == '.')
            return name + i;
    return nullptr;
}

void printp(const point3_t *p) { printf("point %f %f %f\n", p->x, p->y, p->z); }

void calc_size(const point3_t *a, const point3_t *b, point3_t *out)
{
    out->x = fabsf(b->x - a->x);
    out->y = fabsf(b->y - a->y);
    out->z = fabsf(b->z - a->z);
}

point3_t *calc_centre(const point3_t *a, const point3_t *b, point3_t *out)
{
    out->x = (a->x + b->x) / 2;
    out->y = (a->y + b->y) / 2;
    out->z = (a->z + b->z) / 2;
    return out;
}
