// The vector reader. A file holds polylines: a point count, then that many
// pairs a b (the point (a, 0, b)), separated by any white space and free to
// run over several lines; lines starting with '#' are comments.
#include "formats/vector/vector.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "formats/binary_reader.h"
#include "formats/text_input.h"

namespace {

// Polylines longer than a surface holds are split.
const size_t MAX_LINE_CORNERS = SURFACE_MAX_CORNERS;

// No number is longer: a file with a longer word is not a vector file, and
// is refused after that many bytes, however long the word goes on.
const size_t WORD_MAX = 1 << 16;

// The words of the file in order, comment lines and empty lines left out,
// read a byte at a time: only the word is held, never a whole line.
class word_stream {
public:
    explicit word_stream(text_input &in) : in(in) {}

    // False at the end of the file, or at a word longer than WORD_MAX
    // (too_long() then says so).
    bool next(std::string &word)
    {
        word.clear();
        for (;;) {
            int c = in.get();
            if (c < 0)
                return !word.empty();
            if (c == '\n' || c == '\r') {
                if (c == '\r' && in.peek() == '\n')
                    in.get();
                ends++;
                leading = true;
                if (!word.empty())
                    return true;
                continue;
            }
            if (leading && (c == ' ' || c == '\t'))
                continue;
            if (leading && c == '#') {
                // A comment line: up to its end, which the loop then counts.
                while ((c = in.peek()) >= 0 && c != '\n' && c != '\r')
                    in.get();
                leading = false;
                continue;
            }
            leading = false;
            if (isspace(c)) {
                if (!word.empty())
                    return true;
                continue;
            }
            if (word.empty())
                number = ends + 1;
            if (word.size() >= WORD_MAX) {
                too_long_ = true;
                return false;
            }
            word += (char)c;
        }
    }

    // The line the last word came from, counted from 1.
    long line_number() const { return number; }
    bool too_long() const { return too_long_; }

    // Bytes of the file not handed out yet.
    long long left() const { return in.left(); }

private:
    text_input &in;
    long ends = 0;     // line ends passed
    long number = 0;   // the line of the last word
    bool leading = true;  // nothing but blanks yet on this line
    bool too_long_ = false;
};

const char *const FORMAT = "Vector";

// Nothing of a file that is not read to its end is kept; the user is told
// why, with the line.
object_t *refuse(object_t *obj, const char *file, const char *printed, const std::string &why, long line)
{
    printf("%s", printed);
    object_free(obj);
    report_import_failure(FORMAT, file, why + " (line " + std::to_string(line) + ")");
    return nullptr;
}

// The polyline's points as open lines of obj, corners in file order;
// a point that repeats the one before it adds no corner (it would be the
// same vertex).
// False when the budget cannot cover what the polyline makes (nothing is
// made then).
bool add_polyline(object_t *obj, const std::vector<point3_t> &points, vertex_map &map, listitem **surface_tail)
{
    std::vector<point3_t> kept;
    for (const point3_t &p : points)
        if (kept.empty() || kept.back().x != p.x || kept.back().y != p.y || kept.back().z != p.z)
            kept.push_back(p);
    if (kept.size() < 2) {
        printf("vector import: a polyline of fewer than two distinct points was left out\n");
        return true;
    }
    // Its points become vertices (shared by position through the map), its
    // stretches of at most a surface's corners open lines.
    const long long points_kept = (long long)kept.size();
    const long long lines = (points_kept - 2) / ((long long)MAX_LINE_CORNERS - 1) + 1;
    if (!import_budget_take_bytes(points_kept * ((long long)sizeof(vertex_t *) + IMPORT_MAP_ENTRY_BYTES)) ||
        !import_budget_take(import_counts{0, points_kept, lines, points_kept + lines - 1}))
        return false;
    std::vector<vertex_t *> corners;
    for (const point3_t &p : kept)
        corners.push_back(object_add_new_vertex_reuse_map(obj, &p, &map));
    for (size_t first = 0; first + 1 < corners.size(); first += MAX_LINE_CORNERS - 1) {
        size_t last = first + MAX_LINE_CORNERS - 1 < corners.size() ? first + MAX_LINE_CORNERS - 1
                                                                     : corners.size() - 1;
        surface_t *s = new_surface();
        listitem *tail = nullptr;
        for (size_t i = first; i <= last; i++)
            tail = list_add_item_fast(&s->corners, tail, new_svertex(corners[i], 0.0f, 0.0f));
        s->numvert = (uint16_t)(last - first + 1);
        surface_set_type(s, SURFACE_LINE);
        object_add_surface_tail(obj, s, surface_tail);
    }
    return true;
}

}  // namespace

object_t *zv_import_vector(char *file)
{
    text_input in;
    if (!in.open(file)) {
        printf("can't open file for reading\n");
        report_import_failure(FORMAT, file, in.error());
        return nullptr;
    }
    import_budget_scope budget(file);
    if (!import_budget_take(import_counts{1, 0, 0, 0})) {
        report_import_failure(FORMAT, file, "it asks for more than an import may use");
        return nullptr;
    }
    object_t *obj = new_object(OBJECT_POLY);
    vertex_map map;
    listitem *surface_tail = nullptr;
    word_stream words(in);
    std::string word;
    std::vector<point3_t> points;
    size_t points_taken = 0;  // room for points taken from the budget
    while (words.next(word)) {
        int n = 0;
        if (!text_to_int(word, &n))
            return refuse(obj, file, "file error num vect\n", "a point count is not a whole number",
                          words.line_number());
        // Each pair takes at least four bytes ("0 0 "): a count the rest of
        // the file cannot hold is refused before anything is read for it.
        if (n > 0 && (long long)n > words.left() / 4 + 1)
            return refuse(obj, file, "file error reading float pair\n",
                          "a polyline has more points than the rest of the file holds", words.line_number());
        if (n > 0 && (size_t)n > points_taken) {
            if (!import_budget_take_bytes((long long)((size_t)n - points_taken) * (long long)sizeof(point3_t)))
                return refuse(obj, file, "", "it asks for more than an import may use", words.line_number());
            points_taken = (size_t)n;
        }
        points.clear();
        for (int i = 0; i < n; i++) {
            std::string a, b;
            float x = 0.0f, z = 0.0f;
            if (!words.next(a) || !words.next(b) || !text_to_float(a, &x) || !text_to_float(b, &z)) {
                if (words.too_long())
                    break;
                return refuse(obj, file, "file error reading float pair\n",
                              "a point is not a pair of numbers, or the file ends inside a polyline",
                              words.line_number());
            }
            debugf("numpoint %d\n", i);
            debugf("point %f %f\n", x, z);
            points.push_back(point3_t{x, 0.0f, z});
        }
        if (words.too_long())
            break;
        if (n > 0 && !add_polyline(obj, points, map, &surface_tail))
            return refuse(obj, file, "", "it asks for more than an import may use", words.line_number());
    }
    if (words.too_long() || in.failed())
        return refuse(obj, file, "",
                      words.too_long() ? "a word is longer than " + std::to_string(WORD_MAX) +
                                             " bytes, which no number is"
                                       : "the file could not be read to its end",
                      words.line_number());
    return obj;
}
