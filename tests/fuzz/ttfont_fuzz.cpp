// Feeds arbitrary bytes to the TrueType text as a font file: each kind of
// glyph is built from whatever outlines FreeType finds in it, for a text
// that reaches plain, accented and missing characters. What is built is
// checked as a model tree, used as the program would use it and freed again.
#include <cstdint>
#include <cstdio>

#include "core/hooks_headless.h"
#include "core/object.h"
#include "text/ft_font.h"
#include "fuzz_input.h"

static fuzz_model_use model_use;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!freopen("/dev/null", "w", stdout) || !model_use.init())
        return 1;
    headless_set_echo(false);
    return 0;
}

static void render(FTFont &font)
{
    if (font.Error() || !font.FaceSize(12, 4608))
        return;
    font.setBezierStepSize(0.25f);
    font.CharMap(FT_ENCODING_UNICODE);
    font.Render("AO:b \xc3\xa9\xf0\x9f\x98\x80");
    object_t *text = font.ZorvExtract();
    fuzz_check_model(text);
    model_use.use(text);
    if (text)
        object_free(text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FTGLBevelFont bevelled(data, size);
    bevelled.Depth(0.5f);
    bevelled.BevelData(0.1f, 45.0f);
    render(bevelled);
    FTGLOutlineFont outline(data, size);
    render(outline);
    FTGLPolygonFont flat(data, size);
    render(flat);
    return 0;
}
