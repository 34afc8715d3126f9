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
// Texturing on with the image's texture; four-channel images also switch the
// alpha test on, so (almost) transparent texels are not drawn.
void bind_texture(ZVImageStruct *image);
void bind_texture_id(int id);
// Builds the texture in the context of view 0 (which views 1 and 2 share)
// and of view 3; nothing for views that do not exist.
void view_texture_build_for_all_windows(ZVImageStruct *image);
