// The reader of the current native model file (version 11 and newer): one
// pass over the lines, objects built as their records are read and placed in
// their parent's frame at the kids line. The file is treated as hostile:
// counts, indices and lengths are checked against what exists, so a bad file
// gives messages and at worst a partial model, never a crash or a hang.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/lights.h"
#include "core/material.h"
#include "core/matrix.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/tokens.h"
#include "formats/binary_reader.h"
#include "core/vertex.h"
#include "formats/native/native.h"
#include "formats/native/native_internal.h"
#include "ops/primitives.h"
#include "ops/scale.h"
#include "ops/subdivide.h"

namespace {

enum { MAX_TOKENS = 30 };

// Everything one read needs; a read that starts while another is under way
// has its own.
struct zv_reader {
    native_input in;
    const char *path = nullptr;
    // The current line, whole (names, paths and addresses are as long as
    // they are), and its copy before the tokenizer cut it; line and copy
    // point into them until the next line is read.
    std::string line_text;
    std::string copy_text;
    char *line = nullptr;
    char *copy = nullptr;
    char *tokv[MAX_TOKENS];
    int tokc = 0;  // tokens found (at most MAX_TOKENS)
    int ntok = 0;  // the tokenizer's answer: -1 when the line had more
    int line_no = 0;
    std::vector<int> materials;  // file material position -> palette index
    float oldpercent = 0;
    listitem *lights_tail = nullptr;
    object_t *root = nullptr;  // the top-level object made so far
    bool fatal = false;        // the whole read is abandoned
    // What the user hears of once the import is over: the first object that
    // could not be read, and the corners dropped.
    bool told_missing_object = false;
    int dropped_corners = 0;
    // Texture files not found, each once and in the order met: a model
    // saved again without them would lose them for good.
    std::vector<std::string> missing_textures;
    std::unordered_set<std::string> missing_seen;
};

// The longest first line of a model file that is one.
const size_t HEADER_LINE_MAX = 4096;

// The object being read, and what is kept so that nothing in the record is
// searched for twice.
struct record {
    object_t *obj = nullptr;
    listitem *vertex_tail = nullptr;   // last cell of obj's vertices; null when unknown
    listitem *kids_tail = nullptr;
    std::deque<vertex_t *> vertices;  // obj's vertices by position, kept in step with the list
    // The object-level mat line gives its material to every surface that
    // exists when it is read; only the last such line can matter, and it is
    // applied once, when the record ends. Until a shape line adds surfaces
    // (at either end), the list is the reverse of the order they were made;
    // from then on that order is kept in `made`.
    size_t made_count = 0;
    bool made_listed = false;
    std::vector<surface_t *> made;
    listitem *surface_tail = nullptr;  // last cell of obj's surfaces; null when unknown
    size_t covered = 0;
    int cover_material = -1;
};

int to_int(const char *s)
{
    long n = strtol(s, nullptr, 10);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : (int)n;
}

float to_float(const char *s) { return c_strtof(s, nullptr); }

bool is_blank_line(const char *s)
{
    for (; *s; s++)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n')
            return false;
    return true;
}

// n numbers from s; false when it holds fewer.
bool parse_floats(const char *s, float *out, int n)
{
    for (int i = 0; i < n; i++) {
        char *end;
        out[i] = c_strtof(s, &end);
        if (end == s)
            return false;
        s = end;
    }
    return true;
}

// The numbers after the line's first word into out, as many as there are up
// to n; the rest of out is left as it was.
void scan_floats_after_word(const char *s, float *out, int n)
{
    while (isspace((unsigned char)*s))
        s++;
    while (*s && !isspace((unsigned char)*s))
        s++;
    for (int i = 0; i < n; i++) {
        char *end;
        float f = c_strtof(s, &end);
        if (end == s)
            return;
        out[i] = f;
        s = end;
    }
}

void report_progress(zv_reader &st)
{
    if (st.line_no % 5 != 0 || st.in.size() <= 0)
        return;
    float fraction = (float)((double)st.in.position() / (double)st.in.size());
    if (fraction - st.oldpercent > 0.1f) {
        set_progress_bar((int)(fraction * 100));
        st.oldpercent = fraction;
    }
}

// The next line, whole, into st.line; 0 at the end of the file or on a
// read error.
int read_line(zv_reader &st)
{
    if (st.fatal)
        return 0;
    long n = st.in.read_raw_line(st.line_text);
    if (n < 0) {
        printf("ERROR reading line %d\n", st.line_no + 1);
        // A line past the budget ends the whole read, not just the record.
        if (st.in.line_refused())
            st.fatal = true;
        return 0;
    }
    if (n == 0)
        return 0;
    st.line = &st.line_text[0];
    st.line_no++;
    report_progress(st);
    return 1;
}

void tokenize(zv_reader &st)
{
    st.copy_text = st.line_text;
    st.copy = &st.copy_text[0];
    st.ntok = zv_get_tokens(st.line, &st.tokc, st.tokv, MAX_TOKENS);
}

bool keyword_is(const zv_reader &st, const char *word) { return strcmp(st.tokv[0], word) == 0; }

// Count keywords need their number; without it the line is skipped.
// What a record is about to make, taken from the import's budget; past it
// the whole read is abandoned (the budget has told the user).
bool take(zv_reader &st, const import_counts &counts)
{
    if (!st.fatal && !import_budget_take(counts))
        st.fatal = true;
    return !st.fatal;
}

bool has_number(const zv_reader &st)
{
    if (st.tokc >= 2)
        return true;
    printf("expected '%s <number>' at line %d\n", st.tokv[0], st.line_no);
    return false;
}

// ---- surfaces ----

void note_made(record &rec, surface_t *s)
{
    rec.made_count++;
    if (rec.made_listed)
        rec.made.push_back(s);
}

// One corner line "index u v": 1 when it was read (an invalid index is
// reported and dropped), -1 when it does not parse.
int read_corner(zv_reader &st, record &rec, surface_t *s, listitem **tail)
{
    const char *p = st.line;
    char *end;
    long index = (long)c_strtoll(p, &end);
    float uv[2];
    if (end == p || !parse_floats(end, uv, 2)) {
        printf("expected 'index u v' for a surface corner at line %d\n", st.line_no);
        return -1;
    }
    if (index < 0 || index >= (long)rec.vertices.size()) {
        printf("ERROR in file line %d - surface's vertex index invalid (%ld)\n", st.line_no, index);
        st.dropped_corners++;
        return 1;
    }
    if (!take(st, import_counts{0, 0, 0, 1}))
        return -1;
    native_append_corner(s, tail, rec.vertices[(size_t)index], uv[0], uv[1]);
    return 1;
}

// One surface record, put at the head of the object's surfaces: an object's
// list ends up in the reverse of the file's order, and a save writes it so;
// files passed between copies of the program rely on that order. Answers 1
// when the record was read, 0 at the end of the file, -1 when a corner line
// did not parse.
int read_surface(zv_reader &st, record &rec)
{
    if (!take(st, import_counts{0, 0, 1, 0}))
        return -1;
    surface_t *s = new_surface();
    object_add_surface_head(rec.obj, s);
    note_made(rec, s);
    listitem *corner_tail = nullptr;
    while (read_line(st)) {
        tokenize(st);
        if (st.tokc == 0)
            continue;
        if (keyword_is(st, "SURF")) {
            if (st.ntok == 2)
                zv_surface_set_flags(s, (int)strtol(st.tokv[1], nullptr, 0));
            else
                printf("SURF should be followed by one flags argument\n");
        } else if (keyword_is(st, "mat")) {
            if (!has_number(st))
                continue;
            int i = to_int(st.tokv[1]);
            int count = (int)st.materials.size();
            if (i >= 0 && i < count)
                surface_set_col(s, st.materials[(size_t)i]);
            else
                printf("line %d Surface material index (%d) out of range [palette is 0->%d]\n",
                       st.line_no, i, count - 1);
        } else if (keyword_is(st, "refs")) {
            long n = st.tokc >= 2 ? strtol(st.tokv[1], nullptr, 10) : 0;
            for (long i = 0; i < n;) {
                if (!read_line(st))
                    return 0;
                if (is_blank_line(st.line))
                    continue;
                if (read_corner(st, rec, s, &corner_tail) < 0)
                    return -1;
                i++;
            }
            return 1;
        } else if (keyword_is(st, "kids") || keyword_is(st, "OBJECT")) {
            printf("didn't expect '%s' before a surface had finished!\n"
                   "It looks like things may have gone a bit wrong here - giving up reading a surface\n"
                   "and going back to toplevel parsing.\n",
                   st.tokv[0]);
            return 1;
        } else {
            printf("ignoring %s\n", st.tokv[0]);
        }
    }
    return 0;
}

// ---- vertices and shapes ----

// n vertex lines; false when the file ends or a line does not hold three
// numbers (the record then ends).
bool read_vertices(zv_reader &st, record &rec, int n)
{
    for (int i = 0; i < n;) {
        if (!read_line(st)) {
            printf("error whilst reading vertex %d of %d at line: %d\n", i + 1, n, st.line_no);
            return false;
        }
        if (is_blank_line(st.line))
            continue;
        float xyz[3];
        if (!parse_floats(st.line, xyz, 3)) {
            printf("expected three numbers for vertex %d of %d at line %d\n", i + 1, n, st.line_no);
            return false;
        }
        point3_t p = {xyz[0], xyz[1], xyz[2]};
        if (!take(st, import_counts{0, 1, 0, 0}))
            return false;
        rec.vertices.push_back(object_add_new_vertex_tail(rec.obj, &p, &rec.vertex_tail));
        i++;
    }
    return true;
}

// Moves the items that a shape adder left in a scratch list around the
// sentinel `mark` into obj's list: those before it go to the head, in their
// order, those after it to the tail, just where the adder would have put
// them in obj itself. *tail is the last cell of obj's list (null: not known
// yet; it is found once here and kept). `take(item, at_head)` sees every
// moved item in list order. The sentinel's cell is freed, not its item.
template <class Take>
void splice_around(listitem **scratch, const void *mark, listitem **head, listitem **tail, Take take)
{
    listitem *mark_cell = *scratch, *front_last = nullptr;
    for (; mark_cell && mark_cell->data != mark; mark_cell = mark_cell->next)
        front_last = mark_cell;
    listitem *front_first = front_last ? *scratch : nullptr;
    listitem *back_first = mark_cell ? mark_cell->next : nullptr, *back_last = nullptr;
    for (listitem *q = front_first; q && q != mark_cell; q = q->next)
        take(q->data, true);
    for (listitem *q = back_first; q; q = q->next) {
        take(q->data, false);
        back_last = q;
    }
    if (!*tail && *head)
        *tail = list_end(*head);
    if (front_first) {
        front_last->next = *head;
        if (!*head)
            *tail = front_last;
        *head = front_first;
    }
    if (back_first) {
        if (*tail)
            (*tail)->next = back_first;
        else
            *head = back_first;
        *tail = back_last;
    }
    if (mark_cell)
        myfree(mark_cell);
    *scratch = nullptr;
    list_prepare_fast(nullptr, 0);
}

// A shape is built in a scratch object and its vertices and surfaces moved
// into the record's object. The adders refresh the normals and the preview
// of the object they are given; given the object being read, each shape line
// would cost the whole object so far, and a subdivision level read earlier
// (not yet checked against the limit) would build its preview then. The
// load ends with a refresh of the whole tree, which gives every normal and
// preview the values a refresh at each shape would have ended with.
// Sentinels show which items the adder put at the head and which at the tail.
template <class Fn>
void add_shape(zv_reader &st, record &rec, Fn add)
{
    object_t *obj = rec.obj;
    if (!rec.made_listed) {
        // Every surface so far came from a surface record, at the head.
        rec.made.clear();
        for (listitem *l = obj->surfaces; l; l = l->next)
            rec.made.push_back(static_cast<surface_t *>(l->data));
        std::reverse(rec.made.begin(), rec.made.end());
        rec.made_listed = true;
    }
    object_t *scratch = new_object(OBJECT_POLY);
    if (!scratch)
        return;
    scratch->crease = obj->crease;
    vertex_t *vertex_mark = new_vertex();
    surface_t *surface_mark = new_surface();
    object_add_vertex(scratch, vertex_mark);
    object_add_surface(scratch, surface_mark);
    add(scratch);
    // A shape is as large as the detail settings make it, whatever the
    // line: what it made is taken from the budget before it joins the model.
    if (!take(st, import_counts_of(scratch))) {
        object_free(scratch);
        return;
    }

    std::vector<vertex_t *> at_head;
    splice_around(&scratch->vertices, vertex_mark, &obj->vertices, &rec.vertex_tail, [&](void *item, bool head) {
        vertex_t *v = static_cast<vertex_t *>(item);
        v->owner = obj;
        obj->numvert++;
        if (head)
            at_head.push_back(v);
        else
            rec.vertices.push_back(v);
    });
    for (auto v = at_head.rbegin(); v != at_head.rend(); ++v)
        rec.vertices.push_front(*v);
    splice_around(&scratch->surfaces, surface_mark, &obj->surfaces, &rec.surface_tail, [&](void *item, bool) {
        surface_t *s = static_cast<surface_t *>(item);
        s->owner = obj;
        obj->numsurf++;
        note_made(rec, s);
    });
    scratch->numvert = scratch->numsurf = 0;
    vertex_free(vertex_mark);
    surface_free(surface_mark);
    object_free(scratch);
}

// Lines that add a ready-made shape or scale the object (files written by
// hand); answers false when the keyword is none of them.
bool read_shape_line(zv_reader &st, record &rec)
{
    object_t *obj = rec.obj;
    char **t = st.tokv;
    if (keyword_is(st, "sphere")) {
        if (st.ntok == 2)
            add_shape(st, rec, [&](object_t *into) { object_add_sphere_view(into, to_float(t[1])); });
        else
            printf("expected 'sphere <float>' at line %d\n", st.line_no);
    } else if (keyword_is(st, "cube")) {
        if (st.ntok == 4)
            add_shape(st, rec, [&](object_t *into) {
                object_add_cube_view(into, to_float(t[1]), to_float(t[2]), to_float(t[3]));
            });
        else
            printf("expected 'cube <float> <float> <float>' at line %d\n", st.line_no);
    } else if (keyword_is(st, "ellipse")) {
        if (st.ntok == 3)
            add_shape(st, rec, [&](object_t *into) {
                object_add_disk_view(into, 0, to_float(t[1]), to_float(t[2]), prefs.disk_segments);
            });
        else
            printf("expected 'ellipse <float> <float>' at line %d\n", st.line_no);
    } else if (keyword_is(st, "cylinder")) {
        if (st.ntok == 4)
            add_shape(st, rec, [&](object_t *into) {
                object_add_cylinder_view(into, 2, to_float(t[1]), 1.0f, to_int(t[2]), to_int(t[3]));
            });
        else
            printf("expected 'cylinder <float radius> <bool top(1 = true, 0 = false)> <bool bottom>' "
                   "at line %d\n",
                   st.line_no);
    } else if (keyword_is(st, "scale")) {
        if (st.ntok == 4)
            object_scale(obj, to_float(t[1]), to_float(t[2]), to_float(t[3]));
        else
            printf("expected 'scale <float> <float> <float>' at line %d\n", st.line_no);
    } else {
        return false;
    }
    return true;
}

// ---- the record ----

// Applied once to each object, whichever way its record ends.
void finish_record(record &rec)
{
    object_t *obj = rec.obj;
    if (!obj)
        return;
    if (rec.cover_material >= 0 && rec.made_listed) {
        for (size_t i = 0; i < rec.covered; i++)
            surface_set_col(rec.made[i], rec.cover_material);
    } else if (rec.cover_material >= 0) {
        // The list is newest first: the surfaces made before the mat line
        // are its last `covered` ones.
        listitem *l = obj->surfaces;
        for (size_t i = rec.covered; i < rec.made_count && l; i++)
            l = l->next;
        for (; l; l = l->next)
            surface_set_col(static_cast<surface_t *>(l->data), rec.cover_material);
    }
    rec.cover_material = -1;
    // A preview beyond the limit that the level command enforces would
    // exhaust memory when the normals are refreshed.
    if (obj->subdivision_level > 0) {
        int projected = subdivision_projected_surfaces(obj, obj->subdivision_level);
        if (projected > prefs.subdivision_max_polys) {
            printf("subdiv: object '%s' has %d surfaces; level %d would make %d, more than the "
                   "'max subdivision surfaces' value (%d) - level not set\n",
                   obj->name ? obj->name : "", obj->numsurf, (int)obj->subdivision_level, projected,
                   prefs.subdivision_max_polys);
            obj->subdivision_level = 0;
        }
    }
}

void read_material_line(zv_reader &st)
{
    if (st.ntok != 22) {
        printf("expected 21 params after \"MATERIAL\" - line %d\n", st.line_no);
        return;
    }
    char **t = st.tokv;
    material_t m;
    material_init(&m);
    zv_material_set_name(&m, t[1]);
    for (int i = 0; i < 3; i++) {
        m.rgb[i] = to_float(t[3 + i]);
        m.amb[i] = to_float(t[7 + i]);
        m.emis[i] = to_float(t[11 + i]);
        m.spec[i] = to_float(t[15 + i]);
    }
    m.shi = to_float(t[19]);
    m.trans = to_float(t[21]);
    int index = zv_palette_get_new_material_index(&m);
    myfree(m.name);
    st.materials.push_back(index < 0 ? 0 : index);
    debugf("line %d new material (number %d in file, global id is %d)\n", st.line_no,
           (int)st.materials.size() - 1, index);
}

// "data n" and the n bytes after the line.
void read_data(zv_reader &st, object_t *obj)
{
    if (st.ntok != 2) {
        printf("expected 'data <number>' at line %d\n", st.line_no);
        return;
    }
    long long n = strtoll(st.tokv[1], nullptr, 10);
    if (n < 1)
        return;
    if (n > st.in.left()) {
        printf("data: %lld bytes announced at line %d but only %lld left in the file - ignored\n", n,
               st.line_no, st.in.left());
        return;
    }
    if (!import_budget_take_bytes(n)) {
        st.fatal = true;
        return;
    }
    std::string text;
    if (!st.in.read_bytes(text, n))
        return;
    int c;
    while ((c = st.in.peek()) == ' ' || c == '\t' || c == '\r' || c == '\n')
        st.in.get();
    st.line_no++;
    object_set_userdata(obj, text.c_str());
    debugf("STRING %d, string \"%s\" \n", (int)n, text.c_str());
}

// The keywords of an object's own values; answers false when the keyword
// is none of them.
bool read_value_line(zv_reader &st, record &rec)
{
    object_t *obj = rec.obj;
    char **t = st.tokv;
    if (keyword_is(st, "data")) {
        read_data(st, obj);
    } else if (keyword_is(st, "name")) {
        if (st.ntok == 2)
            object_set_name(obj, t[1]);
        else
            printf("expected quoted name at line %d (got %d tokens)\n", st.line_no, st.tokc);
    } else if (keyword_is(st, "crease")) {
        if (st.ntok == 2)
            zv_object_set_crease_angle(obj, to_float(t[1]));
        else
            printf("crease: expected float at line %d (got %d tokens)\n", st.line_no, st.tokc);
    } else if (keyword_is(st, "subdiv")) {
        if (st.ntok != 2) {
            printf("subdiv: expected int at line %d (got %d tokens)\n", st.line_no, st.tokc);
        } else {
            int level = to_int(t[1]);
            if (level >= 0 && level <= 255)
                obj->subdivision_level = (uint8_t)level;
            else
                printf("subdiv: level %d at line %d is out of range (0 to 255)\n", level, st.line_no);
        }
    } else if (keyword_is(st, "texture")) {
        if (st.ntok == 2) {
            if (!search_and_set_texture(obj, st.path, t[1]) && st.missing_seen.insert(t[1]).second)
                st.missing_textures.push_back(t[1]);
        } else
            printf("expected quoted texture name at line %d\n", st.line_no);
    } else if (keyword_is(st, "texrep")) {
        if (st.ntok == 3)
            object_set_texture_repeat(obj, to_float(t[1]), to_float(t[2]));
        else
            printf("expected 'texrep <float> <float>' at line %d\n", st.line_no);
    } else if (keyword_is(st, "texoff")) {
        if (st.ntok == 3)
            object_set_texture_offset(obj, to_float(t[1]), to_float(t[2]));
        else
            printf("expected 'texoff <float> <float>' at line %d\n", st.line_no);
    } else if (keyword_is(st, "rot")) {
        float *m = obj->rot;
        scan_floats_after_word(st.copy, m, 9);
    } else if (keyword_is(st, "url")) {
        if (st.ntok == 2)
            object_set_url(obj, t[1]);
        else
            printf("expected one arg to url at line %d (got %d)\n", st.line_no, st.tokc);
    } else if (keyword_is(st, "mat")) {
        if (!has_number(st))
            return true;
        int i = to_int(t[1]);
        int count = (int)st.materials.size();
        if (i >= 0 && i < count) {
            rec.covered = rec.made_count;
            rec.cover_material = st.materials[(size_t)i];
        } else {
            printf("line %d object material index (%d) out of range [palette is 0->%d]\n", st.line_no,
                   i, count - 1);
        }
    } else {
        return read_shape_line(st, rec);
    }
    return true;
}

object_t *read_zv_object(zv_reader &st, object_t *parent, listitem **parent_kids_tail, int depth);

// A new current object for the record. Only one top-level object is kept:
// an earlier one, which nothing can reach any more, is freed.
void start_object(zv_reader &st, record &rec, object_t *parent, listitem **parent_kids_tail)
{
    if (st.tokc < 2) {
        printf("expected an object type after OBJECT at line %d\n", st.line_no);
        return;
    }
    if (!take(st, import_counts{1, 0, 0, 0}))
        return;
    object_t *obj = new_object(string_to_objecttype(st.tokv[1]));
    if (!obj) {
        printf("can't create object (memory problem?)\n");
        return;
    }
    finish_record(rec);
    if (parent) {
        object_add_child_tail(parent, obj, parent_kids_tail);
    } else {
        if (st.root) {
            object_free(st.root);
            st.lights_tail = nullptr;  // the freed lights left the list
        }
        st.root = obj;
    }
    rec.obj = obj;
    rec.vertex_tail = rec.kids_tail = rec.surface_tail = nullptr;
    rec.vertices.clear();
    rec.made.clear();
    rec.made_count = 0;
    rec.made_listed = false;
    rec.covered = 0;
    if (object_is_light(obj))
        native_register_light(obj, &st.lights_tail);
}

// The kids line ends the record: it is placed in its parent's frame, then
// its children are read in its own.
object_t *read_kids(zv_reader &st, record &rec, object_t *parent, const point3_t &pending_loc,
                    int depth)
{
    object_t *obj = rec.obj;
    int n = to_int(st.tokv[1]);
    if (parent) {
        float local_rot[9];
        matrix_copy(obj->rot, local_rot);
        native_place_in_parent(obj, local_rot, pending_loc);
    }
    finish_record(rec);
    for (int i = 1; i <= n; i++) {
        object_t *child = read_zv_object(st, obj, &rec.kids_tail, depth + 1);
        if (st.fatal)
            return nullptr;
        if (!child) {
            printf("error reading expected child object %d of %d at line: %d\n", i, n, st.line_no);
            // Each enclosing record ends here too; the innermost says it.
            if (!st.told_missing_object)
                import_note("ZORV file: the file is damaged or cut short at line " + std::to_string(st.line_no) +
                            ", inside object " + std::to_string(i) + " of " + std::to_string(n) +
                            " - that object is incomplete and the ones after it are missing");
            st.told_missing_object = true;
            break;
        }
    }
    return obj;
}

object_t *read_zv_object(zv_reader &st, object_t *parent, listitem **parent_kids_tail, int depth)
{
    if (!native_depth_allowed(depth, st.line_no)) {
        st.fatal = true;
        return nullptr;
    }
    record rec;
    point3_t pending_loc = {0, 0, 0};
    // A record that cannot be finished answers null; what it made stays
    // where it is, complete as far as it was read.
    auto fail = [&]() -> object_t * {
        finish_record(rec);
        return nullptr;
    };
    while (read_line(st)) {
        tokenize(st);
        if (st.tokc == 0)
            continue;
        char **t = st.tokv;
        if (keyword_is(st, "MATERIAL")) {
            read_material_line(st);
        } else if (keyword_is(st, "MAT")) {
            if (st.ntok != 2)
                printf("expected quoted name for MAT at line %d (got %d tokens)\n", st.line_no, st.tokc);
        } else if (keyword_is(st, "LIGHT")) {
            printf("Light\n");
        } else if (keyword_is(st, "OBJECT")) {
            start_object(st, rec, parent, parent_kids_tail);
        } else if (!rec.obj) {
            // Values before any object have nothing to belong to.
            printf("ignoring %s\n", t[0]);
        } else if (keyword_is(st, "loc")) {
            float xyz[3] = {pending_loc.x, pending_loc.y, pending_loc.z};
            scan_floats_after_word(st.copy, xyz, 3);
            pending_loc = {xyz[0], xyz[1], xyz[2]};
        } else if (keyword_is(st, "numvert")) {
            if (!has_number(st))
                continue;
            int n = to_int(t[1]);
            debugf("numvert %d\n", n);
            if (n >= 1 && !read_vertices(st, rec, n))
                return fail();
        } else if (keyword_is(st, "numsurf")) {
            if (!has_number(st))
                continue;
            int n = to_int(t[1]);
            debugf("numsurf %d\n", n);
            for (int i = 0; i < n; i++) {
                int r = read_surface(st, rec);
                if (r == 0)
                    printf("error whilst reading surface at line: %d\n", st.line_no);
                if (r <= 0)
                    return fail();
            }
        } else if (keyword_is(st, "kids")) {
            if (has_number(st))
                return read_kids(st, rec, parent, pending_loc, depth);
        } else if (!read_value_line(st, rec)) {
            printf("ignoring %s\n", t[0]);
        }
    }
    finish_record(rec);
    return rec.obj;
}

}  // namespace

object_t *readfile_zv2(const char *path)
{
    if (!path)
        return nullptr;
    set_current_file(path);
    // What the file makes is taken from one budget, the import's when it
    // is imported.
    import_budget_scope budget(path);
    zv_reader st;
    st.path = path;
    if (!st.in.open(path)) {
        message_dialog("Load ZORV file:\n\ncan't open file %s for reading - %s\n", path, st.in.error().c_str());
        return nullptr;
    }
    // The first line names the format and is short: a file that has
    // something else there is refused after its first bytes, however long.
    const char *word = "";
    st.in.set_line_limit(HEADER_LINE_MAX);
    if (read_line(st)) {
        tokenize(st);
        if (st.tokc > 0)
            word = st.tokv[0];
    }
    st.in.set_line_limit(0);
    if (strncmp(word, "ZORV", 4) != 0) {
        message_dialog("Load ZORV file:\nThe file '%s' is not a valid ZORV file.", path);
        return nullptr;
    }
    long version = strtol(word + 4, nullptr, 16);
    if (version > ZV_FILE_VERSION) {
        message_dialog("Load ZORV file:\n\nThis ZORV file '%s' is from a newer version of ZORV.\n"
                       "It will be loaded but some features may be unsupported.\n\n"
                       "See 'about' for details on how to get the latest version of ZORV.",
                       path);
    } else if (version <= ZV_FILE_VERSION_OLD_MAX) {
        st.in.close();
        return readfile_zv_old2(path);
    }
    display_message("Loading ZORV file...");
    st.oldpercent = 0;
    object_t *root = read_zv_object(st, nullptr, nullptr, 0);
    st.in.close();
    // A material the budget refused fails the file, even when nothing after
    // it asked the budget again.
    if (!root || st.fatal || import_budget_refused()) {
        // The read made a tree but cannot answer it: nothing may be left behind.
        if (st.root)
            object_free(st.root);
        root = nullptr;
    }
    for (const std::string &name : st.missing_textures)
        if (root)
            import_note("ZORV file: the texture file '" + name +
                        "' was not found - its objects have no texture (saving the model now drops it)");
    if (root && st.dropped_corners)
        import_note("ZORV file: " + std::to_string(st.dropped_corners) +
                    " surface corners name vertices their object does not have - left out");
    if (root) {
        // The records are all made: the memory kept ready for more goes back
        // before the normals take their scratch, not after.
        memory_pools_release_tails();
        display_message("calculating normals...");
        object_calc_normals_force(root);
        display_message("Done.");
        set_progress_bar(0);
    } else {
        display_message("no objects loaded");
    }
    return root;
}

object_t *zv_import_zv(char *path) { return readfile_zv2(path); }
