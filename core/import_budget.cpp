// The import budget: the machine's free memory read once per import, and
// the takes of the readers counted against half of it.
#include "core/import_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/hooks.h"
#include "core/memory.h"
#include "core/types.h"

namespace {

// What a record costs: its block, and the list cell that holds it. An
// object also carries its name.
long long record_bytes(size_t size)
{
    return memory_block_bytes((long long)size) + memory_block_bytes(sizeof(listitem));
}
const long long NAME = 32;

// A material beyond its record and name: its slots in the palette's array
// (which doubles) and lookup maps, and the strip's button for it, which Tk
// makes of a widget, a canvas item and the colour's own GCs and border:
// about 5 kB measured in the running program.
const long long MATERIAL_SHOWN = 256 + (5 << 10);

// Counts and bytes are held here: far past any machine, far below overflow
// when multiplied by a record's size.
const long long CEILING = 1LL << 50;

// Without a readable figure the machine is taken to have this much.
const long long FALLBACK_AVAILABLE = 1LL << 30;

long long capped(long long n) { return n <= 0 ? 0 : n < CEILING ? n : CEILING; }

long long capped_sum(long long a, long long b) { return capped(capped(a) + capped(b)); }

struct budget_state {
    int depth = 0;  // open scopes
    std::string file;
    std::string action;  // titles the refusal
    long long limit = 0;
    long long spent = 0;
    import_counts taken;
    long long materials_appended = 0;  // of taken.materials
    long long scratch = 0;  // bytes of the readers' working memory taken
    bool refused = false;
    std::string refusal;  // its message
};

budget_state state;
long long fixed_limit = 0;

long long page_size()
{
    long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? p : 4096;
}

// The first number after `key` in text of "key: number" lines, or -1.
long long field_of(const std::string &text, const std::string &key)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        long long value = -1;
        if (sscanf(line.c_str() + key.size() + 1, "%lld", &value) == 1 && value >= 0)
            return value;
    }
    return -1;
}

std::string read_text(const char *path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pages the process holds: its whole address space and its data segment.
void process_pages(long long *size, long long *data)
{
    *size = *data = -1;
    std::istringstream in(read_text("/proc/self/statm"));
    long long resident, shared, text, lib;
    in >> *size >> resident >> shared >> text >> lib >> *data;
    if (!in) {
        *size = *data = -1;
    }
}

// What is left under a resource limit, or -1 when it has none.
long long left_under(int resource, long long used_pages)
{
    struct rlimit r;
    if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY || used_pages < 0)
        return -1;
    long long left = (long long)r.rlim_cur - used_pages * page_size();
    return left > 0 ? left : 0;
}

// What is left under a control group's limit, from the files that hold the
// limit and the use; -1 without a limit.
long long left_in_group(const std::string &limit_file, const std::string &usage_file)
{
    long long limit = -1, used = -1;
    std::istringstream(read_text(limit_file.c_str())) >> limit;  // "max" reads as no number
    std::istringstream(read_text(usage_file.c_str())) >> used;
    if (limit <= 0 || limit >= CEILING || used < 0)
        return -1;
    return limit > used ? limit - used : 0;
}

// What the process's control group may still take (version 2, else the
// memory controller of version 1), or -1.
long long group_left()
{
    std::istringstream lines(read_text("/proc/self/cgroup"));
    std::string line;
    while (std::getline(lines, line)) {
        size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        std::string path = line.substr(second + 1);
        if (controllers == ",,")
            return left_in_group("/sys/fs/cgroup" + path + "/memory.max", "/sys/fs/cgroup" + path + "/memory.current");
        if (controllers.find(",memory,") != std::string::npos)
            return left_in_group("/sys/fs/cgroup/memory" + path + "/memory.limit_in_bytes",
                                 "/sys/fs/cgroup/memory" + path + "/memory.usage_in_bytes");
    }
    return -1;
}

long long machine_limit()
{
    long long size, data;
    process_pages(&size, &data);
    long long available = import_budget_available(read_text("/proc/meminfo"), left_under(RLIMIT_AS, size),
                                                  left_under(RLIMIT_DATA, data), group_left());
    return available / 2;
}

// A size in `unit` bytes with `decimals` places, rounded to the nearest;
// written without the locale's decimal point.
std::string size_in(long long bytes, long long unit, int decimals, const char *name)
{
    long long scale = 1;
    for (int i = 0; i < decimals; i++)
        scale *= 10;
    // Far below overflow: sizes are capped at 2^50 and scale is at most 100.
    long long n = (bytes * scale + unit / 2) / unit;
    std::string text = std::to_string(n / scale);
    if (decimals > 0) {
        std::string fraction = std::to_string(n % scale);
        text += "." + std::string(decimals - fraction.size(), '0') + fraction;
    }
    return text + " " + name;
}

// Two sizes for one sentence that says the first is more than the second:
// both in the unit the second reads best in, with as many places as it
// takes for them to read apart (in bytes at the last).
void sizes_apart(long long more, long long less, std::string *more_text, std::string *less_text)
{
    struct unit {
        long long bytes;
        const char *name;
    } units[] = {{1 << 20, "MB"}, {1 << 10, "kB"}};
    for (const unit &u : units) {
        if (less < u.bytes)
            continue;
        for (int decimals = 0; decimals <= 2; decimals++) {
            *more_text = size_in(more, u.bytes, decimals, u.name);
            *less_text = size_in(less, u.bytes, decimals, u.name);
            if (*more_text != *less_text)
                return;
        }
    }
    *more_text = std::to_string(more) + " bytes";
    *less_text = std::to_string(less) + " bytes";
}

// Working memory, said on its own: kB below a megabyte, MB above, rounded up.
std::string size_text(long long bytes)
{
    if (bytes < (1 << 20))
        return std::to_string((bytes + 1023) >> 10) + " kB";
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

std::string counts_text(const import_counts &c, long long scratch)
{
    struct part {
        long long n;
        const char *what;
    } parts[] = {{c.objects, "objects"},
                 {c.vertices, "vertices"},
                 {c.surfaces, "surfaces"},
                 {c.corners, "corners"},
                 {c.materials, "materials"}};
    std::vector<std::string> named;
    for (const part &p : parts)
        if (p.n > 0)
            named.push_back(std::to_string(p.n) + " " + p.what);
    if (scratch > 0)
        named.push_back(size_text(scratch) + " of working memory");
    std::string text;
    for (size_t i = 0; i < named.size(); i++)
        text += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
    return text;
}

// The size asked for, more than the limit, comes between `before` and
// `after`.
void refuse(const std::string &before, long long asked, const std::string &after)
{
    state.refused = true;
    std::string asked_text, limit_text;
    sizes_apart(asked, state.limit, &asked_text, &limit_text);
    std::string name = state.file.empty() ? "the file" : "'" + state.file + "'";
    std::string text = state.action + ": " + name + " was not loaded - " + before + asked_text + after +
                       ", more than the " + limit_text + " an import may use" +
                       (fixed_limit > 0 ? "" : " here (half the memory free when it started)") +
                       ". The model is as it was.";
    state.refusal = text;
    printf("%s\n", text.c_str());
    message_dialog("%s", text.c_str());
}

bool take(long long bytes, const import_counts &counts, long long scratch)
{
    if (state.depth == 0)
        return true;
    if (state.refused)
        return false;
    import_counts asked = import_counts_add(state.taken, counts);
    long long asked_scratch = capped_sum(state.scratch, scratch);
    if (bytes > state.limit - state.spent) {
        refuse("when it was stopped it had asked for " + counts_text(asked, asked_scratch) + " (about ",
               capped_sum(state.spent, bytes), ")");
        return false;
    }
    state.spent += bytes;
    state.taken = asked;
    state.scratch = asked_scratch;
    return true;
}

}  // namespace

import_counts import_counts_add(const import_counts &a, const import_counts &b)
{
    import_counts s;
    s.objects = capped_sum(a.objects, b.objects);
    s.vertices = capped_sum(a.vertices, b.vertices);
    s.surfaces = capped_sum(a.surfaces, b.surfaces);
    s.corners = capped_sum(a.corners, b.corners);
    s.materials = capped_sum(a.materials, b.materials);
    return s;
}

long long import_counts_bytes(const import_counts &c)
{
    auto cost = [](long long n, long long size) { return capped(n) * size; };
    long long sum = 0;
    for (long long p : {cost(c.objects, record_bytes(sizeof(object_t)) + NAME),
                        cost(c.vertices, record_bytes(sizeof(vertex_t))),
                        cost(c.surfaces, record_bytes(sizeof(surface_t))),
                        cost(c.corners, record_bytes(sizeof(svertex_t))),
                        cost(c.materials, memory_block_bytes(sizeof(material_t)) + NAME + MATERIAL_SHOWN)})
        sum = capped_sum(sum, p);
    return sum;
}

import_counts import_counts_of(const object_t *obj)
{
    long long corners = 0;
    for (listitem *p = obj->surfaces; p; p = p->next)
        corners += static_cast<surface_t *>(p->data)->numvert;
    return import_counts{1, obj->numvert, obj->numsurf, corners};
}

import_budget_scope::import_budget_scope(const char *file, const char *action) : outermost(state.depth == 0)
{
    if (outermost) {
        state = budget_state();
        state.file = file ? file : "";
        state.action = action ? action : "Import";
        state.limit = import_budget_limit();
    }
    state.depth++;
}

import_budget_scope::~import_budget_scope()
{
    state.depth--;
    if (outermost)
        state = budget_state();
}

bool import_budget_take(const import_counts &counts) { return take(import_counts_bytes(counts), counts, 0); }

bool import_budget_take_bytes(long long bytes) { return take(bytes > 0 ? bytes : 0, import_counts(), bytes); }

bool import_budget_take_appended_material()
{
    if (state.depth == 0)
        return true;
    if (state.refused)
        return false;
    if (state.materials_appended >= state.taken.materials) {
        import_counts one;
        one.materials = 1;
        if (!import_budget_take(one))
            return false;
    }
    state.materials_appended++;
    return true;
}

bool import_budget_file_fits(long long file_size)
{
    if (state.depth == 0 || state.refused)
        return state.depth == 0;
    if (file_size <= state.limit)
        return true;
    refuse("the file is ", file_size, "");
    return false;
}

bool import_budget_refused() { return state.depth > 0 && state.refused; }

std::string import_budget_refusal() { return import_budget_refused() ? state.refusal : std::string(); }

long long import_budget_left() { return state.depth > 0 ? state.limit - state.spent : 0; }

long long import_budget_limit() { return fixed_limit > 0 ? fixed_limit : machine_limit(); }

void import_budget_set_limit(long long bytes) { fixed_limit = bytes > 0 ? bytes : 0; }

long long import_budget_available(const std::string &meminfo, long long address_space_left, long long data_left,
                                  long long group_left)
{
    long long kb = field_of(meminfo, "MemAvailable");
    long long available = kb >= 0 && kb < CEILING / 1024 ? kb * 1024 : FALLBACK_AVAILABLE;
    for (long long left : {address_space_left, data_left, group_left})
        if (left >= 0 && left < available)
            available = left;
    return available;
}
