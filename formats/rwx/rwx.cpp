// The RWX reader: a subset of the RenderWare script. Each clump's vertices,
// triangles and quadrilaterals make one object; a clump opened inside
// another becomes its child. Every other statement is ignored.
#include "formats/rwx/rwx.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "formats/binary_reader.h"
#include "formats/text_input.h"

namespace {

// Deeper than any script made by hand; the clumps of a file nesting further
// are not opened, so the tree stays within what the rest of the program walks.
const size_t MAX_CLUMP_DEPTH = 1000;
// Faulty statements are named one by one up to this many, then counted.
const int MESSAGES_NAMED = 10;
// A statement is a word and a few numbers: no line of a script comes near
// this, and a file with a longer one is not a script.
const size_t LINE_MAX = 1 << 20;

struct clump {
    object_t *obj;
    std::vector<vertex_t *> vertices;  // in file order, for the 1-based indices
    listitem *vertex_tail = nullptr;
    listitem *surface_tail = nullptr;
    listitem *kid_tail = nullptr;
};

struct rwx_reader {
    std::vector<clump> open;  // innermost last
    int faulty = 0;
    std::string first_fault;  // for the user: where the first one was and what it was

    void complain(long line, const char *what)
    {
        if (++faulty <= MESSAGES_NAMED)
            printf("RWX import: line %ld: %s - statement skipped\n", line, what);
        if (first_fault.empty())
            first_fault = "line " + std::to_string(line) + ": " + what;
    }

    void add_vertex(const char *rest, long line)
    {
        point3_t p;
        const char *at = rest;
        if (!text_lead_float(at, &p.x, &at) || !text_lead_float(at, &p.y, &at) ||
            !text_lead_float(at, &p.z, &at)) {
            complain(line, "a Vertex without three numbers");
            return;
        }
        clump &c = open.back();
        if (!import_budget_take(import_counts{0, 1, 0, 0}) || !import_budget_take_bytes(sizeof(vertex_t *)))
            return;
        c.vertices.push_back(object_add_new_vertex_tail(c.obj, &p, &c.vertex_tail));
    }

    void add_polygon(const char *rest, int corners, long line)
    {
        clump &c = open.back();
        vertex_t *v[4];
        const char *at = rest;
        for (int i = 0; i < corners; i++) {
            int index = 0;
            if (!text_lead_int(at, &index, &at)) {
                complain(line, "a polygon without its vertex numbers");
                return;
            }
            if (index < 1 || (size_t)index > c.vertices.size()) {
                complain(line, "a polygon naming a vertex its clump does not have");
                return;
            }
            v[i] = c.vertices[(size_t)index - 1];
        }
        for (int i = 0; i < corners; i++)
            for (int j = i + 1; j < corners; j++)
                if (v[i] == v[j]) {
                    complain(line, "a polygon using one vertex twice");
                    return;
                }
        if (!import_budget_take(import_counts{0, 0, 1, corners}))
            return;
        surface_t *s = new_surface();
        for (int i = 0; i < corners; i++)
            surface_add_vertex(s, v[i], 0.0f, 0.0f);
        object_add_surface_tail(c.obj, s, &c.surface_tail);
    }
};

}  // namespace

object_t *zv_import_rwx(char *file)
{
    text_input in;
    if (!in.open(file)) {
        report_import_failure("RWX", file, in.error());
        return nullptr;
    }
    import_budget_scope budget(file);
    in.set_line_limit(LINE_MAX);
    object_t *group = new_object(OBJECT_GROUP);
    listitem *group_tail = nullptr;
    rwx_reader r;
    std::string line;
    long number = 0;
    size_t too_deep = 0;  // ClumpBegins not opened for depth, still to be matched
    while (!import_budget_refused() && in.read_line(line)) {
        number++;
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        size_t end = line.find_first_of(" \t", first);
        std::string word = line.substr(first, end == std::string::npos ? std::string::npos : end - first);
        const char *rest = line.c_str() + (end == std::string::npos ? line.size() : end);
        if (word == "ClumpBegin") {
            if (r.open.size() >= MAX_CLUMP_DEPTH) {
                too_deep++;
                r.complain(number, "a clump nested too deep");
                continue;
            }
            if (!import_budget_take(import_counts{1, 0, 0, 0}))
                break;
            clump c;
            c.obj = new_object(OBJECT_POLY);
            r.open.push_back(c);
        } else if (word == "ClumpEnd") {
            if (too_deep) {
                too_deep--;
                continue;
            }
            if (r.open.empty())
                continue;
            object_t *done = r.open.back().obj;
            r.open.pop_back();
            if (r.open.empty())
                object_add_child_tail(group, done, &group_tail);
            else
                object_add_child_tail(r.open.back().obj, done, &r.open.back().kid_tail);
        } else if (r.open.empty() || too_deep) {
            continue;
        } else if (word == "Vertex") {
            r.add_vertex(rest, number);
        } else if (word == "Triangle") {
            r.add_polygon(rest, 3, number);
        } else if (word == "Quad") {
            r.add_polygon(rest, 4, number);
        }
    }
    // A file read in part is not loaded: past the budget (which has told
    // the user), with a line no script has, or when its reading failed.
    if (import_budget_refused() || in.line_refused() || in.failed()) {
        for (clump &c : r.open)
            object_free(c.obj);
        object_free(group);
        report_import_failure("RWX", file,
                              in.line_refused() ? in.line_refusal()
                              : in.failed()     ? "the file could not be read to its end"
                                                : "it asks for more than an import may use");
        return nullptr;
    }
    if (r.faulty > MESSAGES_NAMED)
        printf("RWX import: %d statements skipped in all\n", r.faulty);
    if (r.faulty)
        import_note("RWX: " + std::to_string(r.faulty) + " statements could not be used - left out (the first at " +
                    r.first_fault + ")");
    // Clumps the file never closed are not part of the model: a file cut
    // short loses its last ones, which the user hears of.
    if (!r.open.empty()) {
        printf("RWX import: %d clumps are never closed - left out\n", (int)r.open.size());
        import_note("RWX: " + std::to_string(r.open.size()) +
                    " clumps are never closed (the file may be cut short) - left out");
    }
    for (clump &c : r.open)
        object_free(c.obj);
    object_calc_normals(group);
    return group;
}
