// Palette materials in OpenGL: the lit material of filled surfaces, the
// unlit colour of lines, preference colours, and the material memory.
#include "view/materials_gl.h"

#include <GL/gl.h>

#include <cstdio>
#include <unordered_set>

#include "core/palette.h"

namespace {

// -1 stands for no material remembered: material_memory_differs then answers 1 for any palette
// index, and cache_material and clear_material_memory put it back.
int remembered = -1;
// Rises by one on each cache_material call; palette_generation hands it out, so a drawing that
// kept the value it was made with can tell the palette changed since.
unsigned generation = 0;
// Materials already reported missing since the palette last changed.
std::unordered_set<int> reported_missing;
// Starts at -1, so the first miss clears the set and records the palette's size.
int reported_palette_size = -1;

// Gives the palette entry when index is in range and not null. Otherwise it prints each missing
// index once and answers null. The set is cleared when the palette's size changes. Example: with
// 10 entries, two lookups of 12 print one message; after the palette grows to 11 entries, 12 is
// reported again.
material_t *find_or_report(int index)
{
    if (index >= 0 && index < num_palette && palette[index])
        return palette[index];
    if (reported_palette_size != num_palette) {
        reported_missing.clear();
        reported_palette_size = num_palette;
    }
    if (reported_missing.insert(index).second)
        printf("col_set: material %d not found\n", index);
    return nullptr;
}

}  // namespace

void cache_material()
{
    remembered = -1;
    generation++;
    // Cleared as well, so a material still missing after the change is reported once more.
    reported_missing.clear();
}

unsigned palette_generation() { return generation; }

int material_memory() { return remembered; }

void clear_material_memory() { remembered = -1; }

// Example: with 3 remembered, a call with 5 answers 1 and remembers 5; a second call with 5
// answers 0.
int material_memory_differs(int index)
{
    if (index == remembered)
        return 0;
    remembered = index;
    return 1;
}

void col_set(int index, int force_blend)
{
    material_t *m = find_or_report(index);
    if (!m)
        return;
    // Example: trans 0.25 gives alpha 0.75, which is below 1, so blending goes on below.
    float alpha = 1 - m->trans;
    const float diffuse[4] = {m->rgb[0], m->rgb[1], m->rgb[2], alpha};
    const float ambient[4] = {m->amb[0], m->amb[1], m->amb[2], alpha};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, m->emis);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m->spec);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m->shi);
    if (force_blend || alpha < 1) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void col_set_simple(int index)
{
    if (material_t *m = find_or_report(index))
        glColor3f(m->rgb[0], m->rgb[1], m->rgb[2]);
}

void gl_col_long(int colour)
{
    // Example: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    glColor3ub((GLubyte)((colour >> 16) & 0xff), (GLubyte)((colour >> 8) & 0xff), (GLubyte)(colour & 0xff));
}

void set_gl_clear_col(int colour)
{
    // Each byte is divided by 255, so 0xff becomes 1.0.
    glClearColor(((colour >> 16) & 0xff) / 255.0f, ((colour >> 8) & 0xff) / 255.0f, (colour & 0xff) / 255.0f, 0);
}
