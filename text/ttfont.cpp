// The ttfont_create_text command.
#include "text/ttfont.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/hooks.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/strformat.h"
#include "core/undo.h"
#include "ops/scale.h"
#include "text/ft_font.h"
#include "text/ft_vectoriser.h"

namespace {

// FreeType's resolution: 64 pixels per point, so an em of size s is s
// model units once outline units are divided by 4096.
const unsigned TTFONT_RESOLUTION = 4608;

// A line on standard output, and on the status line for the user.
void tell(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Formats the text once so that standard output and the status line show the same words. The
// status line gets it without its trailing newline.
void tell(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string text = vstrprintf(fmt, ap);
    va_end(ap);
    fputs(text.c_str(), stdout);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    display_message("%s", text.c_str());
}

// Answers word i of the command, or "" when the command has fewer words or that word is null.
// Later words may therefore be left off.
const char *word(int argc, char **argv, int i) { return i < argc && argv[i] ? argv[i] : ""; }

// A missing or non-numeric word reads as 0, since strtod of "" or "abc" gives 0.
double number(int argc, char **argv, int i) { return strtod(word(argc, argv, i), nullptr); }

// Builds the FTGL font of one kind. The bevel depth is a share of the extrude depth: depth 2 with
// 25 per cent gives a bevel 0.5 deep.
std::unique_ptr<FTFont> make_font(char kind, const char *path, double depth, double bevel_percent,
                                  double bevel_angle)
{
    // A depth of 0 has no sides to extrude or bevel: the text is flat.
    if ((kind == 'b' || kind == 'e') && depth == 0.0)
        kind = 's';
    switch (kind) {
    case 'b': {
        FTGLBevelFont *font = new FTGLBevelFont(path);
        font->Depth((float)depth);
        font->BevelData((float)(bevel_percent * depth / 100.0), (float)bevel_angle);
        return std::unique_ptr<FTFont>(font);
    }
    case 'e': {
        FTGLExtrdFont *font = new FTGLExtrdFont(path);
        font->Depth((float)depth);
        return std::unique_ptr<FTFont>(font);
    }
    case 'o':
        return std::unique_ptr<FTFont>(new FTGLOutlineFont(path));
    case 's':
        return std::unique_ptr<FTFont>(new FTGLPolygonFont(path));
    }
    // Reached only for a kind other than b, e, o or s, which the caller refuses before calling.
    return nullptr;
}

}  // namespace

void ttfont_create_text(int argc, char **argv)
{
    const char *path = word(argc, argv, 1);
    const char *text = word(argc, argv, 2);
    const char *type = word(argc, argv, 3);
    // Signs are dropped, so -12 builds like 12. A missing size reads as 0 and is refused below.
    const double point_size = std::fabs(number(argc, argv, 4));
    const double depth = std::fabs(number(argc, argv, 5));
    const double bevel_percent = number(argc, argv, 6);
    const double bevel_angle = number(argc, argv, 7);
    const double detail = number(argc, argv, 8);

    if (!*text) {
        tell("ttfont: no text supplied\n");
        return;
    }
    printf("ttfont: creating text \"%s\"\n", text);
    // Only the first letter counts, and only that letter is lower-cased, so "Bevel", "b" and "bx"
    // all give b. An empty word gives the null character, which is refused.
    char kind = (char)(*type >= 'A' && *type <= 'Z' ? *type - 'A' + 'a' : *type);
    if (kind != 'b' && kind != 'e' && kind != 'o' && kind != 's') {
        tell("ttfont: unknown font object type \"%s\"\n", type);
        return;
    }
    std::unique_ptr<FTFont> font = make_font(kind, path, depth, bevel_percent, bevel_angle);
    if (font->Error()) {
        tell("ttfont: font initialization error\n");
        return;
    }
    if (font->CharMapCount() == 0) {
        tell("ttfont: the font has no character map, so no character can be found in it\n");
        return;
    }

    // A size that is not a finite number above 0 and up to the largest is
    // refused like one FreeType refuses; sizes beyond what FreeType takes
    // are built smaller and scaled up.
    const bool usable = std::isfinite(point_size) && point_size > 0.0 && point_size <= TTFONT_MAX_POINT_SIZE;
    // The face size is the whole part of the size, at least 1 and at most TTFONT_MAX_FACE_SIZE:
    // 12.7 gives 12, 0.4 gives 1 and 250 gives 100.
    const double whole = usable ? std::floor(point_size) : 0.0;
    unsigned face_size = whole >= 1.0 ? (unsigned)whole : 1;
    if (face_size > TTFONT_MAX_FACE_SIZE)
        face_size = TTFONT_MAX_FACE_SIZE;
    if (!usable || !font->FaceSize(face_size, TTFONT_RESOLUTION)) {
        // Reports the whole part of the size asked for, or 0 when that size is not finite or would
        // not fit an int.
        int asked = std::isfinite(point_size) && point_size < 2e9 ? (int)std::floor(point_size) : 0;
        tell("ttfont: failed to set font size to %d, try another point size\n", asked);
        return;
    }

    // The bezier step is the inverse of the detail, so a detail of 10 gives 0.1. A detail of 0, a
    // negative detail or one that is not a number gives a step of 0.2.
    if (detail > 0.0) {
        double step = 1.0 / detail;
        if (step < FT_MIN_BEZIER_STEP) {
            printf("ttfont: detail %g is finer than the curve step allows, using a step of %g\n", detail,
                   FT_MIN_BEZIER_STEP);
            step = FT_MIN_BEZIER_STEP;
        }
        font->setBezierStepSize((float)step);
    } else {
        font->setBezierStepSize(0.2f);
    }
    // Chosen before Render, so the text is looked up through the Unicode map.
    font->CharMap(FT_ENCODING_UNICODE);

    font->Render(text);
    object_t *obj = font->ZorvExtract();
    // With no object, nothing is added, selected or redrawn, and no message is shown.
    if (!obj)
        return;
    // The difference between the size asked for and the face size is made up by scaling x and y,
    // never depth. For example, 12.5 built at 12 scales by about 1.042, 250 built at 100 scales by
    // 2.5, and 0.4 built at 1 scales by 0.4.
    if (point_size != face_size) {
        const float factor = (float)(point_size >= 1.0 ? point_size / face_size : point_size);
        object_scale(obj, factor, factor, 1.0f);
    }
    // The new object is one undo step. It is then selected, and every view is redrawn.
    add_undoable_world_add_object("create 3D/2D text", obj);
    zv_select_object(obj);
    redraw_all();
    display_status();
}
