// The writer of the current native model file (version 11): the materials the
// tree uses, then the tree as nested records, each in its parent's frame.
// The file is written beside the target and renamed over it only when every
// write succeeded, so a failed save leaves the old file as it was.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/atomic_file.h"
#include "core/hooks.h"
#include "core/material.h"
#include "core/matrix.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/scratch_vector.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/world.h"
#include "formats/native/native.h"
#include "formats/native/native_internal.h"

namespace {

// The position table has one slot for each possible material index, so a surface's material is
// looked up by direct indexing with no search.
enum { MATERIAL_SLOTS = 1 << 16 };  // a surface's material index is 16 bits

// The materials a tree uses, in ascending palette order, and each one's
// position in that order (the number its surfaces write).
struct used_materials {
    // Each used material index appears once. It is in the order first met during the walk until
    // materials_of sorts it ascending.
    std::vector<int> indices;
    // A value of -1 marks an unused material. collect_materials writes 0 only as a "seen" mark,
    // and materials_of then overwrites it with the rank. For example, surfaces using 7, 2, 7 and
    // 40 give indices [2, 7, 40] and positions 2→0, 7→1 and 40→2.
    std::vector<int> position = std::vector<int>(MATERIAL_SLOTS, -1);
};

// This walks the object and all its descendants depth first. Each surface's material is added the
// first time it is met, and the seen mark in position skips repeats.
void collect_materials(object_t *obj, used_materials &used)
{
    for (listitem *l = obj->surfaces; l; l = l->next) {
        int m = static_cast<surface_t *>(l->data)->material;
        if (used.position[(size_t)m] < 0) {
            used.position[(size_t)m] = 0;
            used.indices.push_back(m);
        }
    }
    for (listitem *k = obj->kids; k; k = k->next)
        collect_materials(static_cast<object_t *>(k->data), used);
}

// This writes one MATERIAL line and returns false if any part of the write failed. Because the
// parts are joined with &&, nothing more is written after the first failed part.
bool write_material(atomic_file &file, int index)
{
    // An index past the palette (a corrupt model) writes the defaults, so
    // that the positions of the others stay right.
    material_t defaults;
    // A null palette entry, as well as an index past the palette, falls back to the defaults.
    const material_t *m = index < num_palette ? palette[index] : nullptr;
    if (!m) {
        material_init(&defaults);
        m = &defaults;
    }
    bool ok = file.puts("MATERIAL ") && output_string(file, m->name) &&
              file.printf(" rgb %g %g %g  amb %g %g %g  emis %g %g %g  spec %g %g %g  shi %g  trans %g\n",
                          m->rgb[0], m->rgb[1], m->rgb[2], m->amb[0], m->amb[1], m->amb[2], m->emis[0],
                          m->emis[1], m->emis[2], m->spec[0], m->spec[1], m->spec[2], m->shi, m->trans);
    // Only the temporary defaults are released, and only after their line has been written;
    // palette entries are left alone.
    if (m == &defaults)
        myfree(defaults.name);
    return ok;
}

// The lines written once per vertex, surface and corner, built in a buffer
// and handed to the file in large writes. Numbers come out as printf's "%g"
// and "%d" write them in the C locale (to_chars with precision 6 is
// specified as printf's %g), without a locale switch or a format string
// parsed per line.
class line_buffer {
public:
    // The buffer starts empty and writes only to the file it was given.
    explicit line_buffer(atomic_file &file) : file(file) {}

    // room may flush the buffered text first, which leaves used at 0 before the copy.
    void text(const char *s, size_t n)
    {
        room(n);
        memcpy(buf + used, s, n);
        used += n;
    }
    // This takes a string literal, and N - 1 drops its terminating NUL: word(" ") has N = 2 and
    // copies one byte.
    template <size_t N>
    void word(const char (&s)[N])
    {
        text(s, N - 1);
    }
    // Finite values go through to_chars with general format and precision 6. For example, 0.5f
    // becomes "0.5" and 1234567.f becomes "1.23457e+06". Infinities and NaNs go through snprintf
    // so their text matches %g.
    void number(float f)
    {
        room(32);
        if (std::isfinite(f)) {
            used = (size_t)(std::to_chars(buf + used, buf + sizeof buf, (double)f, std::chars_format::general, 6)
                                .ptr -
                            buf);
        } else {
            used += (size_t)snprintf(buf + used, 32, "%g", (double)f);
        }
    }
    // In base 16 the digits are upper-cased, so 255 comes out as "ff" and then "FF". The 32 bytes
    // reserved by room cover any long.
    void number(long n, int base = 10)
    {
        room(32);
        char *start = buf + used;
        char *end = std::to_chars(start, buf + sizeof buf, n, base).ptr;
        if (base == 16)
            for (char *c = start; c < end; c++)
                *c = (char)toupper((unsigned char)*c);
        used = (size_t)(end - buf);
    }
    void end_line()
    {
        room(1);
        buf[used++] = '\n';
    }
    // Everything to the file; false once a write has failed.
    bool flush()
    {
        bool ok = file.write(buf, used);
        used = 0;
        return ok;
    }
    // This turns false only when a flush made by room failed. It never turns back to true for the
    // life of the buffer.
    bool ok() const { return file_ok; }

private:
    // This flushes when the next n bytes would not fit. On a failed flush the error is kept in
    // file_ok and appending goes on into the emptied buffer, so callers check ok() to stop early.
    void room(size_t n)
    {
        if (used + n > sizeof buf && !flush())
            file_ok = false;
    }

    atomic_file &file;
    // The buffer is 64 KiB. A single number never reserves more than 32 bytes of it.
    char buf[1 << 16];
    size_t used = 0;
    bool file_ok = true;
};

// Writing one tree: the material positions are needed by every record.
struct tree_writer {
    atomic_file &file;
    const used_materials &used;
    // write_surfaces refills this for each object. corner_is_own compares a corner vertex's index
    // against the entry at that position.
    scratch_vector<vertex_t *> vertices;  // the current object's, by position

    // This writes the keyword, a space, the quoted and escaped text and a newline. For example,
    // name "box" becomes: name "box".
    bool quoted_line(const char *keyword, const char *s)
    {
        return file.puts(keyword) && file.puts(" ") && output_string(file, s) && file.puts("\n");
    }

    // The rotation and location are taken relative to the parent. loc is left out when it is all
    // zero, and rot is left out when the object's own rot matrix is the identity.
    bool write_frame(object_t *obj)
    {
        float rot[9];
        point3_t loc;
        object_global_to_local(obj, rot, &loc);
        if ((loc.x != 0 || loc.y != 0 || loc.z != 0) &&
            !file.printf("loc %g %g %g\n", loc.x, loc.y, loc.z))
            return false;
        if (!matrix_is_identity(obj->rot) &&
            !file.printf("rot %g %g %g  %g %g %g  %g %g %g\n", rot[0], rot[1], rot[2], rot[3], rot[4],
                         rot[5], rot[6], rot[7], rot[8]))
            return false;
        return true;
    }

    // A texture line is written only when the object has a texture whose id maps to a name. The
    // name written is the one search_texture_save gives for the current file.
    bool write_texture(object_t *obj)
    {
        if (!obj->has_texture)
            return true;
        const char *name = texture_id_to_name(obj->texture);
        if (!name)
            return true;
        const char *saved = search_texture_save(current_file_fullname(), name);
        debugf("OUTNAME %s\n", saved);
        return quoted_line("texture", saved);
    }

    // The optional lines come in a fixed order: name, frame, url, data, texture, texrep, texoff,
    // then crease and subdiv for polygon objects. Empty strings and default values (repeat 1,
    // offset 0) are left out.
    bool write_values(object_t *obj)
    {
        if (obj->name && *obj->name && !quoted_line("name", obj->name))
            return false;
        if (!write_frame(obj))
            return false;
        if (obj->url && *obj->url && !quoted_line("url", obj->url))
            return false;
        // The data text is preceded by its byte length, so text holding newlines can be read back
        // by count. For example, "hi\nyo" is written as "data 5" followed by the five bytes.
        if (obj->data && *obj->data &&
            !file.printf("data %ld\n%s\n", (long)strlen(obj->data), obj->data))
            return false;
        if (!write_texture(obj))
            return false;
        if ((obj->texture_repeat_x != 1 || obj->texture_repeat_y != 1) &&
            !file.printf("texrep %g %g\n", obj->texture_repeat_x, obj->texture_repeat_y))
            return false;
        debugf("TEXTURE OFFSET save %f %f\n", obj->texture_offset_x, obj->texture_offset_y);
        if ((obj->texture_offset_x != 0 || obj->texture_offset_y != 0) &&
            !file.printf("texoff %g %g\n", obj->texture_offset_x, obj->texture_offset_y))
            return false;
        if (obj->type == OBJECT_POLY) {
            // crease is always written for polygon objects, using %f with six decimals. subdiv is
            // written only for levels of 1 and above.
            if (!file.printf("crease %f\n", obj->crease))
                return false;
            if (obj->subdivision_level >= 1 && !file.printf("subdiv %d\n", obj->subdivision_level))
                return false;
        }
        return true;
    }

    // A numvert line is followed by one "x y z" line per vertex, in the object's local frame. The
    // loop stops as soon as a buffered flush has failed.
    bool write_vertices(object_t *obj)
    {
        if (obj->numvert <= 0)
            return true;
        if (!file.printf("numvert %d\n", obj->numvert))
            return false;
        line_buffer out(file);
        for (listitem *l = obj->vertices; l && out.ok(); l = l->next) {
            point3_t p;
            object_point_global_to_local(obj, static_cast<point3_t *>(l->data), &p);
            out.number(p.x);
            out.word(" ");
            out.number(p.y);
            out.word(" ");
            out.number(p.z);
            out.end_line();
        }
        return out.ok() && out.flush();
    }

    // A corner is written when its vertex is one of the object's own.
    bool corner_is_own(const svertex_t *sv) const
    {
        int i = sv->vertex ? sv->vertex->index : -1;
        return i >= 0 && i < (int)vertices.size() && vertices[(size_t)i] == sv->vertex;
    }

    // The corners are gone through twice. The first pass counts the corners that are the object's
    // own (and logs the others) so the refs line matches the corner lines written by the second
    // pass. The result is "SURF 0x<FLAGS>", "mat <position>", "refs <n>", then one "index u v"
    // line per corner.
    bool write_surface(line_buffer &out, object_t *obj, surface_t *s)
    {
        int refs = 0;
        for (listitem *c = s->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            if (corner_is_own(sv))
                refs++;
            else
                printf("save_zv_object: bad surface vertex index of vertex %p in object %p, Surface %p "
                       "(numvert %d)\n",
                       (void *)sv->vertex, (void *)obj, (void *)s, obj->numvert);
        }
        // This lookup is valid because materials_of collected every surface material of the tree
        // being written. With used indices [2, 7, 40], material 7 writes "mat 1".
        int mat = used.position[(size_t)s->material];
        out.word("SURF 0x");
        out.number((long)(unsigned)zv_surface_get_flags(s), 16);
        out.word("\nmat ");
        out.number((long)mat);
        out.word("\nrefs ");
        out.number((long)refs);
        out.end_line();
        for (listitem *c = s->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            if (!corner_is_own(sv))
                continue;
            out.number((long)sv->vertex->index);
            out.word(" ");
            out.number(sv->u);
            out.word(" ");
            out.number(sv->v);
            out.end_line();
        }
        return out.ok();
    }

    // The vertex table is filled in list order and vertexlist_set_index is called before any
    // corner is checked, so corner_is_own sees this object's vertices and not the previous
    // object's.
    bool write_surfaces(object_t *obj)
    {
        if (obj->numsurf <= 0)
            return true;
        vertices.clear();
        vertices.reserve((size_t)(obj->numvert > 0 ? obj->numvert : 0));
        for (listitem *l = obj->vertices; l; l = l->next)
            vertices.push_back(static_cast<vertex_t *>(l->data));
        vertexlist_set_index(obj->vertices);
        if (!file.printf("numsurf %d\n", obj->numsurf))
            return false;
        line_buffer out(file);
        for (listitem *l = obj->surfaces; l; l = l->next)
            if (!write_surface(out, obj, static_cast<surface_t *>(l->data)))
                return false;
        return out.flush();
    }

    // A record is written as: OBJECT line, values, vertices, surfaces, the kid count, then each
    // kid's record in full. Kids are therefore nested after a count the reader can use. Writing
    // stops at the first failure.
    bool write_record(object_t *obj)
    {
        if (!file.printf("OBJECT %s\n", objecttype_to_string(obj->type)))
            return false;
        if (!write_values(obj) || !write_vertices(obj) || !write_surfaces(obj))
            return false;
        int kids = 0;
        for (listitem *k = obj->kids; k; k = k->next)
            kids++;
        if (!file.printf("kids %d\n", kids))
            return false;
        for (listitem *k = obj->kids; k; k = k->next)
            if (!write_record(static_cast<object_t *>(k->data)))
                return false;
        return true;
    }
};

// Materials are collected first and sorted ascending. Each one's rank is then stored as its
// position, so MATERIAL lines and mat numbers agree.
used_materials materials_of(object_t *root)
{
    used_materials used;
    collect_materials(root, used);
    std::sort(used.indices.begin(), used.indices.end());
    for (size_t i = 0; i < used.indices.size(); i++)
        used.position[(size_t)used.indices[i]] = (int)i;
    return used;
}

}  // namespace

// The text is first passed through native_one_line, then wrapped in double quotes, with a
// backslash put before each quote or backslash: a"b becomes "a\"b". It is written in a single
// call, giving 1 on success and 0 otherwise.
int output_string(atomic_file &file, const char *s)
{
    std::string text = "\"";
    for (char c : native_one_line(s)) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    text += '"';
    return file.write(text.data(), text.size()) ? 1 : 0;
}

int save_zv_object(atomic_file &file, object_t *obj)
{
    // Material numbers are positions among the materials of the tree
    // written; a record written on its own numbers its own.
    used_materials used = materials_of(obj);
    // The writer starts with an empty vertex table, which write_surfaces fills for each object.
    tree_writer writer{file, used, {}};
    return writer.write_record(obj) ? 1 : 0;
}

// Which part of the file a failed write was in: each has its own message.
enum write_stage { STAGE_HEADER, STAGE_PALETTE, STAGE_OBJECTS, STAGE_DONE };

// STAGE_OBJECTS and STAGE_DONE share the general message.
static void report_write_failure(write_stage stage, const char *path, const char *why)
{
    switch (stage) {
    case STAGE_HEADER:
        message_dialog("An error occured when first writing the .zv file \"%s\" - %s", path, why);
        break;
    case STAGE_PALETTE:
        message_dialog("An error occured when writing the palette to the .zv file \"%s\" - %s", path, why);
        break;
    default:
        message_dialog("An error occured when writing the .zv file \"%s\" - %s", path, why);
        break;
    }
}

// The header line, then one MATERIAL line per used material, then the tree are written, and commit
// follows. stage moves forward only after each part succeeds, so at a failure it names the part
// that failed. A failed commit leaves STAGE_OBJECTS.
int write_zv_object(const char *path, object_t *root)
{
    atomic_file file;
    if (!path || !root || !file.open(path)) {
        // The reason is picked in order: no path, then no model, then the file's own error.
        message_dialog("can't open file '%s' for writing - %s", path ? path : "",
                       !path ? "no file name was given" : !root ? "there is no model" : file.error());
        return 0;
    }
    used_materials used = materials_of(root);
    write_stage stage = STAGE_HEADER;
    // The version is written in lowercase hex with no "0x", so a version of 11 would give "ZORVb".
    if (file.printf("ZORV%x\n", ZV_FILE_VERSION)) {
        stage = STAGE_PALETTE;
        bool ok = true;
        for (size_t i = 0; ok && i < used.indices.size(); i++)
            ok = write_material(file, used.indices[i]);
        if (ok) {
            stage = STAGE_OBJECTS;
            tree_writer writer{file, used, {}};
            if (writer.write_record(root) && file.commit())
                stage = STAGE_DONE;
        }
    }
    if (stage != STAGE_DONE) {
        // abort runs before the messages, so the target keeps its old contents whatever the stage.
        file.abort();
        printf("error writing %s: %s\n", path, file.error());
        report_write_failure(stage, path, file.error());
        return 0;
    }
    printf("written file %s OK\n", path);
    display_message("written file %s", path);
    return 1;
}

int write_zv(const char *path)
{
    if (!path)
        return 0;
    // The path becomes the current file before writing, because write_texture resolves texture
    // names through current_file_fullname().
    set_current_file(path);
    return write_zv_object(path, world);
}
