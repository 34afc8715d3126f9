// The compact code of the selected items of a snapshot. The code is a byte
// string of variable-length numbers:
//   group and object mode: one set of object serials;
//   surface and vertex mode, per object with selected items, in tree order:
//     the object's serial, the number of its selected items, the set of their
//     serials and, in vertex mode, the pick numbers the restore gives them,
//     in ascending order of serial, as arithmetic runs.
// A set is either runs (count, then a gap and a length per run) or a bitset
// (first serial, span, then the bits), whichever is shorter.
#include "core/selection_items.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "core/bounds.h"
#include "core/list.h"
#include "core/object_ids.h"
#include "core/scratch_vector.h"
#include "core/selection.h"
#include "core/types.h"
#include "core/world.h"

namespace {

// ---- the byte code ----

void put_number(std::vector<uint8_t> &out, uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

size_t number_size(uint64_t v)
{
    size_t n = 1;
    for (; v >= 0x80; v >>= 7)
        n++;
    return n;
}

void put_u16(std::vector<uint8_t> &out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

struct code_reader {
    const uint8_t *at;
    const uint8_t *end;

    bool done() const { return at >= end; }

    uint64_t number()
    {
        uint64_t v = 0;
        for (int shift = 0; at < end && shift < 64; shift += 7) {
            uint8_t b = *at++;
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                break;
        }
        return v;
    }

    uint16_t u16()
    {
        uint16_t v = 0;
        if (end - at >= 2)
            v = uint16_t(at[0] | (at[1] << 8));
        at = std::min(at + 2, end);
        return v;
    }

    uint8_t byte() { return at < end ? *at++ : 0; }
};

// ---- sets of serials ----

enum : uint8_t { SET_AS_RUNS = 0, SET_AS_BITS = 1 };

// Serials first .. first + length - 1.
struct id_run {
    uint64_t first;
    uint64_t length;
};

// Appends the code of num_runs ascending runs (at least one), run(i) the
// i-th, each starting past the end of the one before it.
template <class Run>
void put_serial_runs(std::vector<uint8_t> &out, size_t num_runs, Run run)
{
    std::vector<uint8_t> coded;
    uint64_t previous_end = 0;
    for (size_t i = 0; i < num_runs; i++) {
        const id_run r = run(i);
        put_number(coded, r.first - previous_end);
        put_number(coded, r.length - 1);
        previous_end = r.first + r.length;
    }
    const uint64_t first = run(0).first, span = previous_end - first;
    const size_t runs_size = number_size(num_runs) + coded.size();
    const size_t bits_size = number_size(first) + number_size(span) + (span + 7) / 8;
    if (runs_size <= bits_size) {
        out.push_back(SET_AS_RUNS);
        put_number(out, num_runs);
        out.insert(out.end(), coded.begin(), coded.end());
        return;
    }
    out.push_back(SET_AS_BITS);
    put_number(out, first);
    put_number(out, span);
    const size_t at = out.size();
    out.resize(at + (span + 7) / 8, 0);
    for (size_t i = 0; i < num_runs; i++) {
        const id_run r = run(i);
        for (uint64_t bit = r.first - first, end = bit + r.length; bit < end; bit++)
            out[at + bit / 8] |= uint8_t(1u << (bit % 8));
    }
}

// Appends the code of n ascending distinct serials (n > 0).
void put_serial_set(std::vector<uint8_t> &out, const uint64_t *serials, size_t n)
{
    std::vector<id_run> runs;
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && serials[j] == serials[j - 1] + 1)
            j++;
        runs.push_back({serials[i], j - i});
        i = j;
    }
    put_serial_runs(out, runs.size(), [&](size_t i) { return runs[i]; });
}

// Runs of consecutive keys, sorted by their first key: the run holding a
// key, trying the cursor's run and the next one before searching, so that
// lookups in ascending order, the usual order of a list, cost one or two
// comparisons each. Null when no run holds the key.
template <class Run>
const Run *find_run(const std::vector<Run> &runs, size_t &cursor, uint64_t key)
{
    auto holds = [key](const Run &r) { return key >= r.first && key - r.first < r.length; };
    for (size_t i = cursor; i < runs.size() && i < cursor + 2; i++)
        if (holds(runs[i])) {
            cursor = i;
            return &runs[i];
        }
    auto after = std::upper_bound(runs.begin(), runs.end(), key, [](uint64_t k, const Run &r) { return k < r.first; });
    if (after == runs.begin() || !holds(*(after - 1)))
        return nullptr;
    cursor = size_t(after - runs.begin()) - 1;
    return &runs[cursor];
}

// A decoded set: runs of consecutive serials, each with the rank of its
// first serial among the whole set.
struct serial_run {
    uint64_t first;
    uint64_t length;
    uint64_t rank;
};

struct serial_set {
    std::vector<serial_run> runs;
    mutable size_t cursor = 0;

    void read(code_reader &in)
    {
        runs.clear();
        cursor = 0;
        uint64_t rank = 0;
        if (in.byte() == SET_AS_RUNS) {
            uint64_t n = in.number(), previous_end = 0;
            for (uint64_t i = 0; i < n && !in.done(); i++) {
                uint64_t first = previous_end + in.number();
                uint64_t length = in.number() + 1;
                runs.push_back({first, length, rank});
                rank += length;
                previous_end = first + length;
            }
            return;
        }
        uint64_t first = in.number(), span = in.number();
        size_t bytes = (size_t)std::min<uint64_t>((span + 7) / 8, (uint64_t)(in.end - in.at));
        for (uint64_t bit = 0; bit < span && bit / 8 < bytes; bit++) {
            if (!(in.at[bit / 8] & (1u << (bit % 8))))
                continue;
            if (!runs.empty() && runs.back().first + runs.back().length == first + bit)
                runs.back().length++;
            else
                runs.push_back({first + bit, 1, rank});
            rank++;
        }
        in.at += bytes;
    }

    uint64_t count() const { return runs.empty() ? 0 : runs.back().rank + runs.back().length; }

    // The rank of s in the set, or -1.
    int64_t rank_of(uint64_t s) const
    {
        const serial_run *r = find_run(runs, cursor, s);
        return r ? int64_t(r->rank + (s - r->first)) : -1;
    }

    template <class Fn>
    void each(Fn fn) const
    {
        for (const serial_run &r : runs)
            for (uint64_t i = 0; i < r.length; i++)
                fn(r.first + i);
    }
};

// ---- vertex pick numbers ----

// Appends numbers[0..n) as runs of equal steps (modulo 2^16).
void put_pick_numbers(std::vector<uint8_t> &out, const uint16_t *numbers, size_t n)
{
    std::vector<uint8_t> runs;
    size_t num_runs = 0;
    for (size_t i = 0; i < n;) {
        uint16_t step = i + 1 < n ? uint16_t(numbers[i + 1] - numbers[i]) : 0;
        size_t j = i + 1;
        while (j < n && uint16_t(numbers[j] - numbers[j - 1]) == step)
            j++;
        put_number(runs, j - i);
        put_u16(runs, numbers[i]);
        put_u16(runs, step);
        num_runs++;
        i = j;
    }
    put_number(out, num_runs);
    out.insert(out.end(), runs.begin(), runs.end());
}

// Pick numbers from the rank `first` on.
struct pick_run {
    uint64_t first;
    uint64_t length;
    uint16_t start;
    uint16_t step;
};

struct pick_numbers {
    std::vector<pick_run> runs;
    mutable size_t cursor = 0;

    void read(code_reader &in)
    {
        runs.clear();
        cursor = 0;
        uint64_t n = in.number(), rank = 0;
        for (uint64_t i = 0; i < n && !in.done(); i++) {
            uint64_t length = in.number();
            uint16_t start = in.u16();
            uint16_t step = in.u16();
            runs.push_back({rank, length, start, step});
            rank += length;
        }
    }

    uint16_t at(uint64_t rank) const
    {
        const pick_run *r = find_run(runs, cursor, rank);
        return r ? uint16_t(r->start + r->step * (rank - r->first)) : 0;
    }
};

// ---- the world walk ----

template <class Fn>
void each_object(object_t *obj, Fn &fn)
{
    fn(obj);
    for (listitem *k = obj->kids; k; k = k->next)
        each_object(static_cast<object_t *>(k->data), fn);
}

// Sorts serials[0..n) ascending, carrying `numbers` along when given.
void sort_serials(uint64_t *serials, size_t n, uint16_t *numbers)
{
    scratch_vector<size_t> order(n);
    for (size_t i = 0; i < n; i++)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return serials[a] < serials[b]; });
    scratch_vector<uint64_t> sorted(n);
    for (size_t i = 0; i < n; i++)
        sorted[i] = serials[order[i]];
    std::copy(sorted.begin(), sorted.end(), serials);
    if (numbers) {
        scratch_vector<uint16_t> carried(n);
        for (size_t i = 0; i < n; i++)
            carried[i] = numbers[order[i]];
        std::copy(carried.begin(), carried.end(), numbers);
    }
}

void put_object_serials(std::vector<uint8_t> &code, std::vector<uint64_t> &serials)
{
    if (serials.empty())
        return;
    std::sort(serials.begin(), serials.end());
    put_serial_set(code, serials.data(), serials.size());
}

// Consecutive serials met one after another in a walk, ascending or
// descending: from `from` to `to`.
struct walk_run {
    uint64_t from;
    uint64_t to;

    uint64_t low() const { return std::min(from, to); }
    uint64_t high() const { return std::max(from, to); }
    // Takes s in when it carries the run on.
    bool extend(uint64_t s)
    {
        if ((s == to + 1 && from <= to) || (s + 1 == to && from >= to)) {
            to = s;
            return true;
        }
        return false;
    }
};

// The selected vertices or surfaces of the world, object by object, as the
// runs of serials a walk of each object's list meets: a list is usually in
// serial order, or in reverse, so a whole selected stretch of it is one run,
// whatever its size. Of vertices also their pick numbers, in walk order.
struct selected_parts {
    std::vector<object_t *> objects;
    std::vector<size_t> begin;  // per object, into runs; one more at the end
    std::vector<size_t> counts;  // per object: its selected items
    scratch_vector<walk_run> runs;
    scratch_vector<uint16_t> orders;  // of vertices: their selection_order
};

typedef void (*clear_fn)(object_t *obj, bool surfaces_clear);

// `clear`, when given, takes the flag off each item as it is taken, and is
// called with each object after its items. `expected`: how many the
// selection counts, for the room the runs and pick numbers take.
template <class Item, uint8_t Flag>
selected_parts collect(listitem *object_t::*list, int expected, clear_fn clear = nullptr)
{
    constexpr bool vertices = std::is_same<Item, vertex_t>::value;
    selected_parts parts;
    // Room for the worst case, every item a run of its own: only the pages
    // the runs fill are ever touched.
    parts.runs.reserve(expected > 0 ? (size_t)expected : 0);
    if (vertices)
        parts.orders.reserve(expected > 0 ? (size_t)expected : 0);
    auto take = [&](object_t *obj) {
        const size_t at = parts.runs.size();
        size_t count = 0;
        list_lookahead lookahead(obj->*list);
        for (listitem *p = obj->*list; p; p = p->next, lookahead.step()) {
            Item *item = static_cast<Item *>(p->data);
            if (item->flags & Flag) {
                if (parts.runs.size() == at || !parts.runs.back().extend(item->serial))
                    parts.runs.push_back({item->serial, item->serial});
                count++;
                if constexpr (vertices)
                    parts.orders.push_back(item->selection_order);
                if (clear)
                    item->flags &= ~Flag;
            }
        }
        if (count) {
            parts.objects.push_back(obj);
            parts.begin.push_back(at);
            parts.counts.push_back(count);
        }
        if (clear)
            clear(obj, true);
    };
    if (world)
        each_object(world, take);
    parts.begin.push_back(parts.runs.size());
    return parts;
}

// The number each selected vertex gets back on restore: its place when the
// vertices, listed last first, are sorted stably by pick number; as a
// 16-bit number, like every pick number.
std::vector<uint16_t> restored_pick_numbers(const selected_parts &parts)
{
    const size_t n = parts.orders.size();
    std::vector<uint32_t> next(65536 + 1, 0);
    for (uint16_t order : parts.orders)
        next[order + 1]++;
    for (size_t i = 1; i < next.size(); i++)
        next[i] += next[i - 1];
    std::vector<uint16_t> numbers(n);
    for (size_t i = n; i-- > 0;)
        numbers[i] = uint16_t(next[parts.orders[i]]++);
    return numbers;
}

// How the walk met the runs of one object: all ascending, each past the one
// before (1), all descending, each below the one before (-1), or neither (0).
// A run of one serial goes either way.
int runs_order(const walk_run *runs, size_t n)
{
    bool up = true, down = true;
    for (size_t i = 0; i < n && (up || down); i++) {
        up = up && runs[i].from <= runs[i].to && (i == 0 || runs[i].low() > runs[i - 1].high());
        down = down && runs[i].from >= runs[i].to && (i == 0 || runs[i].high() < runs[i - 1].low());
    }
    return up ? 1 : down ? -1 : 0;
}

// numbers: the restored pick numbers of vertices (restored_pick_numbers),
// empty for surfaces; put in ascending order of serial with them.
void put_parts(std::vector<uint8_t> &code, const selected_parts &parts, std::vector<uint16_t> numbers)
{
    const bool vertices = !numbers.empty();
    size_t item_at = 0;
    for (size_t o = 0; o < parts.objects.size(); o++) {
        const walk_run *runs = parts.runs.data() + parts.begin[o];
        const size_t num_runs = parts.begin[o + 1] - parts.begin[o], n = parts.counts[o];
        uint16_t *object_numbers = vertices ? numbers.data() + item_at : nullptr;
        item_at += n;
        put_number(code, (uint64_t)parts.objects[o]->serial);
        put_number(code, n);
        // A run the walk met takes in every serial next to it, so runs met
        // in order are already the set's runs.
        const int order = runs_order(runs, num_runs);
        if (order != 0) {
            if (order < 0 && object_numbers)
                std::reverse(object_numbers, object_numbers + n);
            put_serial_runs(code, num_runs, [&](size_t i) {
                const walk_run &r = runs[order > 0 ? i : num_runs - 1 - i];
                return id_run{r.low(), r.high() - r.low() + 1};
            });
        } else {
            std::vector<uint64_t> serials;
            serials.reserve(n);
            for (size_t i = 0; i < num_runs; i++)
                for (uint64_t s = runs[i].from;; s = runs[i].from <= runs[i].to ? s + 1 : s - 1) {
                    serials.push_back(s);
                    if (s == runs[i].to)
                        break;
                }
            sort_serials(serials.data(), n, object_numbers);
            put_serial_set(code, serials.data(), n);
        }
        if (vertices)
            put_pick_numbers(code, object_numbers, n);
    }
}

// Selects the listed objects with the selector of the mode.
void restore_objects(code_reader &in, int mode)
{
    if (in.done())
        return;
    serial_set set;
    set.read(in);
    listitem *objects = nullptr, *tail = nullptr;
    set.each([&](uint64_t serial) {
        if (object_t *obj = serial <= INT32_MAX ? object_from_id((int)serial) : nullptr)
            tail = list_add_item_fast(&objects, tail, obj);
    });
    if (mode == SELECT_MODE_GROUP)
        selection_select_toplevel_objects(objects);
    else
        selection_select_objects(objects);
    list_free(&objects);
}

void restore_parts(code_reader &in, bool vertices)
{
    serial_set set;
    pick_numbers numbers;
    while (!in.done()) {
        uint64_t id = in.number();
        in.number();  // the count, for readers of the code; the set holds it too
        set.read(in);
        if (vertices)
            numbers.read(in);
        object_t *obj = id <= INT32_MAX ? object_from_id((int)id) : nullptr;
        if (!obj)
            continue;
        if (vertices) {
            list_lookahead lookahead(obj->vertices);
            for (listitem *p = obj->vertices; p; p = p->next, lookahead.step()) {
                vertex_t *v = static_cast<vertex_t *>(p->data);
                int64_t rank = set.rank_of(v->serial);
                if (rank < 0 || (v->flags & VERTEX_SELECTED))
                    continue;
                v->flags |= VERTEX_SELECTED;
                v->selection_order = numbers.at((uint64_t)rank);
                currentselection->num_vertices++;
            }
        } else {
            list_lookahead lookahead(obj->surfaces);
            for (listitem *p = obj->surfaces; p; p = p->next, lookahead.step()) {
                surface_t *s = static_cast<surface_t *>(p->data);
                if (set.rank_of(s->serial) < 0 || (s->flags & SURF_SELECTED))
                    continue;
                s->flags |= SURF_SELECTED;
                currentselection->num_surfaces++;
            }
        }
    }
}

// One object's selected surfaces, read from the code.
struct named_surfaces {
    object_t *obj;
    serial_set set;
    bool in_world = false;
};

// restore_parts for surfaces, with the clearing before it: see
// selection_items::restore_clearing. Answers false where the code names an
// object twice, having changed nothing.
bool restore_surfaces_clearing(code_reader in, clear_fn clear, const std::function<void()> &cleared, point3_t *max,
                               point3_t *min, bool *box_exact)
{
    std::vector<named_surfaces> named;
    std::unordered_map<object_t *, size_t> place;
    while (!in.done()) {
        uint64_t id = in.number();
        in.number();
        serial_set set;
        set.read(in);
        object_t *obj = id <= INT32_MAX ? object_from_id((int)id) : nullptr;
        if (!obj)
            continue;
        if (!place.emplace(obj, named.size()).second)
            return false;
        named.push_back({obj, std::move(set)});
    }
    // The box is the walk's own where the world's walk meets the named
    // objects in the code's order: of equal corners the first met is kept,
    // and only for a zero can that show.
    bool in_order = true;
    size_t last_met = 0;
    bool met_any = false;
    auto clear_rest = [&](object_t *obj) {
        auto found = place.find(obj);
        if (found != place.end()) {
            named[found->second].in_world = true;
            in_order = in_order && (!met_any || found->second > last_met);
            last_met = found->second;
            met_any = true;
        }
        clear(obj, found != place.end());
    };
    if (world)
        each_object(world, clear_rest);
    cleared();
    for (const named_surfaces &n : named) {
        const bool boxed = max && n.in_world;
        point3_t hi, lo;
        if (boxed) {
            hi = *max;
            lo = *min;
        }
        list_lookahead lookahead(n.obj->surfaces);
        for (listitem *p = n.obj->surfaces; p; p = p->next, lookahead.step()) {
            surface_t *s = static_cast<surface_t *>(p->data);
            if (n.set.rank_of(s->serial) < 0) {
                s->flags &= ~SURF_SELECTED;
                continue;
            }
            s->flags |= SURF_SELECTED;
            currentselection->num_surfaces++;
            if (boxed)
                bound_add_corners(s, &hi, &lo);
        }
        if (boxed) {
            *max = hi;
            *min = lo;
        }
    }
    if (box_exact)
        *box_exact = in_order;
    return true;
}

}  // namespace

bool selection_items::restore_clearing(clear_fn clear, const std::function<void()> &cleared, point3_t *max,
                                       point3_t *min) const
{
    bool exact = false;
    if (mode == SELECT_MODE_SURFACE && restore_surfaces_clearing(code_reader{code.data(), code.data() + code.size()},
                                                                 clear, cleared, max, min, &exact))
        return max && exact;
    if (world) {
        auto clear_all = [clear](object_t *obj) { clear(obj, false); };
        each_object(world, clear_all);
    }
    cleared();
    restore();
    return false;
}

selection_items *selection_items::take(int mode) { return take_clearing(mode, nullptr); }

selection_items *selection_items::take_clearing(int mode, clear_fn clear)
{
    selection_items *items = new selection_items;
    items->mode = mode;
    std::vector<uint8_t> &code = items->code;
    switch (mode) {
    case SELECT_MODE_GROUP: {
        std::vector<uint64_t> serials;
        for (listitem *k = world ? world->kids : nullptr; k; k = k->next)
            if (static_cast<object_t *>(k->data)->flags & OBJECT_SELECTED)
                serials.push_back((uint64_t)static_cast<object_t *>(k->data)->serial);
        put_object_serials(code, serials);
        break;
    }
    case SELECT_MODE_OBJECT: {
        std::vector<uint64_t> serials;
        auto take_selected = [&](object_t *obj) {
            if (obj->flags & OBJECT_SELECTED)
                serials.push_back((uint64_t)obj->serial);
        };
        if (world)
            each_object(world, take_selected);
        put_object_serials(code, serials);
        break;
    }
    case SELECT_MODE_SURFACE: {
        selected_parts parts =
            collect<surface_t, SURF_SELECTED>(&object_t::surfaces, currentselection->num_surfaces, clear);
        put_parts(code, parts, {});
        clear = nullptr;  // done during the walk
        break;
    }
    case SELECT_MODE_VERTEX: {
        // The pick numbers go with the clearing: they are read first, in a
        // walk of the selected vertices only.
        selected_parts parts = collect<vertex_t, VERTEX_SELECTED>(&object_t::vertices, currentselection->num_vertices);
        std::vector<uint16_t> numbers = restored_pick_numbers(parts);
        put_parts(code, parts, std::move(numbers));
        break;
    }
    default:
        delete items;
        items = nullptr;
        break;
    }
    if (clear && world) {
        auto clear_all = [clear](object_t *obj) { clear(obj, false); };
        each_object(world, clear_all);
    }
    if (items)
        code.shrink_to_fit();
    return items;
}

void selection_items::restore() const
{
    code_reader in{code.data(), code.data() + code.size()};
    switch (mode) {
    case SELECT_MODE_GROUP:
    case SELECT_MODE_OBJECT:
        restore_objects(in, mode);
        break;
    case SELECT_MODE_SURFACE:
        restore_parts(in, false);
        break;
    case SELECT_MODE_VERTEX:
        restore_parts(in, true);
        break;
    default:
        break;
    }
}

size_t selection_items::count() const
{
    code_reader in{code.data(), code.data() + code.size()};
    serial_set set;
    pick_numbers numbers;
    if (mode == SELECT_MODE_GROUP || mode == SELECT_MODE_OBJECT) {
        if (in.done())
            return 0;
        set.read(in);
        return (size_t)set.count();
    }
    size_t n = 0;
    while (!in.done()) {
        in.number();
        n += (size_t)in.number();
        set.read(in);
        if (mode == SELECT_MODE_VERTEX)
            numbers.read(in);
    }
    return n;
}
