// The palette: appending, the default materials, the lookups of a colour or
// a whole material, the commands that let the scripts edit entries, and the
// palette functions of the plug-in interface.
#include "core/palette.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/material.h"
#include "core/memory.h"

material_t **palette;
int num_palette;
int max_palette;

// ---- lookup maps ----

// Readers look a colour or a material up once per surface, so the first
// palette index of each key is kept in a map. Entries join the maps lazily,
// at the next lookup, so a caller may still fill in a material it has just
// appended. Entries whose values can never match stay out.

namespace {

// The values material_compare compares, in its order.
struct material_key {
    double v[14];
    bool operator==(const material_key &o) const
    {
        for (int i = 0; i < 14; i++)
            if (v[i] != o.v[i])
                return false;
        return true;
    }
};

struct material_key_hash {
    size_t operator()(const material_key &k) const
    {
        size_t h = 0;
        for (double d : k.v) {
            if (d == 0)
                d = 0;  // -0.0 and 0.0 are equal, so they hash alike
            uint64_t bits;
            memcpy(&bits, &d, sizeof bits);
            h = (h ^ std::hash<uint64_t>()(bits)) * 0x100000001b3ull;
        }
        return h;
    }
};

struct lookup_map {
    int indexed = 0;  // palette entries [0, indexed) are in the map
    bool stale = false;
};

std::unordered_map<uint32_t, int> colour_index;
std::unordered_map<material_key, int, material_key_hash> material_index;
lookup_map colour_state, material_state;

}  // namespace

// The hundredths of a component, computed in double and truncated toward
// zero: components closer than 0.01 may count as equal.
static double hundredths(float c) { return std::trunc((double)c * 100.0); }

static void material_key_of(const material_t *m, material_key *key)
{
    const float *colours[4] = {m->rgb, m->amb, m->emis, m->spec};
    int n = 0;
    for (const float *c : colours)
        for (int ch = 0; ch < 3; ch++)
            key->v[n++] = hundredths(c[ch]);
    key->v[n++] = m->trans;
    key->v[n++] = m->shi;
}

static bool key_can_match(const material_key &key)
{
    for (double d : key.v)
        if (std::isnan(d))
            return false;
    return true;
}

int material_compare(const material_t *a, const material_t *b)
{
    material_key ka, kb;
    material_key_of(a, &ka);
    material_key_of(b, &kb);
    return ka == kb ? 1 : 0;
}

static float byte_value(int byte)
{
    float r, g, b;
    long_rgb_to_floats(byte, &r, &g, &b);
    return b;
}

// The byte whose conversion gives exactly this channel value.
static bool channel_exact_byte(float f, uint32_t *byte)
{
    if (!(f >= 0.0f && f <= 2.0f))  // also refuses NaN
        return false;
    long k = lrintf(f * 255.0f);
    if (k < 0 || k > 255 || byte_value((int)k) != f)
        return false;
    *byte = (uint32_t)k;
    return true;
}

static bool colour_key_of(const material_t *m, uint32_t *key)
{
    uint32_t r, g, b;
    if (!channel_exact_byte(m->rgb[0], &r) || !channel_exact_byte(m->rgb[1], &g) ||
        !channel_exact_byte(m->rgb[2], &b))
        return false;
    *key = r << 16 | g << 8 | b;
    return true;
}

// Brings a map up to the current palette; emplace keeps an existing entry,
// so the map holds the first index of each key.
template <class Map, class KeyOf>
static void catch_up(Map &map, lookup_map &state, KeyOf key_of)
{
    if (state.stale || state.indexed > num_palette) {
        map.clear();
        state.indexed = 0;
        state.stale = false;
    }
    for (; state.indexed < num_palette; state.indexed++) {
        typename Map::key_type key;
        if (key_of(palette[state.indexed], &key))
            map.emplace(key, state.indexed);
    }
}

static void update_colour_index()
{
    catch_up(colour_index, colour_state, colour_key_of);
}

static void update_material_index()
{
    catch_up(material_index, material_state, [](const material_t *m, material_key *key) {
        material_key_of(m, key);
        return key_can_match(*key);
    });
}

void palette_material_changed(int index)
{
    colour_state.stale = true;
    material_state.stale = true;
}

// ---- the array ----

int zv_get_num_palette() { return num_palette; }

material_t *zv_palette_get_material(int index)
{
    if (index < 0 || index >= num_palette) {
        printf("zv_palette_get_material failed: entry %d is bigger than palette size (%d)\n",
               index, num_palette);
        return nullptr;
    }
    return palette[index];
}

int zv_palette_append_material(material_t *m)
{
    if (m == nullptr || !import_budget_take_appended_material())
        return -1;
    if (max_palette < num_palette + 1) {
        // Doubling keeps a long run of appends linear.
        int room = max_palette < 20 ? 20 : 2 * max_palette;
        material_t **grown = static_cast<material_t **>(myalloc((int)(room * sizeof(material_t *))));
        if (grown == nullptr)
            return -1;
        if (num_palette > 0)
            memcpy(grown, palette, num_palette * sizeof(material_t *));
        debugf("EXPANDING PALETTE \n");
        max_palette = room;
        if (palette)
            myfree(palette);
        palette = grown;
    }
    int index = num_palette;
    palette[index] = m;
    num_palette++;
    tcl_call({"add_palette_button", index_to_string(index), std::to_string(index)});
    return index;
}

void create_palette()
{
    static const int colours[15] = {
        0x000000, 0xffffff, 0xa04040, 0xff0000, 0xff7700, 0xffff00, 0x00ff00, 0x458674,
        0xa0c0e0, 0x0000ff, 0x82004b, 0xee80ee, 0x444444, 0x888888, 0xcccccc,
    };
    num_palette = 0;
    palette_material_changed(-1);
    for (int i = 0; i < 15; i++) {
        material_t *m = new_material_rgb(colours[i]);
        if (!m)
            continue;
        char name[32];
        snprintf(name, sizeof name, "zorvmat%d", i);
        zv_material_set_name(m, name);
        zv_palette_append_material(m);
    }
}

// ---- lookups ----

// The first material of the colour, -1 if none.
static int find_rgb(int colour)
{
    update_colour_index();
    auto hit = colour_index.find((uint32_t)colour & 0xffffff);
    // A material changed in place without notice shows up here; start over.
    if (hit != colour_index.end() && index_to_rgb(hit->second) != (colour & 0xffffff)) {
        palette_material_changed(hit->second);
        update_colour_index();
        hit = colour_index.find((uint32_t)colour & 0xffffff);
    }
    return hit == colour_index.end() ? -1 : hit->second;
}

int rgb_to_index(int colour)
{
    int index = find_rgb(colour);
    if (index >= 0)
        return index;
    material_t *m = new_material_rgb(colour);
    if (m == nullptr)
        return -1;
    index = zv_palette_append_material(m);
    if (index < 0)
        material_free(m);
    return index;
}

bool palette_take_new_colours(const std::vector<int> &colours)
{
    std::vector<int> distinct;
    distinct.reserve(colours.size());
    for (int c : colours)
        distinct.push_back(c & 0xffffff);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    import_counts missing;
    for (int c : distinct)
        if (find_rgb(c) < 0)
            missing.materials++;
    return import_budget_take(missing);
}

int find_material(const material_t *m)
{
    if (!m)
        return -1;
    material_key key;
    material_key_of(m, &key);
    if (!key_can_match(key))
        return -1;
    update_material_index();
    auto hit = material_index.find(key);
    if (hit != material_index.end() && !material_compare(palette[hit->second], m)) {
        palette_material_changed(hit->second);
        update_material_index();
        hit = material_index.find(key);
    }
    return hit == material_index.end() ? -1 : hit->second;
}

int palette_share_material(material_t *m)
{
    int index = find_material(m);
    if (index < 0 && m)
        index = zv_palette_append_material(m);
    if (index < 0 || palette[index] != m)
        material_free(m);
    return index;
}

// The copy is freed when it cannot be appended.
static int append_copy(material_t *m)
{
    material_t *copy = new_material_copy(m);
    if (!copy)
        return -1;
    int index = zv_palette_append_material(copy);
    if (index < 0)
        material_free(copy);
    return index;
}

int zv_palette_get_new_material_index(material_t *m)
{
    int index = find_material(m);
    if (index >= 0 || !m)
        return index;
    return append_copy(m);
}

// ---- entries by index ----

int index_to_rgb(int index)
{
    assert(index >= 0 && index < num_palette);
    return rgb_floatv_to_long(palette[index]->rgb);
}

int zv_material_index_to_rgb(int index) { return index_to_rgb(index); }

void index_to_3f(int index, float *r, float *g, float *b)
{
    assert(index >= 0 && index < num_palette);
    const material_t *m = palette[index];
    *r = m->rgb[0];
    *g = m->rgb[1];
    *b = m->rgb[2];
}

char *index_to_string(int index)
{
    static char text[16];
    snprintf(text, sizeof text, "#%06x", index_to_rgb(index));
    return text;
}

int zv_material_has_transparency(int index)
{
    assert(index >= 0 && index < num_palette);
    return palette[index]->trans > 0 ? 1 : 0;
}

char *zv_material_get_name_index(int index)
{
    material_t *m = zv_palette_get_material(index);
    return m ? m->name : nullptr;
}

// ---- commands ----

int new_palette_entry(int index)
{
    material_t *m = zv_palette_get_material(index);
    if (!m)
        return -1;
    return append_copy(m);
}

static std::string float_word(float f)
{
    char text[64];
    snprintf(text, sizeof text, "%f", (double)f);
    return text;
}

// The colour editor gets the entry and its fourteen values in the order that
// set_palette_entry takes them back.
void edit_palette_entry(int index)
{
    const material_t *m = zv_palette_get_material(index);
    if (!m)
        return;
    const float values[14] = {m->rgb[0],  m->rgb[1],  m->rgb[2],  m->amb[0], m->amb[1],
                              m->amb[2],  m->emis[0], m->emis[1], m->emis[2], m->spec[0],
                              m->spec[1], m->spec[2], m->shi,     m->trans};
    std::vector<std::string> words = {"edit_colour_ui", std::to_string(index)};
    for (float v : values)
        words.push_back(float_word(v));
    tcl_call(words);
}

static void set_rgb(float *v, float r, float g, float b)
{
    v[0] = r;
    v[1] = g;
    v[2] = b;
}

void set_palette_entry(int index, float r, float g, float b, float ar, float ag, float ab, float er,
                       float eg, float eb, float sr, float sg, float sb, float shininess,
                       float transparency)
{
    material_t *m = zv_palette_get_material(index);
    if (!m)
        return;
    set_rgb(m->rgb, r, g, b);
    set_rgb(m->amb, ar, ag, ab);
    set_rgb(m->emis, er, eg, eb);
    set_rgb(m->spec, sr, sg, sb);
    m->shi = shininess;
    m->trans = transparency;
    palette_material_changed(index);
    materials_changed();
}

// ---- debug printers ----

void print_material(const material_t *m)
{
    printf("MATERIAL \"%s\" rgb %g %g %g  amb %g %g %g  emis %g %g %g  spec %g %g %g  shi %g  "
           "trans %g\n",
           "", m->rgb[0], m->rgb[1], m->rgb[2], m->amb[0], m->amb[1], m->amb[2], m->emis[0],
           m->emis[1], m->emis[2], m->spec[0], m->spec[1], m->spec[2], m->shi, m->trans);
}

void print_palette()
{
    for (int i = 0; i < num_palette; i++)
        print_material(palette[i]);
}
