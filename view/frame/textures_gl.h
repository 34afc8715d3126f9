// Texture images as OpenGL textures: building them in a view's context,
// binding them for drawing, and freeing them. A texture is a texture object,
// or on an OpenGL 1.0 implementation (old_opengl) a display list that sends
// the image to GL again each time it is bound.
#pragma once

struct ZVImageStruct;

// 1 when name is one whole word of the GL extension string.
int QueryExtension(const char *name);
// The same test on a given extension string.
int extension_in_list(const char *extensions, const char *name);
// A new texture name, or display-list name on OpenGL 1.0.
unsigned int texture_gen_index();
// Builds (or rebuilds) the image's texture in the current context: repeat
// wrapping, linear magnification, mipmapped minification, modulate. On
// OpenGL 1.0 these settings are the one texture state of the context, and
// the image's list holds the mipmap build.
void texture_build(ZVImageStruct *image);
// How many times a texture was sent to GL: a picture of the views that shows
// textures holds only while it stays.
extern unsigned long textures_built;
// Texturing on with the image's texture; four-channel images also switch the
// alpha test on, so (almost) transparent texels are not drawn.
void bind_texture(ZVImageStruct *image);
void bind_texture_id(int id);
// The image's texture made the current one, nothing else switched on: its
// texture object bound, or its display list called.
void texture_select(const ZVImageStruct *image);
// Builds the image's texture in the current context unless that context
// (or one it shares with) already has it: for widgets that show a texture
// again and again, so that its mipmaps are built once.
void texture_ensure_built(ZVImageStruct *image);
// Builds the texture once in each group of views that share their GL
// objects (all four, unless sharing was refused); nothing for views that do
// not exist.
void view_texture_build_for_all_windows(ZVImageStruct *image);
// Frees the image's texture in the context of every view (as the image was
// built: a texture object, or a display list on OpenGL 1.0) and sets its GL
// index back to 0, so that the next build takes a new one.
void view_texture_free_for_all_windows(ZVImageStruct *image);
// Frees the textures of the images in every view and builds them again as
// display lists (as_lists) or as texture objects, which old_opengl then
// says.
void view_textures_remake(ZVImageStruct *const *images, int count, int as_lists);
// Draws texture `id` into the top-left corner of the view widget at `path`
// (scale 1: the image's own pixel size). An unknown id draws nothing; a
// path that names no view widget is refused with a message. No buffer swap.
void window_draw_texture(int id, const char *path, float scale);
// The same on a widget cleared to the flat views' background first.
void window_clear_and_draw_texture(int id, const char *path, float scale);
