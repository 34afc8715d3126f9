// The Alias object-separated triangle format: big-endian words, objects
// opened by 99999.0 and closed by -99999.0, each with its triangles of three
// vertices (normal, position, colour, texture coordinates).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_data.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/material.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "formats/binary_reader.h"
#include "formats/tri/tri.h"

namespace {

// Eleven floats a vertex (three normal, three position, three colour, two texture) times three
// corners: 33 words, 132 bytes a triangle.
enum {
    ALIAS_RECORD_WORDS = 33,
    ALIAS_NAME_MAX = 255,  // characters kept of object and texture names
};

// Fields follow the order in which the file stores a vertex's floats, which the reading loop
// keeps.
struct alias_vertex {
    float normal[3], position[3], colour[3], uv[2];
};

struct alias_record {
    alias_vertex v[3];
};

// The triangle records of the whole file in order, or false with in's error.
bool read_alias_records(binary_reader &in, std::vector<alias_record> *records)
{
    // Once an object has started, count keeps its triangle count, so -1 only marks a file whose
    // first word is not a start marker.
    int count = -1;  // no object has started yet
    while (in.ok() && in.remaining() >= 4) {
        uint32_t bits = in.u32be();
        float word;
        memcpy(&word, &bits, sizeof word);
        if (word == 99999.0f) {
            std::string name = in.cstring(ALIAS_NAME_MAX);
            count = in.s32be();
            debugf("OBJECT START: %s\n", name.c_str());
            debugf("NUMBER OF TRIANGLES: %d\n", count);
            if (count < 0) {
                in.fail("an object has a negative triangle count");
                break;
            }
            // An object with no triangles carries no texture name.
            if (count != 0) {
                std::string texture = in.cstring(ALIAS_NAME_MAX);
                debugf("  Object texture name: '%s'\n", texture.c_str());
            }
        } else if (word == -99999.0f) {
            std::string name = in.cstring(ALIAS_NAME_MAX);
            debugf("OBJECT END: %s\n", name.c_str());
            continue;
        } else if (count < 0) {
            in.fail("the triangles do not begin with an object");
            break;
        }
        // Checked before anything is reserved or read: 10 triangles need 10 × 132 = 1320 bytes
        // left, so a bogus count cannot drive a large allocation.
        if (!in.fits((uint64_t)count, ALIAS_RECORD_WORDS * 4)) {
            in.fail("an object holds more triangles than the file has room for");
            break;
        }
        // Each triangle is kept until the file is read, then makes three
        // vertices, a surface and its three corners.
        const long long n = count;
        // The budget is taken before the object's triangles are read, so a refused object reads
        // none of them.
        if (!import_budget_take_bytes(n * (long long)sizeof(alias_record)) ||
            !import_budget_take(import_counts{0, 3 * n, n, 3 * n})) {
            in.fail("it asks for more than an import may use");
            break;
        }
        for (int i = 0; i < count; i++) {
            alias_record r;
            for (alias_vertex &v : r.v) {
                for (float &f : v.normal)
                    f = in.f32be();
                for (float &f : v.position)
                    f = in.f32be();
                for (float &f : v.colour)
                    f = in.f32be();
                for (float &f : v.uv)
                    f = in.f32be();
            }
            // Every object's triangles go into one list in file order; object names only reach the
            // debug output.
            records->push_back(r);
        }
    }
    if (in.ok() && in.remaining() != 0)
        in.fail("the file ends inside a word");
    return in.ok();
}

// The magic and the start of the first object: a file that has anything
// else there is refused after its first eight bytes, whatever its size.
header_verdict check_start(binary_reader &head, uint64_t)
{
    // The header is eight bytes: the magic, then the first word, which must be the start marker; a
    // file of only the magic passes here.
    header_verdict v;
    if (head.s32be() != ALIAS_TRI_MAGIC)
        v.refusal = "the magic number is wrong";
    else if (head.remaining() >= 4 && head.f32be() != 99999.0f)
        v.refusal = "the triangles do not begin with an object";
    return v;
}

}  // namespace

// Example: 0x11223344 becomes 0x44332211.
int BigLong(int v)
{
    uint32_t u = (uint32_t)v;
    return (int)((u >> 24) | ((u >> 8) & 0xff00) | ((u << 8) & 0xff0000) | (u << 24));
}

int alias_tri_check_magic(char *file)
{
    // The reader chosen next says why a file that cannot be read is refused.
    unsigned char b[4];
    if (!read_file_start(file, b, 4))
        return 0;
    return ((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]) == ALIAS_TRI_MAGIC;
}

object_t *load_alias_tri(const char *file)
{
    import_budget_scope budget(file);
    binary_reader in;
    // A wrong magic gets the format's own dialog, any other header refusal the shared
    // import-failure report, and a file that did not open a plain dialog.
    if (!in.open(file, 8, check_start)) {
        if (in.header_refused() && in.error() != "the magic number is wrong")
            report_import_failure("Alias triangle", file, in.error());
        else if (in.header_refused())
            message_dialog("%s is not a Alias object separated triangle file, magic number is wrong.", file);
        else
            message_dialog("reader: could not open file '%s'", file ? file : "");
        return nullptr;
    }
    // Reading the magic again moves the reader past it, to the first object marker that
    // read_alias_records expects.
    if (in.s32be() != ALIAS_TRI_MAGIC) {
        message_dialog("%s is not a Alias object separated triangle file, magic number is wrong.", file);
        return nullptr;
    }
    std::vector<alias_record> records;
    if (!read_alias_records(in, &records)) {
        report_import_failure("Alias triangle", file, in.error());
        return nullptr;
    }
    // Each face takes its first vertex's colour; the palette gets them all before the object is
    // created, so a refusal builds nothing.
    std::vector<int> colours(records.size());
    for (size_t i = 0; i < records.size(); i++)
        colours[i] = rgb_float255v_to_long(records[i].v[0].colour);
    if (!import_budget_take(import_counts{1, 0, 0, 0}) || !palette_take_new_colours(colours)) {
        report_import_failure("Alias triangle", file, "it asks for more than an import may use");
        return nullptr;
    }
    object_t *obj = new_object(OBJECT_POLY);
    listitem *tail = nullptr;
    for (const alias_record &r : records) {
        vertex_t *v[3];
        // Swapping y and z mirrors the model and turns each triangle's facing around; giving the
        // surface its corners in reverse order turns it back, and the vertices are made in that
        // same order. The shared tail appends without walking the vertex list.
        for (int i = 2; i >= 0; i--) {
            point3_t p = {r.v[i].position[0], r.v[i].position[1], r.v[i].position[2]};
            point_swap_yz(&p);
            v[i] = object_add_new_vertex_tail(obj, &p, &tail);
        }
        surface_t *s = new_surface();
        for (int i = 2; i >= 0; i--)
            surface_add_vertex(s, v[i], r.v[i].uv[0], r.v[i].uv[1]);
        // A negative index means no palette entry matched, and the surface keeps its default
        // material.
        int material = rgb_to_index(rgb_float255v_to_long(r.v[0].colour));
        if (material >= 0)
            surface_set_col(s, material);
        // Adding at the head leaves the surfaces in reverse file order.
        object_add_surface_head(obj, s);
    }
    display_message("Calculating normals...");
    object_calc_normals_force(obj);
    display_message("done");
    return obj;
}

object_t *zv_import_aliastri(char *file)
{
    return alias_tri_check_magic(file) ? load_alias_tri(file) : zv_import_tri(file);
}
