// Material records and the conversions between 24-bit colours and float
// channels.
#include "core/material.h"

#include <cstdio>

#include "core/memory.h"
#include "core/props.h"

static const float byte_scale = 0.003921569f;  // 1/255 in single precision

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
    long_rgb_to_floatv(colour, m->rgb);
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

void material_free(material_t *m)
{
    if (!m)
        return;
    zv_proplist_free(&m->props);
    if (m->name)
        myfree(m->name);
    myfree(m);
}

void zv_material_set_name(material_t *m, const char *name)
{
    if (m)
        string_set_value(&m->name, name);
}

// ---- colour conversions ----

static float byte_to_float(int byte) { return (float)byte * byte_scale; }

void long_rgb_to_floats(int colour, float *r, float *g, float *b)
{
    *r = byte_to_float((colour >> 16) & 0xff);
    *g = byte_to_float((colour >> 8) & 0xff);
    *b = byte_to_float(colour & 0xff);
}

void long_rgb_to_floatv(int colour, float *v)
{
    long_rgb_to_floats(colour, &v[0], &v[1], &v[2]);
    v[3] = 1;
}

// A channel already scaled to 0..255, truncated; out-of-range values and NaN
// are clamped so that a stray component never spills into its neighbour's
// bits.
static int clamp_byte(float scaled)
{
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return (int)scaled;
}

// The product is rounded to single precision before it is truncated.
static int channel_to_byte(float f) { return clamp_byte(f * 255.0f); }

int rgb_floats_to_long(float r, float g, float b)
{
    return channel_to_byte(r) << 16 | channel_to_byte(g) << 8 | channel_to_byte(b);
}

int rgb_floatv_to_long(const float *v) { return rgb_floats_to_long(v[0], v[1], v[2]); }

int rgb_float255v_to_long(const float *v)
{
    return clamp_byte(v[0]) << 16 | clamp_byte(v[1]) << 8 | clamp_byte(v[2]);
}

int rgb_floatv_to_long_sgi(const float *v) { return rgb_floats_to_long(v[2], v[1], v[0]); }
