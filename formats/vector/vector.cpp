// The vector reader. A file holds polylines: a point count, then that many
// pairs a b (the point (a, 0, b)), separated by any white space and free to
// run over several lines; lines starting with '#' are comments.
#include "formats/vector/vector.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "formats/binary_reader.h"
#include "formats/text_input.h"

namespace {

// Polylines longer than a surface holds are split.
const size_t MAX_LINE_CORNERS = SURFACE_MAX_CORNERS;

// The words of the file in order, comment lines and empty lines left out.
class word_stream {
public:
    explicit word_stream(text_input &in) : in(in) {}

    // False at the end of the file.
    bool next(std::string &word)
    {
        for (;;) {
            while (at < line.size() && isspace((unsigned char)line[at]))
                at++;
            if (at < line.size()) {
                size_t start = at;
                while (at < line.size() && !isspace((unsigned char)line[at]))
                    at++;
                word.assign(line, start, at - start);
                return true;
            }
            if (!in.read_line(line))
                return false;
            number++;
            at = 0;
            size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line[first] == '#')
                line.clear();
        }
    }

    // The line the last word came from, counted from 1.
    long line_number() const { return number; }

    // Bytes of the file not handed out yet.
    long long left() const { return in.size() - in.position() + (long long)(line.size() - at); }

private:
    text_input &in;
    std::string line;
    size_t at = 0;
    long number = 0;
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
void add_polyline(object_t *obj, const std::vector<point3_t> &points, vertex_map &map, listitem **surface_tail)
{
    std::vector<point3_t> kept;
    for (const point3_t &p : points)
        if (kept.empty() || kept.back().x != p.x || kept.back().y != p.y || kept.back().z != p.z)
            kept.push_back(p);
    if (kept.size() < 2) {
        printf("vector import: a polyline of fewer than two distinct points was left out\n");
        return;
    }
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
    object_t *obj = new_object(OBJECT_POLY);
    vertex_map map;
    listitem *surface_tail = nullptr;
    word_stream words(in);
    std::string word;
    std::vector<point3_t> points;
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
        points.clear();
        for (int i = 0; i < n; i++) {
            std::string a, b;
            float x = 0.0f, z = 0.0f;
            if (!words.next(a) || !words.next(b) || !text_to_float(a, &x) || !text_to_float(b, &z))
                return refuse(obj, file, "file error reading float pair\n",
                              "a point is not a pair of numbers, or the file ends inside a polyline",
                              words.line_number());
            debugf("numpoint %d\n", i);
            debugf("point %f %f\n", x, z);
            points.push_back(point3_t{x, 0.0f, z});
        }
        if (n > 0)
            add_polyline(obj, points, map, &surface_tail);
    }
    return obj;
}
