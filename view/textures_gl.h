// Texture images as OpenGL textures.
#pragma once

// Binds the texture of that id for drawing (texturing on); answers 1, or 0
// when the id has no image, so the caller draws untextured.
int bind_texture_id(int id);
