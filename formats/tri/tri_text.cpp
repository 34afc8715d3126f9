// The text triangle format: nine coordinates and an optional colour per line.
// The file is checked whole before anything is built, so a bad line adds
// nothing to the model or the palette.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/atomic_file.h"
#include "core/geometry.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/vertex_map.h"
#include "formats/binary_reader.h"
#include "formats/tri/tri.h"

namespace {

struct tri_line {
    point3_t corner[3];
    bool has_colour;
    int colour;
};

const char FORMAT_HELP[] =
    "Error whilst loading triangle file.\nformat of triangle file is:\neach line contains 9 floating point "
    "numbers and one hex value e.g.:\n0.0 0.0 0.0  1.0 0.0 0.0  1.0 1.0 0.0  0xffffff\nrepresents 3 vertices "
    "of a triangle.  hex value if 0xRRGGBB col - in this case white\nduplicate vertices are aggregated when "
    "loaded.\n";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// One line, whole: nine numbers and an optional colour, nothing else.
bool parse_line(const char *p, const char *end, tri_line *out)
{
    std::string text(p, end);  // strtof needs a terminated string
    const char *s = text.c_str();
    float v[9];
    for (float &f : v) {
        char *next;
        errno = 0;
        f = strtof(s, &next);
        if (next == s)
            return false;
        s = next;
        if (*s && !is_blank(*s))
            return false;
    }
    while (is_blank(*s))
        s++;
    out->has_colour = false;
    if (*s) {
        char *next;
        unsigned long colour = strtoul(s, &next, 16);
        if (next == s || *s == '-' || *s == '+')
            return false;
        s = next;
        while (is_blank(*s))
            s++;
        if (*s)
            return false;
        out->has_colour = true;
        out->colour = (int)(colour & 0xFFFFFF);
    }
    for (int i = 0; i < 3; i++)
        out->corner[i] = point3_t{v[3 * i], v[3 * i + 1], v[3 * i + 2]};
    return true;
}

// A line is nine numbers and a colour: the first line of a file that is one
// ends within this many bytes.
const size_t HEADER_BYTES = 1 << 16;

std::string line_problem(int line_no)
{
    return "line " + std::to_string(line_no + 1) + " is not nine numbers and a 0xRRGGBB colour";
}

// The first line with anything on it must be a triangle: a file whose first
// line is not is refused after its first bytes, whatever its size.
header_verdict check_first_line(binary_reader &head, uint64_t file_size)
{
    header_verdict v;
    const char *p = reinterpret_cast<const char *>(head.data());
    const char *end = p + head.size();
    for (int line_no = 0; p < end; line_no++) {
        const char *eol = static_cast<const char *>(memchr(p, '\n', (size_t)(end - p)));
        if (!eol && (uint64_t)head.size() < file_size) {
            // The line goes on past what was read: blanks so far may lead to
            // a triangle, anything else is already too long for one.
            const char *q = p;
            while (q < end && is_blank(*q))
                q++;
            if (q < end)
                v.refusal = line_problem(line_no);
            return v;
        }
        if (!eol)
            eol = end;
        const char *q = p;
        while (q < eol && is_blank(*q))
            q++;
        tri_line t;
        if (q < eol) {
            if (!parse_line(q, eol, &t))
                v.refusal = line_problem(line_no);
            return v;
        }
        p = eol + 1;
    }
    return v;
}

}  // namespace

object_t *zv_import_tri(char *file)
{
    import_budget_scope budget(file);
    binary_reader in;
    if (!in.open(file, HEADER_BYTES, check_first_line)) {
        if (in.header_refused())
            fputs(FORMAT_HELP, stderr);
        else
            printf("can't open file for reading\n");
        report_import_failure("TRI", file, in.error());
        return nullptr;
    }
    display_message("Loading TRI file...");
    std::vector<tri_line> lines;
    const char *text = reinterpret_cast<const char *>(in.data());
    const char *end = text + in.size();
    // Every line may be a triangle of three fresh vertices, a surface and
    // three corners, with the line kept until the file is read and its
    // corners in the map that shares them: taken from the budget first.
    long long most = 0;
    for (const char *p = text; p < end;) {
        const char *eol = static_cast<const char *>(memchr(p, '\n', (size_t)(end - p)));
        if (!eol)
            eol = end;
        if (std::find_if(p, eol, [](char c) { return !is_blank(c); }) != eol)
            most++;
        p = eol + 1;
    }
    if (!import_budget_take_bytes(most * ((long long)sizeof(tri_line) + 3 * IMPORT_MAP_ENTRY_BYTES)) ||
        !import_budget_take(import_counts{1, 3 * most, most, 3 * most})) {
        report_import_failure("TRI", file, "it asks for more than an import may use");
        return nullptr;
    }
    int line_no = 0;
    for (const char *p = text; p < end; line_no++) {
        const char *eol = static_cast<const char *>(memchr(p, '\n', (size_t)(end - p)));
        if (!eol)
            eol = end;
        const char *q = p;
        while (q < eol && (is_blank(*q)))
            q++;
        if (q < eol) {
            tri_line t;
            if (!parse_line(q, eol, &t)) {
                fputs(FORMAT_HELP, stderr);
                report_import_failure("TRI", file, line_problem(line_no));
                return nullptr;
            }
            lines.push_back(t);
        }
        p = eol + 1;
    }
    if (lines.empty()) {
        fputs(FORMAT_HELP, stderr);
        report_import_failure("TRI", file, "the file holds no triangles");
        return nullptr;
    }
    std::vector<int> colours;
    for (const tri_line &t : lines)
        if (t.has_colour)
            colours.push_back(t.colour);
    if (!palette_take_new_colours(colours)) {
        report_import_failure("TRI", file, "it asks for more than an import may use");
        return nullptr;
    }
    object_t *obj = new_object(OBJECT_POLY);
    vertex_map map;
    listitem *tail = nullptr;
    for (const tri_line &t : lines) {
        surface_t *s = new_surface();
        for (const point3_t &c : t.corner) {
            vertex_t *v = map.find(c);
            if (!v) {
                v = object_add_new_vertex_tail(obj, &c, &tail);
                map.add_tail(v);
            }
            surface_add_vertex(s, v, 0, 0);
        }
        if (t.has_colour)
            surface_set_rgb_long(s, t.colour);
        object_add_surface_head(obj, s);
    }
    display_message("Calculating normals...");
    object_calc_normals_force(obj);
    display_message("done.");
    return obj;
}

// ---- writing ----

namespace {

int surface_colour(const surface_t *s) { return s->material < num_palette ? index_to_rgb(s->material) : 0xFFFFFF; }

// Nine significant digits give every float back exactly when read.
bool write_triangle(atomic_file &out, const surface_t *t, int colour)
{
    const vertex_t *v[3] = {surface_get_vertex(t, 0), surface_get_vertex(t, 1), surface_get_vertex(t, 2)};
    return out.printf("%.9g %.9g %.9g  %.9g %.9g %.9g  %.9g %.9g %.9g  0x%X\n", v[0]->x, v[0]->y, v[0]->z,
                      v[1]->x, v[1]->y, v[1]->z, v[2]->x, v[2]->y, v[2]->z, (unsigned)colour);
}

}  // namespace

bool write_tri_object(atomic_file &out, object_t *obj)
{
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        if (s->numvert < 3) {
            printf("ignoring surface with %d vertices\n", s->numvert);
        } else if (s->numvert == 3) {
            if (!write_triangle(out, s, surface_colour(s)))
                return false;
        } else {
            listitem *tris = surface_get_triangulations(s);
            for (listitem *q = tris; q; q = q->next)
                if (!write_triangle(out, static_cast<surface_t *>(q->data), surface_colour(s)))
                    break;
            if (tris)
                printf("poly with %d vertices triangulated\n", s->numvert);
            else
                printf("triangulation of poly with %d vertices failed\n", s->numvert);
            zv_surfacelist_free(&tris);
            if (!out.ok())
                return false;
        }
    }
    for (listitem *p = obj->kids; p; p = p->next)
        if (!write_tri_object(out, static_cast<object_t *>(p->data)))
            return false;
    return true;
}

int write_tri(char *file, object_t *root)
{
    atomic_file out;
    if (!out.open(file)) {
        message_dialog("File error: can't open file '%s' writing - %s\n", file ? file : "", out.error());
        return 0;
    }
    bool ok = true;
    for (listitem *p = root ? root->kids : nullptr; p && ok; p = p->next)
        ok = write_tri_object(out, static_cast<object_t *>(p->data));
    if (!ok || !out.commit()) {
        message_dialog("TRI export: '%s' could not be written (%s)", file, out.error());
        return 0;
    }
    printf("written file %s\n", file);
    return 1;
}
