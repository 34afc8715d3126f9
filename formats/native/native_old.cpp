// The older native model files (versions 0 to 10): fixed fields in a fixed
// order whose presence depends on the version, read as a stream of words;
// and the two writers of that era. Any field that is missing or does not
// parse ends the read with no objects, as a bad corner does.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/material.h"
#include "core/matrix.h"
#include "core/import_budget.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/world.h"
#include "formats/binary_reader.h"
#include "formats/native/native.h"
#include "formats/native/native_internal.h"
#include "ops/primitives.h"
#include "ops/transform.h"

namespace {

// Longer words and quoted strings are cut: no field of the old layout
// comes near it.
enum { MAX_WORD = 255, MAX_OLD_STRING = 1023 };

// This is the state of one read, passed to every reader function. Once fatal is set, the caller
// treats the whole read as failed.
struct old_reader {
    native_input in;
    int version = 0;
    // Advanced for each line feed the readers pass; readfile_zv_old2 sets it to 2 after the
    // header.
    int line = 1;
    object_t *root = nullptr;  // freed by the caller when the read fails
    // The end of the lights list, kept so that each light found is appended without walking the
    // list.
    listitem *lights_tail = nullptr;
    bool fatal = false;
    std::string why;  // what ended the read, for the user
};

// Ends the read after what was printed; the first reason is kept.
bool give_up(old_reader &st, const std::string &why)
{
    if (st.why.empty())
        st.why = why;
    st.fatal = true;
    return false;
}

void skip_space(old_reader &st)
{
    int c;
    while ((c = st.in.peek()) >= 0 && isspace(c)) {
        if (c == '\n')
            st.line++;
        st.in.get();
    }
}

// The next blank-free word; false at the end of the file.
bool read_word(old_reader &st, std::string &word)
{
    skip_space(st);
    word.clear();
    int c;
    while ((c = st.in.peek()) >= 0 && !isspace(c)) {
        if (word.size() < MAX_WORD)
            word += (char)c;
        st.in.get();
    }
    return !word.empty();
}

// What the file is about to make, taken from the import's budget; past it
// the read ends (the budget has told the user).
bool take(old_reader &st, const import_counts &counts)
{
    // Called before the allocation it counts, so a refused budget stops the read before anything
    // more is made.
    return import_budget_take(counts) || give_up(st, "it asks for more than an import may use");
}

bool expected(old_reader &st, const char *what)
{
    printf("error: expected %s at line %d\n", what, st.line);
    return give_up(st, std::string("expected ") + what + " at line " + std::to_string(st.line));
}

// Only the start of the word has to parse: "12abc" gives 12, while "abc" is an error.
bool read_long(old_reader &st, long &out, const char *what = "an integer", int base = 10)
{
    std::string w;
    if (!read_word(st, w))
        return expected(st, what);
    char *end;
    out = strtol(w.c_str(), &end, base);
    return end != w.c_str() || expected(st, what);
}

bool read_floats(old_reader &st, float *out, int n)
{
    std::string w;
    for (int i = 0; i < n; i++) {
        if (!read_word(st, w))
            return expected(st, "a number");
        char *end;
        // The same check as read_long: a word that does not start with a number is an error.
        out[i] = c_strtof(w.c_str(), &end);
        if (end == w.c_str())
            return expected(st, "a number");
    }
    return true;
}

// A word that is not compared ("points", "type" ...).
bool skip_word(old_reader &st)
{
    std::string w;
    // Any word passes; only the end of the file fails.
    return read_word(st, w) || expected(st, "a keyword");
}

// A keyword and one integer, the form of every count of the layout.
bool read_count(old_reader &st, long &out) { return skip_word(st) && read_long(st, out); }

// The string between double quotes on this line (a missing opening quote is
// reported and its character kept).
int read_quoted_string(old_reader &st, std::string &out)
{
    // Always answers 1. The string ends at its closing quote, at a line feed (which is counted, so
    // a string never spans lines) or at the end of the file. Characters past MAX_OLD_STRING are
    // read but dropped.
    skip_space(st);
    out.clear();
    bool cut = false;
    int c = st.in.get();
    if (c != '"') {
        printf("expected a quoted string at line %d - read unquoted...\n", st.line);
        if (c >= 0)
            out += (char)c;
    }
    while ((c = st.in.get()) >= 0 && c != '"') {
        if (c == '\n') {
            st.line++;
            break;
        }
        if (out.size() < MAX_OLD_STRING)
            out += (char)c;
        else
            cut = true;
    }
    if (cut)
        printf("string at line %d is longer than %d characters - cut\n", st.line, MAX_OLD_STRING);
    return 1;
}

// A data item: "string" with its length and text, "url", "texture"; any
// other word stands alone.
bool read_data_item(old_reader &st, object_t *obj)
{
    std::string word, text;
    if (!read_word(st, word))
        return expected(st, "a data item");
    // "string n" is followed by the rest of its line, which is skipped, and then n raw bytes that
    // may hold line feeds, each counted into line. Example: "string 5\nhello\n" reads "hello", and
    // skip_space then takes the line feed after it.
    if (word == "string") {
        long n;
        if (!read_long(st, n, "a string length"))
            return false;
        int c;
        while ((c = st.in.peek()) >= 0 && c != '\n')
            st.in.get();
        if (c == '\n') {
            st.in.get();
            st.line++;
        }
        // The length is checked before read_bytes, so a negative length or one past the end of the
        // file ends the read instead of reading short.
        if (n < 0 || n > st.in.left()) {
            printf("string of %ld bytes at line %d runs past the end of the file\n", n, st.line);
            return give_up(st, "a string of " + std::to_string(n) + " bytes at line " + std::to_string(st.line) +
                                   " runs past the end of the file");
        }
        st.in.read_bytes(text, n);
        for (char ch : text)
            if (ch == '\n')
                st.line++;
        skip_space(st);
        object_set_userdata(obj, text.c_str());
        printf("STRING %d, string \"%s\" \n", (int)n, text.c_str());
    } else if (word == "url") {
        read_quoted_string(st, text);
        object_set_url(obj, text.c_str());
    } else if (word == "texture") {
        read_quoted_string(st, text);
        object_set_init_texture(obj, text.c_str(), nullptr);
    }
    return true;
}

bool read_data_items(old_reader &st, object_t *obj, long n)
{
    for (long i = 0; i < n; i++)
        if (!read_data_item(st, obj))
            return false;
    return true;
}

bool read_hex(old_reader &st, unsigned long &out)
{
    std::string w;
    if (!read_word(st, w))
        return expected(st, "a hexadecimal colour");
    char *end;
    // strtoul with base 16 accepts an optional 0x prefix, so "0xff8000" and "ff8000" give the same
    // colour.
    out = strtoul(w.c_str(), &end, 16);
    return end != w.c_str() || expected(st, "a hexadecimal colour");
}

// "word diffuse ambient emissive specular shininess transparency", the
// colours packed red-green-blue; answers the palette index, -1 on error.
int read_zv_material(old_reader &st)
{
    // The leading keyword is skipped, and each colour keeps only its low 24 bits. A parse failure
    // answers -1 with fatal set.
    unsigned long colour[4];
    float shi_trans[2];
    if (!skip_word(st))
        return -1;
    for (unsigned long &c : colour)
        if (!read_hex(st, c))
            return -1;
    if (!read_floats(st, shi_trans, 2))
        return -1;
    material_t m;
    material_init(&m);
    long_rgb_to_floatv((int)(colour[0] & 0xffffff), m.rgb);
    long_rgb_to_floatv((int)(colour[1] & 0xffffff), m.amb);
    long_rgb_to_floatv((int)(colour[2] & 0xffffff), m.emis);
    long_rgb_to_floatv((int)(colour[3] & 0xffffff), m.spec);
    m.shi = shi_trans[0];
    m.trans = shi_trans[1];
    int index = zv_palette_get_new_material_index(&m);
    myfree(m.name);
    return index;
}

// The material part of a surface record, by version.
bool read_surface_material(old_reader &st, surface_t *s)
{
    unsigned long colour;
    if (st.version >= 8) {
        int index = read_zv_material(st);
        // A negative index with fatal set is a parse failure and ends the read. Without fatal, the
        // surface keeps the colour new_surface gave it and the read goes on.
        if (index < 0)
            return !st.fatal;
        surface_set_col(s, index);
        return true;
    }
    // Versions 1 to 7 put a keyword before the colour; version 0 has the colour alone.
    if (st.version >= 1 && !skip_word(st))
        return false;
    if (!read_hex(st, colour))
        return false;
    // In a version-3 file, 0x0000ff turns into 0xff0000 before rgb_to_index; from version 4 on,
    // the colour is taken as it stands.
    int rgb = (int)(colour & 0xffffff);
    // Before version 4 colours were stored blue-green-red.
    if (st.version <= 3)
        rgb = reverse_rgb(rgb);
    surface_set_col(s, rgb_to_index(rgb));
    return true;
}

// The vertices a surface may name, indexed as the file indexes them, with the uv values the file
// gave for them.
struct object_vertices {
    std::vector<vertex_t *> vertices;  // by position
    std::vector<float> uv;             // versions 2 to 9: two per vertex of the file
    // Example: if a shape added 8 vertices, first_with_uv is 8 and file index 10 takes uv[4] and
    // uv[5], while indices below 8 get 0, 0.
    size_t first_with_uv = 0;          // shapes put vertices before the file's
};

bool read_old_surface(old_reader &st, object_t *obj, const object_vertices &ov)
{
    // The surface is counted before it is made and added to obj before its fields are read, so a
    // failure part way through leaves it to be freed with obj.
    if (!take(st, import_counts{0, 0, 1, 0}))
        return false;
    surface_t *s = new_surface();
    object_add_surface_head(obj, s);
    if (!read_surface_material(st, s))
        return false;
    if (st.version >= 1) {
        std::string word;
        if (!skip_word(st) || !read_word(st, word))
            return expected(st, "a surface type");
        // The & 7 keeps the type within 0..7; string_to_surfacetype only answers 0 to 3 in any
        // case.
        surface_set_type(s, string_to_surfacetype(word.c_str()) & 7);
    }
    long flag;
    // Shading comes from version 3 and two-sidedness from version 5, each as a keyword and a
    // number whose lowest bit is used.
    if (st.version >= 3) {
        if (!read_count(st, flag))
            return false;
        surface_set_shading(s, (int)(flag & 1));
    }
    if (st.version >= 5) {
        if (!read_count(st, flag))
            return false;
        surface_set_twosided(s, (int)(flag & 1));
    }
    listitem *tail = nullptr;
    for (;;) {
        long index;
        if (!read_long(st, index, "vertex-index (int or -1)"))
            return false;
        if (index == -1)
            break;
        // Indices count every vertex of obj, a shape's vertices first. -1 ends the list, and any
        // other index out of range ends the read.
        if (index < 0 || index >= (long)ov.vertices.size()) {
            printf("bad surface index at line %d\n", st.line);
            return give_up(st, "a surface names vertex " + std::to_string(index) + " of " +
                                   std::to_string(ov.vertices.size()) + " at line " + std::to_string(st.line));
        }
        float uv[2] = {0, 0};
        // Version 10 gives u and v with each corner, and versions 2 to 9 take them from the vertex
        // the index names. Versions 0 and 1, and vertices a shape added, get 0, 0.
        if (st.version == 10) {
            if (!read_floats(st, uv, 2))
                return false;
        } else if (st.version >= 2 && (size_t)index >= ov.first_with_uv) {
            size_t i = (size_t)index - ov.first_with_uv;
            uv[0] = ov.uv[2 * i];
            uv[1] = ov.uv[2 * i + 1];
        }
        debugf("vertex index = %ld,  tx = %f, ty = %f\n", index, uv[0], uv[1]);
        if (!take(st, import_counts{0, 0, 0, 1}))
            return false;
        // A corner past MAX_SURFACE_CORNERS is dropped with a message, and the surface read goes
        // on.
        native_append_corner(s, &tail, ov.vertices[(size_t)index], uv[0], uv[1]);
    }
    return true;
}

bool read_old_vertices(old_reader &st, object_t *obj, long n, object_vertices &ov)
{
    // Versions 2 to 9 store x y z u v for each vertex; the others store x y z.
    const int values = st.version >= 2 && st.version <= 9 ? 5 : 3;
    listitem *tail = nullptr;
    for (long i = 0; i < n; i++) {
        float f[5];
        if (!read_floats(st, f, values))
            return false;
        point3_t p = {f[0], f[1], f[2]};
        // Each vertex is counted before it is added, and the kept tail makes the adds linear.
        if (!take(st, import_counts{0, 1, 0, 0}))
            return false;
        object_add_new_vertex_tail(obj, &p, &tail);
        if (values == 5) {
            ov.uv.push_back(f[3]);
            ov.uv.push_back(f[4]);
        }
    }
    return true;
}

object_t *read_old_object(old_reader &st, object_t *parent, listitem **parent_kids_tail, int depth);

// The fields of one record up to its children, into obj. False on a fatal
// error.
struct old_counts {
    // A position of zero and the identity rotation stand for versions below 7, which have neither
    // field.
    long numvert = 0, numsurf = 0, kids = 0;
    float position[3] = {0, 0, 0};
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

bool read_old_fields(old_reader &st, object_t *obj, old_counts &n)
{
    // A cube or sphere record starts with a keyword and three sizes, and a sphere uses only the
    // first. The shape's vertices are made here, before the file's.
    const int v = st.version;
    float f[3];
    if (obj->type == OBJECT_CUBE_OLD || obj->type == OBJECT_SPHERE_OLD) {
        if (!skip_word(st) || !read_floats(st, f, 3))
            return false;
        if (obj->type == OBJECT_CUBE_OLD) {
            printf("found a cube %f %f %f\n", f[0], f[1], f[2]);
            object_add_cube_view(obj, f[0], f[1], f[2]);
        } else {
            printf("found a sphere %f %f %f\n", f[0], f[1], f[2]);
            object_add_sphere_view(obj, f[0]);
        }
        // As large as the detail settings make it, whatever the line.
        if (!take(st, import_counts_of(obj)))
            return false;
    }
    // Texture repeat is present from version 9.
    if (v >= 9) {
        if (!skip_word(st) || !read_floats(st, f, 2))
            return false;
        object_set_texture_repeat(obj, f[0], f[1]);
    }
    long items;
    if (!read_count(st, items))
        return false;
    // Up to version 5 the data items follow their count; from version 6 they come after the
    // points, surfaces and children counts.
    if (v <= 5 && !read_data_items(st, obj, items))
        return false;
    if (!read_count(st, n.numvert) || !read_count(st, n.numsurf) || !read_count(st, n.kids))
        return false;
    if (v >= 6 && !read_data_items(st, obj, items))
        return false;
    // From version 7 a translation of three numbers and a rotation of nine follow, each after its
    // keyword. read_old_object applies them once the object is linked.
    if (v >= 7) {
        if (!skip_word(st) || !read_floats(st, n.position, 3))
            return false;
        if (!skip_word(st) || !read_floats(st, n.rotation, 9))
            return false;
    }
    return true;
}

bool read_old_geometry(old_reader &st, object_t *obj, const old_counts &n)
{
    debugf("object %s  %ld vertices  %ld surfaces  %ld children\n", obj->name, n.numvert, n.numsurf,
           n.kids);
    object_vertices ov;
    // obj->numvert here counts the vertices a cube or sphere already added, so those keep indices
    // from 0 and the file's vertices follow them.
    ov.first_with_uv = (size_t)obj->numvert;
    if (!read_old_vertices(st, obj, n.numvert, ov))
        return false;
    debugf("%ld vertices read\n", n.numvert);
    // The table is built after reading, from the whole vertex list in order, so a surface index
    // can name a shape vertex or a file vertex alike.
    for (listitem *l = obj->vertices; l; l = l->next)
        ov.vertices.push_back(static_cast<vertex_t *>(l->data));
    for (long i = 0; i < n.numsurf; i++)
        if (!read_old_surface(st, obj, ov))
            return false;
    debugf("%ld surfaces read\n", n.numsurf);
    return true;
}

object_t *read_old_object(old_reader &st, object_t *parent, listitem **parent_kids_tail, int depth)
{
    // Checked before anything is read or made, so a refused depth leaves nothing to free here.
    if (!native_depth_allowed(depth, st.line)) {
        give_up(st, "objects are nested deeper than " + std::to_string(NATIVE_MAX_DEPTH) + " levels");
        return nullptr;
    }
    std::string name;
    long type;
    if (!skip_word(st))
        return nullptr;
    read_quoted_string(st, name);
    // "type N" follows the name, and one object is counted before new_object.
    if (!read_count(st, type) || !take(st, import_counts{1, 0, 0, 0}))
        return nullptr;
    // The file's type is clamped to the int range: a value above INT_MAX becomes INT_MAX.
    object_t *obj = new_object((int)(type < INT_MIN ? INT_MIN : type > INT_MAX ? INT_MAX : type));
    object_set_name(obj, name.c_str());
    // The root is recorded as soon as it exists, so after a failure anywhere below it
    // readfile_zv_old2 can free the whole tree.
    if (!parent)
        st.root = obj;
    // Lights are registered as soon as they are made, before their fields are read.
    if (object_is_light(obj))
        native_register_light(obj, &st.lights_tail);
    old_counts n;
    if (!read_old_fields(st, obj, n) || !read_old_geometry(st, obj, n)) {
        // Not yet in the tree: nothing else would free it.
        if (parent) {
            object_free(obj);
            st.lights_tail = nullptr;
        }
        return nullptr;
    }
    listitem *kids_tail = nullptr;
    // The child is linked before it is placed, because native_place_in_parent reads obj->parent.
    if (parent)
        object_add_child_tail(parent, obj, parent_kids_tail);
    // A root is only moved; its rotation from the file is not applied. Children are read after
    // this placement, so each is placed against a parent already in world coordinates.
    if (st.version >= 7) {
        point3_t pos = {n.position[0], n.position[1], n.position[2]};
        if (parent)
            native_place_in_parent(obj, n.rotation, pos);
        else
            translate_object(obj, &pos);
    }
    // A failing child is already linked into obj, so it goes with the tree freed from st.root.
    for (long i = 0; i < n.kids; i++)
        if (!read_old_object(st, obj, &kids_tail, depth + 1))
            return nullptr;
    // Before version 7 there is no stored position, so the centre is worked out once the children
    // have been read.
    if (st.version <= 6)
        object_calculate_centre(obj);
    return obj;
}

}  // namespace

object_t *readfile_zv_old2(const char *path)
{
    old_reader st;
    if (!path || !st.in.open(path)) {
        printf("can't open file for readiing\n");
        return nullptr;
    }
    std::string header;
    // The first word is "ZORV" followed by the version in hex: "ZORVa" is version 10, and "ZORV"
    // alone is read as version 0 because strtol then finds no digits.
    read_word(st, header);
    st.line = 2;
    if (header.compare(0, 4, "ZORV") != 0) {
        message_dialog("Load ZORV file:\nThe file '%s' is not a valid ZORV file.", path);
        return nullptr;
    }
    long version = strtol(header.c_str() + 4, nullptr, 16);
    // Versions above ZV_FILE_VERSION_OLD_MAX are refused here with the message about newer files.
    if (version > ZV_FILE_VERSION_OLD_MAX || version < 0) {
        message_dialog("Load ZORV file:\n\nThe ZORV file '%s' cannot be loaded because it is from a "
                       "newer version of ZORV.\nSee 'about' for details on how to get the latest version.",
                       path);
        return nullptr;
    }
    st.version = (int)version;
    // The header's own line end is counted above.
    int c;
    // Blanks left on the header line and its line feed are taken here without being counted,
    // because line was already set to 2.
    while ((c = st.in.peek()) >= 0 && c != '\n' && isspace(c))
        st.in.get();
    if (c == '\n')
        st.in.get();
    display_message("Loading ZORV file");
    object_t *root = read_old_object(st, nullptr, nullptr, 0);
    st.in.close();
    // Any failure frees the whole tree from st.root, including a root made before the failure.
    if (!root || st.fatal) {
        printf("Error whilst reading file %s\n", path);
        if (st.root)
            object_free(st.root);
        // Told when the import is over, as what a file could not give is;
        // a refusal of the budget has told the user already.
        if (!import_budget_refused())
            import_note("ZORV file of version " + std::to_string(st.version) + ": " +
                    (st.why.empty() ? std::string("no object could be read") : st.why) + " - nothing was loaded");
        display_message("no objects loaded");
        return nullptr;
    }
    display_message("calculating normals...");
    // Normals are computed once, for the whole tree, after it is complete.
    object_calc_normals_force(root);
    display_message("Done.");
    set_progress_bar(0);
    return root;
}

// ---- the writers of the older era ----

namespace {

// Writes the version-10 layout that read_old_object reads, with each object in its parent's frame
// through object_global_to_local, the reverse of native_place_in_parent on reading.
struct old_writer {
    atomic_file &file;

    bool write_object(object_t *obj)
    {
        float rot[9];
        point3_t loc;
        object_global_to_local(obj, rot, &loc);
        const char *texture = obj->has_texture ? texture_id_to_name(obj->texture) : nullptr;
        bool has_url = obj->url && *obj->url, has_data = obj->data && *obj->data;
        // The dataitems count matches the items written below: one each for a non-empty url,
        // non-empty data and a texture.
        long items = (long)has_url + (long)has_data + (long)(texture != nullptr);
        long kids = 0;
        for (listitem *k = obj->kids; k; k = k->next)
            kids++;
        // The order matches the version-10 reader: name, type, texturerep and dataitems, then the
        // three counts, the items, translation and rotation, vertices, surfaces and children.
        bool ok = file.printf("OBJECT \"%s\"\ntype %d\ntexturerep %g %g\ndataitems %ld\n",
                              native_one_line(obj->name).c_str(), obj->type, obj->texture_repeat_x,
                              obj->texture_repeat_y, items) &&
                  file.printf("points %ld\nsurfaces %ld\nchildren %ld\n", (long)obj->numvert,
                              (long)obj->numsurf, kids);
        if (ok && has_url)
            ok = file.printf("url \"%s\"\n", native_one_line(obj->url).c_str());
        // Data is written raw after its byte length, so it may hold line feeds; the reader takes
        // exactly that many bytes and skips the line feed after them.
        if (ok && has_data)
            ok = file.printf("string %ld\n%s\n", (long)strlen(obj->data), obj->data);
        if (ok && texture)
            ok = file.printf("texture \"%s\"\n", native_one_line(texture).c_str());
        ok = ok && file.printf("translation %g %g %g\n", loc.x, loc.y, loc.z) &&
             file.printf("rotation %g %g %g  %g %g %g  %g %g %g\n", rot[0], rot[1], rot[2], rot[3],
                         rot[4], rot[5], rot[6], rot[7], rot[8]);
        // Three numbers per vertex, as version 10 expects, in the object's local frame.
        for (listitem *l = obj->vertices; ok && l; l = l->next) {
            point3_t p;
            object_point_global_to_local(obj, static_cast<point3_t *>(l->data), &p);
            ok = file.printf("%g %g %g\n", p.x, p.y, p.z);
        }
        // Numbers the vertices so that each corner below can write its vertex's index; this has to
        // come before the surfaces are written.
        vertexlist_set_index(obj->vertices);
        for (listitem *l = obj->surfaces; ok && l; l = l->next)
            ok = write_surface(static_cast<surface_t *>(l->data));
        for (listitem *k = obj->kids; ok && k; k = k->next)
            ok = write_object(static_cast<object_t *>(k->data));
        return ok;
    }

    // The material is written as the version-10 reader expects it (a
    // material line of packed colours), so that the file loads again.
    bool write_surface(surface_t *s)
    {
        material_t defaults;
        // A material number outside the palette, or an empty palette entry, is written as a
        // default material.
        const material_t *m = s->material < num_palette ? palette[s->material] : nullptr;
        if (!m) {
            material_init(&defaults);
            m = &defaults;
        }
        const char *type = surfacetype_to_string(surface_get_type(s));
        // The material line is a keyword, four colours, shininess and transparency, as
        // read_zv_material reads it; then the type, shading and two-sidedness follow, each after a
        // keyword.
        bool ok = file.printf("material 0x%06x 0x%06x 0x%06x 0x%06x %g %g\n",
                              rgb_floatv_to_long(m->rgb) & 0xffffff, rgb_floatv_to_long(m->amb) & 0xffffff,
                              rgb_floatv_to_long(m->emis) & 0xffffff,
                              rgb_floatv_to_long(m->spec) & 0xffffff, m->shi, m->trans) &&
                  file.printf("type %s\nshaded %ld\ntwosided %ld\n", type ? type : "polygon",
                              (long)surface_get_shading(s), (long)surface_get_twosided(s));
        if (m == &defaults)
            myfree(defaults.name);
        // Each corner is written as index, u and v, the version-10 corner form, and -1 ends the
        // list.
        for (listitem *c = s->corners; ok && c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            ok = file.printf("%ld %g %g\n", (long)sv->vertex->index, sv->u, sv->v);
        }
        return ok && file.puts("-1\n");
    }
};

void collect_old_materials(object_t *obj, std::vector<char> &seen, std::vector<int> &out)
{
    // Gathers each material number once, in the order first met over the whole tree, with seen
    // marking the numbers already taken.
    for (listitem *l = obj->surfaces; l; l = l->next) {
        int m = static_cast<surface_t *>(l->data)->material;
        if (!seen[(size_t)m]) {
            seen[(size_t)m] = 1;
            out.push_back(m);
        }
    }
    for (listitem *k = obj->kids; k; k = k->next)
        collect_old_materials(static_cast<object_t *>(k->data), seen, out);
}

}  // namespace

int write_zv_old(const char *path)
{
    atomic_file file;
    if (!path || !world || !file.open(path)) {
        printf("can't open file for writing - %s\n", file.error());
        return 0;
    }
    // seen has one slot for each of 65,536 material numbers.
    std::vector<char> seen(1 << 16, 0);
    std::vector<int> used;
    collect_old_materials(world, seen, used);
    std::sort(used.begin(), used.end());
    // The materials used are only listed on the console, in rising order.
    for (int m : used)
        printf("col %d\n", m);
    old_writer writer{file};
    // The header is "ZORVa", version 10 in hex. A failed header, object write or commit aborts the
    // file and answers 0.
    if (!file.printf("ZORV%x\n", ZV_FILE_VERSION_OLD_MAX) || !writer.write_object(world) || !file.commit()) {
        file.abort();
        printf("error writing file %s: %s\n", path, file.error());
        return 0;
    }
    printf("written file %s\n", path);
    return 1;
}

int write_SKELETON(const char *path)
{
    atomic_file file;
    if (!path || !file.open(path)) {
        printf("can't open file for writing - %s\n", file.error());
        return 0;
    }
    if (!file.commit()) {
        printf("error writing file %s: %s\n", path, file.error());
        return 0;
    }
    printf("written file %s\n", path);
    return 1;
}
