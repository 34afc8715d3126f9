// The texture-coordinate editor's window onto texture space: the map
// between window pixels and texture coordinates, zoom, pan and fit.
#include "view/ui/uvedit.h"

#include <algorithm>
#include <cmath>

#include "core/prefs.h"

namespace {

// A zoom far outside this range shows nothing useful and, at its ends,
// would divide by zero or overflow the window's coordinates.
const float min_zoom = 1.0f / 1024, max_zoom = 4096;

float clamp_zoom(float z)
{
    if (!(z >= min_zoom))  // NaN too
        return min_zoom;
    return z > max_zoom ? max_zoom : z;
}

}  // namespace

// ---- coordinates ----

void UVEdit::mouse_to_texturexy(float mx, float my, float *tx, float *ty) const
{
    *tx = (mx - centre[0]) / zoom_factor + texture_width / 2.0f - pan[0];
    *ty = (my - centre[1]) / zoom_factor + texture_height / 2.0f - pan[1];
}

void UVEdit::mouse_to_textureuv(float mx, float my, float *u, float *v) const
{
    float tx, ty;
    mouse_to_texturexy(mx, my, &tx, &ty);
    *u = tx / texture_width;
    *v = 1 - ty / texture_height;
}

void UVEdit::pixels_to_textureuv(float px, float py, float *du, float *dv) const
{
    *du = px / zoom_factor / texture_width;
    *dv = py / zoom_factor / texture_height;
}

void UVEdit::texturexy_to_mouse(float tx, float ty, float *mx, float *my) const
{
    *mx = (tx + pan[0] - texture_width / 2.0f) * zoom_factor + centre[0];
    *my = (ty + pan[1] - texture_height / 2.0f) * zoom_factor + centre[1];
}

void UVEdit::textureuv_to_mouse(float u, float v, float *mx, float *my) const
{
    texturexy_to_mouse(u * texture_width, (1 - v) * texture_height, mx, my);
}

// ---- view ----

void UVEdit::zoom(int n)
{
    if (n == 0)
        return;
    if (prefs.zoom_accelerated)
        zoom_factor = clamp_zoom(zoom_factor * (float)std::pow(prefs.zoom_accelerated_factor, (double)n));
    else
        zoom_factor = clamp_zoom(n > 0 ? zoom_factor * (float)prefs.zoom_factor_2d
                                       : zoom_factor / (float)prefs.zoom_factor_2d);
    redisplay();
}

void UVEdit::view_reset()
{
    pan[0] = pan[1] = 0;
    zoom_factor = 1;
    redisplay();
}

// The whole texture as large as the window holds it, with room around it
// for the selection's box and handles.
void UVEdit::view_fit()
{
    float margin = 2.0f * (float)(space + std::max(prefs.handle_size, 0));
    float across = ((float)width - margin) / (float)std::max(texture_width, 1);
    float down = ((float)height - margin) / (float)std::max(texture_height, 1);
    pan[0] = pan[1] = 0;
    if (across > 0 && down > 0)
        zoom_factor = clamp_zoom(std::min(across, down));
    redisplay();
}
