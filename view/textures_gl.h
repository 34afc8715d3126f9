// Texture images as OpenGL textures: building them in a view's context and
// binding them for drawing.
#pragma once

struct ZVImageStruct;

// 1 when name is one whole word of the GL extension string.
int QueryExtension(const char *name);
// The same test on a given extension string.
int extension_in_list(const char *extensions, const char *name);
// A new texture name.
unsigned int texture_gen_index();
// Builds (or rebuilds) the image's texture in the current context: repeat
// wrapping, linear magnification, mipmapped minification, modulate.
void texture_build(ZVImageStruct *image);
// How many times a texture was sent to GL: a picture of the views that shows
// textures holds only while it stays.
extern unsigned long textures_built;
// Texturing on with the image's texture; four-channel images also switch the
// alpha test on, so (almost) transparent texels are not drawn.
void bind_texture(ZVImageStruct *image);
void bind_texture_id(int id);
// Builds the image's texture in the current context unless that context
// (or one it shares with) already has it: for widgets that show a texture
// again and again, so that its mipmaps are built once.
void texture_ensure_built(ZVImageStruct *image);
// Draws texture `id` into the top-left corner of the view widget at `path`
// (scale 1: the image's own pixel size). An unknown id draws nothing; a
// path that names no view widget is refused with a message. No buffer swap.
void window_draw_texture(int id, const char *path, float scale);
// The same on a widget cleared to the flat views' background first.
void window_clear_and_draw_texture(int id, const char *path, float scale);
// Builds the texture in the context of every view; nothing for views that do
// not exist. The side and plan views share display lists with the front
// view, but textures built in the front view's context alone did not show
// in them here, so each view gets its own build.
void view_texture_build_for_all_windows(ZVImageStruct *image);
// Draws texture `id` into the OpenGL widget at `path`, its first row at the
// bottom of the drawn area, in the widget's top-left corner at `scale`
// (scale 0 or less: as large as fits the widget). A double-buffered widget
// is shown at once. Nothing without such an image or widget.
void window_draw_texture(int id, const char *path, float scale);
