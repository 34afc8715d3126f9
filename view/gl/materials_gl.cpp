// Palette materials in OpenGL: the lit material of filled surfaces, the
// unlit colour of lines, preference colours, and the material memory.
#include "view/gl/materials_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "core/palette.h"
#include "core/prefs.h"
#include "view/gl/gl_state.h"

namespace {

// Index of the last material recorded by material_memory_differs; -1 means none, so any valid
// index counts as different.
int remembered = -1;
unsigned generation = 0;
// Materials already reported missing since the palette last changed.
std::unordered_set<int> reported_missing;
// Palette size at the last report; when num_palette changes, the set of reported indices is
// emptied so each missing index is printed again.
int reported_palette_size = -1;

// Returns the palette entry only when the index is in range and the slot is non-null; otherwise
// prints at most one message per index and returns nullptr.
material_t *find_or_report(int index)
{
    if (index >= 0 && index < num_palette && palette[index])
        return palette[index];
    if (reported_palette_size != num_palette) {
        reported_missing.clear();
        reported_palette_size = num_palette;
    }
    // insert reports true only for an index not seen yet, which stops the same message being
    // printed on every frame.
    if (reported_missing.insert(index).second)
        printf("col_set: material %d not found\n", index);
    return nullptr;
}

}  // namespace

// Forgets the remembered material, bumps the generation so kept drawings count as stale, and lets
// missing materials be reported again.
void cache_material()
{
    remembered = -1;
    generation++;
    reported_missing.clear();
}

unsigned palette_generation() { return generation; }

int material_memory() { return remembered; }

void clear_material_memory() { remembered = -1; }

// Compares and records in one step: a run of surfaces with index 3 returns 1 for the first and 0
// for the rest, until the index changes or the memory is cleared.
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
    // Diffuse and ambient carry alpha = 1 - trans, so trans 0.25 gives alpha 0.75 and switches
    // blending on below.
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
        // Disabled explicitly so blending left on by an earlier transparent material does not
        // carry over to an opaque one.
        glDisable(GL_BLEND);
    }
}

// Luma with the Rec. 601 weights.
static float brightness(const float c[3]) { return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]; }

void line_colour_apart(float c[3], int background)
{
    const float min_contrast = 0.2f, min_distance = 0.3f;
    const float bg[3] = {((background >> 16) & 0xff) / 255.0f, ((background >> 8) & 0xff) / 255.0f,
                         (background & 0xff) / 255.0f};
    const float y = brightness(c), ybg = brightness(bg);
    // A colour of another hue shows on the background whatever its
    // brightness (pure red on mid grey).
    const float dr = c[0] - bg[0], dg = c[1] - bg[1], db = c[2] - bg[2];
    // Leaves the colour alone when either the brightness gap or the RGB distance is already large
    // enough.
    if (std::fabs(y - ybg) >= min_contrast || dr * dr + dg * dg + db * db >= min_distance * min_distance)
        return;
    const float darker = ybg - min_contrast, lighter = ybg + min_contrast;
    // Example: grey 0.5 on background 0x808080 (about 0.502) gives darker 0.302; since y is below
    // ybg and darker is at least 0, keep is 0.604 and c becomes 0.302.
    if ((y < ybg && darker >= 0) || lighter > 1) {
        // Towards black: y (1 - t) = darker.
        const float keep = y > 0 ? std::max(darker, 0.0f) / y : 0;
        for (int i = 0; i < 3; i++)
            c[i] *= keep;
    } else {
        // Towards white: y + t (1 - y) = lighter.
        const float t = (lighter - y) / (1 - y);
        for (int i = 0; i < 3; i++)
            c[i] += t * (1 - c[i]);
    }
}

void col_set_simple(int index)
{
    material_t *m = find_or_report(index);
    if (!m)
        return;
    float c[3] = {m->rgb[0], m->rgb[1], m->rgb[2]};
    // Works on a copy, so the palette's colour is unchanged; proj selects the flat view's
    // background or the 3D one.
    line_colour_apart(c, proj ? prefs.col_background : prefs.col_3dbackground);
    glColor3fv(c);
}

void gl_col_long(int colour)
{
    // Only the low 24 bits are used; anything above 0xFFFFFF is masked away.
    glColor3ub((GLubyte)((colour >> 16) & 0xff), (GLubyte)((colour >> 8) & 0xff), (GLubyte)(colour & 0xff));
}

void set_gl_clear_col(int colour)
{
    glClearColor(((colour >> 16) & 0xff) / 255.0f, ((colour >> 8) & 0xff) / 255.0f, (colour & 0xff) / 255.0f, 0);
}
