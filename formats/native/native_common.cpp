// Pieces the native readers and writers share: the buffered input, the
// placement of a record in its parent's frame, linear appends, the type
// words and the name of the current model file.
#include <cstdio>
#include <cstring>

#include "core/filenames.h"
#include "core/hooks.h"
#include "core/lights.h"
#include "core/matrix.h"
#include "core/vertex.h"
#include "formats/native/native.h"
#include "formats/native/native_internal.h"
#include "ops/transform.h"

// ---- the current model file ----

static std::string file_fullname, file_folder, file_basename;

// A null path clears all three names. The getters answer c_str of these strings, so their pointers
// stay valid only until the next call here.
void set_current_file(const char *path)
{
    file_fullname = path ? path : "";
    file_folder = filename_get_path(file_fullname);
    file_basename = filename_get_file(file_fullname);
    debugf("path %s\n", file_folder.c_str());
    debugf("name %s\n", file_basename.c_str());
}

const char *current_file_fullname() { return file_fullname.c_str(); }
const char *current_file_folder() { return file_folder.c_str(); }
const char *current_file_basename() { return file_basename.c_str(); }

// ---- words ----

const char *objecttype_to_string(int type)
{
    // 231 is written as "group", so it reads back as OBJECT_GROUP; every type not named here is
    // written as "poly".
    switch (type) {
    case OBJECT_GROUP:
    case 231:
        return "group";
    case OBJECT_LIGHT:
        return "light";
    case OBJECT_CUBE_OLD:
        return "cube";
    case OBJECT_SPHERE_OLD:
        return "sphere";
    case OBJECT_WORLD:
        return "world";
    default:
        // Any other number would read back as a poly object anyway.
        return "poly";
    }
}

// The match is exact and case-sensitive over the six words, and word must not be null because it
// goes to strcmp.
int string_to_objecttype(const char *word)
{
    static const struct {
        const char *word;
        int type;
    } words[] = {{"world", OBJECT_WORLD}, {"poly", OBJECT_POLY},     {"group", OBJECT_GROUP},
                 {"light", OBJECT_LIGHT}, {"cube", OBJECT_CUBE_OLD}, {"sphere", OBJECT_SPHERE_OLD}};
    for (const auto &w : words)
        if (strcmp(word, w.word) == 0)
            return w.type;
    return OBJECT_POLY;
}

// A word's index in this table is its surface type number, and both conversions below rely on
// that.
static const char *const surface_type_words[] = {"polygon", "closedline", "line", "tmesh"};

int string_to_surfacetype(const char *word)
{
    for (int i = 0; i < 4; i++)
        if (strcmp(word, surface_type_words[i]) == 0)
            return i;
    return 0;
}

const char *surfacetype_to_string(int type)
{
    return type >= 0 && type < 4 ? surface_type_words[type] : nullptr;
}

// The low and high bytes swap and the middle and top bytes stay: 0x123456 gives 0x563412, and a
// second call gives the colour back.
int reverse_rgb(int colour)
{
    return (colour & ~0xff00ff) | ((colour >> 16) & 0xff) | ((colour & 0xff) << 16);
}

// Each \n or \r becomes one blank, so the length stays the same: "a\r\nb" becomes "a  b". A null s
// gives an empty string.
std::string native_one_line(const char *s)
{
    std::string out = s ? s : "";
    for (char &c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}

// ---- input ----

long native_input::read_raw_line(std::string &line)
{
    line.clear();
    while (fill()) {
        // Up to the line feed in one go.
        const char *start = buffer + next;
        long avail = have - next;
        const char *lf = static_cast<const char *>(memchr(start, '\n', (size_t)avail));
        // When the buffer holds a line feed, take runs through it: buffered "ab\ncd" from next 0
        // takes 3 bytes, "ab\n", and leaves "cd". Without one, the whole buffer is taken and the
        // loop refills.
        long take = lf ? lf - start + 1 : avail;
        if (!line_may_grow(line.size() + (size_t)take))
            return -1;
        line.append(start, (size_t)take);
        next += take;
        consumed += take;
        if (lf)
            break;
    }
    // Bytes read before an error still count as a line. Only an error with nothing read answers
    // -1; a clean end with nothing read answers 0.
    if (line.empty() && read_error)
        return -1;
    return (long)line.size();
}

bool native_input::read_bytes(std::string &out, long long n)
{
    out.clear();
    if (n <= 0)
        return true;
    // The length is checked against what is left of the file before reserve, so a length taken
    // from the file cannot cause a large allocation for bytes that are not there.
    if (n > left())
        return false;
    out.reserve((size_t)n);
    while ((long long)out.size() < n) {
        if (!fill())
            return false;
        long long want = n - (long long)out.size();
        // Each round takes the smaller of what is buffered and what is still wanted.
        long take = have - next < want ? have - next : (long)want;
        out.append(buffer + next, (size_t)take);
        next += take;
        consumed += take;
    }
    return true;
}

// ---- building ----

bool native_depth_allowed(int depth, int line)
{
    // Depth 1000 is still allowed; 1001 is refused.
    if (depth <= NATIVE_MAX_DEPTH)
        return true;
    printf("objects nested deeper than %d levels at line %d - file not loaded\n", NATIVE_MAX_DEPTH, line);
    return false;
}

void native_place_in_parent(object_t *obj, const float *local_rot, point3_t local_pos)
{
    // obj->parent must be set. The position is turned by the parent's rotation before the move is
    // computed, and the vertices are turned by the new global rotation, not the local one.
    object_t *parent = obj->parent;
    float global_rot[9];
    matrix_rotate_point(parent->rot, &local_pos);
    matrix_multiply(parent->rot, local_rot, global_rot);
    matrix_copy(global_rot, obj->rot);
    pointlist_rotate_matrix(obj->vertices, obj->rot);
    point3_t by;
    object_translation_local_to_global(obj, &local_pos, &by);
    translate_object(obj, &by);
}

enum { MAX_SURFACE_CORNERS = 65535 };  // numvert is 16 bits

bool native_append_corner(surface_t *s, listitem **tail, vertex_t *v, float u, float v_coord)
{
    if (s->numvert >= MAX_SURFACE_CORNERS) {
        printf("surface already has %d corners - corner not added\n", MAX_SURFACE_CORNERS);
        return false;
    }
    // Only the first append with a null tail walks the list; each later append goes through the
    // kept tail.
    if (!*tail && s->corners)
        *tail = list_end(s->corners);
    *tail = list_add_item_fast(&s->corners, *tail, new_svertex(v, u, v_coord));
    s->numvert++;
    return true;
}

void native_register_light(object_t *obj, listitem **tail)
{
    // As with corners, a null tail while lights exist is found once with list_end, and later
    // lights are appended through it.
    if (!*tail && lights)
        *tail = list_end(lights);
    *tail = list_add_item_fast(&lights, *tail, obj);
}
