// Makes fontwire.zv, the font model that add_text and create_text read by
// default: each printable character of a TrueType font (DejaVu Sans unless
// another is named) as a poly object of closed lines, one em tall, named by
// the character. Run through scripts/make-fontwire.sh.
#include <cstdio>
#include <string>

#include "core/hierarchy.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/utf8.h"
#include "core/world.h"
#include "formats/native/native.h"
#include "text/ft_font.h"

namespace {

const char *const notice =
    "Glyph outlines of DejaVu Sans, flattened into closed lines. "
    "Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved. Bitstream Vera is a trademark of "
    "Bitstream, Inc. DejaVu changes are in public domain. Licensed under the Bitstream Vera license: "
    "see fontwire-LICENSE.txt.";

// Every glyph is centred at the same height, so that text set from it keeps
// one baseline: half the height of a capital.
const float centre_height = 0.365f;

}  // namespace

int main(int argc, char **argv)
{
    const char *ttf = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const char *out = argc > 2 ? argv[2] : "fontwire.zv";
    create_palette();
    FTGLOutlineFont font(ttf);
    if (font.Error() || !font.FaceSize(1, 4608)) {
        fprintf(stderr, "can't read the font %s\n", ttf);
        return 1;
    }
    font.setBezierStepSize(0.25f);
    font.CharMap(FT_ENCODING_UNICODE);

    object_t *root = new_world();
    object_set_userdata(root, notice);
    int count = 0;
    for (uint32_t code = 0x21; code <= 0xff; code++) {
        if (code >= 0x7f && code <= 0xa0)
            continue;  // control characters and the no-break space
        std::string name = utf8_encode(code);
        font.Render(name.c_str());
        object_t *text = font.ZorvExtract();
        object_t *glyph = text && text->kids ? static_cast<object_t *>(text->kids->data) : nullptr;
        if (glyph && glyph->numvert > 0) {
            object_remove_child_nocleanup(text, glyph);
            float xmin = 1e30f, xmax = -1e30f;
            for (listitem *p = glyph->vertices; p; p = p->next) {
                const vertex_t *v = static_cast<const vertex_t *>(p->data);
                xmin = v->x < xmin ? v->x : xmin;
                xmax = v->x > xmax ? v->x : xmax;
            }
            glyph->loc = {(xmin + xmax) / 2.0f, centre_height, 0.0f};
            object_set_name(glyph, name.c_str());
            object_add_child(root, glyph);
            count++;
        }
        if (text)
            object_free(text);
    }
    int ok = write_zv_object(out, root);
    printf("%s: %d glyphs from %s\n", ok ? out : "not written", count, ttf);
    object_free(root);
    return ok ? 0 : 1;
}
