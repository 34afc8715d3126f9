// Materials and the palette: a growable array of materials whose positions
// are the material indices that surfaces carry.
#include "core/material.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "core/hooks.h"
#include "core/memory.h"
#include "core/props.h"

material_t **palette;
int num_palette;
int max_palette;

// rgb_to_index is called once per surface by the readers, so the first palette
// index of each exact 24-bit diffuse colour is kept in a map. Entries whose
// diffuse colour is not exactly such a colour can never match and stay out.
static std::unordered_map<uint32_t, int> colour_index;
static bool colour_index_stale;

static const float byte_scale = 0.003921569f;  // 1/255 in single precision

static float byte_to_float(int byte)
{
    return (float)byte * byte_scale;
}

static void set_colour4(float *v, float r, float g, float b, float a)
{
    v[0] = r;
    v[1] = g;
    v[2] = b;
    v[3] = a;
}

void material_init(material_t *m)
{
    set_colour4(m->rgb, 1, 1, 1, 1);
    set_colour4(m->amb, 0.2f, 0.2f, 0.2f, 1);
    set_colour4(m->spec, 0.5f, 0.5f, 0.5f, 1);
    set_colour4(m->emis, 0, 0, 0, 1);
    m->shi = 10;
    m->trans = 0;
    m->name = nullptr;
    string_set_value(&m->name, "");
    m->props = nullptr;
}

static material_t *alloc_material()
{
    material_t *m = static_cast<material_t *>(myalloc(sizeof(material_t)));
    if (m == nullptr)
        printf("can't alloc material\n");
    return m;
}

material_t *new_material()
{
    material_t *m = alloc_material();
    if (m)
        material_init(m);
    return m;
}

void material_init_rgb(material_t *m, int colour)
{
    material_init(m);
    long_rgb_to_floats(colour, &m->rgb[0], &m->rgb[1], &m->rgb[2]);
    m->rgb[3] = 1;
}

material_t *new_material_rgb(int colour)
{
    material_t *m = alloc_material();
    if (m)
        material_init_rgb(m, colour);
    return m;
}

material_t *new_material_copy(material_t *src)
{
    material_t *m = alloc_material();
    if (m == nullptr)
        return nullptr;
    *m = *src;
    m->name = nullptr;
    if (src->name)
        string_set_value(&m->name, src->name);
    // The copy gets its own properties: shared cells would be freed twice.
    m->props = zv_proplist_duplicate(src->props);
    return m;
}

void zv_material_set_name(material_t *m, const char *name)
{
    if (m)
        string_set_value(&m->name, name);
}

void long_rgb_to_floats(int colour, float *r, float *g, float *b)
{
    *r = byte_to_float((colour >> 16) & 0xff);
    *g = byte_to_float((colour >> 8) & 0xff);
    *b = byte_to_float(colour & 0xff);
}

// One channel in 0..255; out-of-range and NaN values are clamped so that a
// stray component never spills into its neighbour's bits.
static int channel_to_byte(float f)
{
    float scaled = f * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return (int)scaled;
}

int rgb_floats_to_long(float r, float g, float b)
{
    return channel_to_byte(r) << 16 | channel_to_byte(g) << 8 | channel_to_byte(b);
}

int index_to_rgb(int index)
{
    material_t *m = palette[index];
    return rgb_floats_to_long(m->rgb[0], m->rgb[1], m->rgb[2]);
}

// The 24-bit colour whose conversion gives exactly this channel value.
static bool channel_exact_byte(float f, uint32_t *byte)
{
    if (!(f >= 0.0f && f <= 2.0f))  // also refuses NaN
        return false;
    long k = lrintf(f * 255.0f);
    if (k < 0 || k > 255 || byte_to_float((int)k) != f)
        return false;
    *byte = (uint32_t)k;
    return true;
}

static bool material_colour_key(const material_t *m, uint32_t *key)
{
    uint32_t r, g, b;
    if (!channel_exact_byte(m->rgb[0], &r) || !channel_exact_byte(m->rgb[1], &g) ||
        !channel_exact_byte(m->rgb[2], &b))
        return false;
    *key = r << 16 | g << 8 | b;
    return true;
}

// emplace keeps an existing entry, so the map holds the first index.
static void index_palette_entry(int i)
{
    uint32_t key;
    if (material_colour_key(palette[i], &key))
        colour_index.emplace(key, i);
}

static void rebuild_colour_index()
{
    colour_index.clear();
    for (int i = 0; i < num_palette; i++)
        index_palette_entry(i);
    colour_index_stale = false;
}

void palette_material_changed(int index)
{
    colour_index_stale = true;
}

int zv_get_num_palette()
{
    return num_palette;
}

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
    if (m == nullptr)
        return -1;
    if (max_palette < num_palette + 1) {
        material_t **grown =
            static_cast<material_t **>(myalloc((int)((num_palette + 20) * sizeof(material_t *))));
        if (grown == nullptr)
            return -1;
        if (num_palette > 0)
            memcpy(grown, palette, num_palette * sizeof(material_t *));
        debugf("EXPANDING PALETTE \n");
        max_palette += 20;
        if (palette)
            myfree(palette);
        palette = grown;
    }
    int index = num_palette;
    palette[index] = m;
    tcl_command("add_palette_button #%06x %d", index_to_rgb(index), index);
    num_palette++;
    if (!colour_index_stale)
        index_palette_entry(index);
    return index;
}

static bool colour_matches(const material_t *m, float r, float g, float b)
{
    return m->rgb[0] == r && m->rgb[1] == g && m->rgb[2] == b;
}

int rgb_to_index(int colour)
{
    float r, g, b;
    long_rgb_to_floats(colour, &r, &g, &b);
    if (colour_index_stale)
        rebuild_colour_index();
    auto hit = colour_index.find((uint32_t)colour & 0xffffff);
    // A material changed in place without notice shows up here; rebuild once.
    if (hit != colour_index.end() && !colour_matches(palette[hit->second], r, g, b)) {
        rebuild_colour_index();
        hit = colour_index.find((uint32_t)colour & 0xffffff);
    }
    if (hit != colour_index.end())
        return hit->second;
    material_t *m = new_material_rgb(colour);
    if (m == nullptr)
        return -1;
    return zv_palette_append_material(m);
}
