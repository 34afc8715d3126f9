// Sample plug-in: an importer. Reads Object File Format meshes (".off"):
// the word OFF, the vertex, face and edge counts, the vertex positions, then
// per face its corner count and vertex indices (an optional colour after
// them is skipped). Faces of two corners become lines.
//
// An importer is handed the file name and answers a new object that is not
// yet in the model, or null after saying why; the program adds the object
// to the model as one undo step. Files are treated as hostile: every count
// and index is checked before anything is built.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_data.h"
#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/surface.h"
#include "shell/plugins.h"
#include "shell/registry.h"

namespace {

// Whitespace-separated words with "#" comments to the end of the line. The
// line structure of OFF carries nothing else, except that a face's colour
// sits on the face's line; faces are therefore read line by line.
struct off_text {
    std::string text;
    size_t pos = 0;

    void skip_space_and_comments(bool stop_at_newline)
    {
        while (pos < text.size()) {
            char c = text[pos];
            if (c == '#') {
                while (pos < text.size() && text[pos] != '\n')
                    pos++;
            } else if (c == '\n' && stop_at_newline) {
                return;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                pos++;
            } else {
                return;
            }
        }
    }

    // The next word, "" at the end (or, with stop_at_newline, at a line end).
    std::string word(bool stop_at_newline = false)
    {
        skip_space_and_comments(stop_at_newline);
        size_t start = pos;
        while (pos < text.size() && !strchr(" \t\r\n\f\v#", text[pos]))
            pos++;
        return text.substr(start, pos - start);
    }

    void next_line()
    {
        while (pos < text.size() && text[pos] != '\n')
            pos++;
    }
};

bool to_long(const std::string &w, long *out)
{
    if (w.empty())
        return false;
    char *end;
    errno = 0;
    *out = strtol(w.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

bool to_float(const std::string &w, float *out)
{
    if (w.empty())
        return false;
    char *end;
    *out = strtof(w.c_str(), &end);
    return *end == '\0';
}

object_t *fail(const char *filename, const char *why)
{
    message_dialog("OFF import of '%s' failed: %s", filename, why);
    return nullptr;
}

struct off_face {
    size_t first;  // into the index array
    int count;
};

object_t *import_off(char *filename)
{
    // The program's reader of whole files opens only regular files, so a
    // FIFO or a device given the suffix is refused at once.
    std::vector<unsigned char> bytes;
    if (!read_whole_file(filename, bytes))
        return fail(filename, file_open_failure(errno).c_str());
    off_text in;
    in.text.assign(bytes.begin(), bytes.end());
    if (in.word() != "OFF")
        return fail(filename, "it does not start with OFF");
    long nv, nf, ne;
    if (!to_long(in.word(), &nv) || !to_long(in.word(), &nf) || !to_long(in.word(), &ne) || nv < 0 || nf < 0)
        return fail(filename, "the vertex and face counts are missing");
    // Each vertex takes at least six bytes and each face four: counts the
    // file cannot hold are refused before anything is allocated.
    size_t room = in.text.size() - in.pos;
    if ((unsigned long)nv > room / 6 || (unsigned long)nf > room / 4)
        return fail(filename, "the counts are larger than the file");

    std::vector<point3_t> points((size_t)nv);
    for (point3_t &p : points)
        if (!to_float(in.word(), &p.x) || !to_float(in.word(), &p.y) || !to_float(in.word(), &p.z))
            return fail(filename, "a vertex position is missing or is not a number");
    in.next_line();

    std::vector<off_face> faces;
    std::vector<int> indices;
    faces.reserve((size_t)nf);
    for (long f = 0; f < nf; f++) {
        long count;
        if (!to_long(in.word(), &count) || count < 1 || count > SURFACE_MAX_CORNERS)
            return fail(filename, "a face's corner count is missing or out of range");
        faces.push_back({indices.size(), (int)count});
        for (long i = 0; i < count; i++) {
            long index;
            if (!to_long(in.word(true), &index) || index < 0 || index >= nv)
                return fail(filename, "a face names a vertex the file does not have");
            indices.push_back((int)index);
        }
        in.next_line();  // a colour, if any
    }

    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "off");
    std::vector<vertex_t *> vertices;
    vertices.reserve(points.size());
    listitem *vertex_tail = nullptr, *surface_tail = nullptr;
    for (const point3_t &p : points)
        vertices.push_back(object_add_new_vertex_tail(obj, &p, &vertex_tail));
    for (const off_face &face : faces) {
        if (face.count < 2)
            continue;  // a point is no surface
        surface_t *s = new_surface();
        for (int i = 0; i < face.count; i++)
            surface_add_vertex(s, vertices[(size_t)indices[face.first + i]], 0, 0);
        if (face.count == 2)
            surface_set_type(s, 2);
        object_add_surface_tail(obj, s, &surface_tail);
    }
    object_calc_normals_force(obj);
    printf("OFF import: %ld vertices, %ld faces from %s\n", nv, nf, filename);
    return obj;
}

}  // namespace

extern "C" {

int ZORVPluginInit(void *info)
{
    return zv_register_file_importer("OFF", ".off", "Object File Format mesh", import_off,
                                     "OFF importer 1.0 (sample plug-in)")
               ? 1
               : -1;
}

void ZORVPluginExit(void) {}

char *ZORVPluginAbout(void)
{
    static char about[] = "OFF importer 1.0 - reads Object File Format meshes (.off)";
    return about;
}

char *ZORVPluginInfo(void)
{
    static char info[] =
        "Registers an importer for .off files: File > Import reads them. Polygons keep their corner order; "
        "two-corner faces become lines and face colours are not read.";
    return info;
}
}
