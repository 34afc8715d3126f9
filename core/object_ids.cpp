// The serial-number table behind object ids and object_exists. Pointers are
// only ever used as keys here, so a stale pointer or a made-up id is answered
// without touching freed memory.
#include "core/object_ids.h"

#include <unordered_map>
#include <unordered_set>

#include "core/types.h"

namespace {

int last_serial = 0;

std::unordered_map<int, object_t *> &by_serial()
{
    static std::unordered_map<int, object_t *> table;
    return table;
}

std::unordered_set<const void *> &live_objects()
{
    static std::unordered_set<const void *> set;
    return set;
}

}  // namespace

int object_ids_register(object_t *obj)
{
    obj->serial = ++last_serial;
    by_serial()[obj->serial] = obj;
    live_objects().insert(obj);
    return obj->serial;
}

void object_ids_unregister(object_t *obj)
{
    if (!live_objects().erase(obj))
        return;
    auto it = by_serial().find(obj->serial);
    if (it != by_serial().end() && it->second == obj)
        by_serial().erase(it);
}

object_t *object_from_id(int id)
{
    if (id <= 0)
        return nullptr;
    auto it = by_serial().find(id);
    return it == by_serial().end() ? nullptr : it->second;
}

int object_id(const object_t *obj) { return obj ? obj->serial : 0; }

int object_is_live(const void *ptr) { return ptr && live_objects().count(ptr) ? 1 : 0; }

int object_ids_live_count() { return (int)live_objects().size(); }
