// Palette materials and preference colours as the renderer sets them in
// OpenGL, with the memory that sets one material once for a run of surfaces.
#pragma once

// Called after a palette entry has been changed: the renderer forgets what
// it set and what it drew with the old colours.
void cache_material();

// The lit material of filled surfaces; blending for transparent materials
// or when force_blend is set (textured objects). A material the palette
// lacks is reported (once until the palette changes) and changes nothing.
void col_set(int index, int force_blend);
// The unlit colour of lines and outlines: the material's diffuse colour.
void col_set_simple(int index);
// The unlit colour from 0xRRGGBB.
void gl_col_long(int colour);
// The clear colour from 0xRRGGBB (alpha 0).
void set_gl_clear_col(int colour);

// The last material col_set gave, remembered so a run of surfaces sets it
// once; -1 after a clear.
int material_memory();
void clear_material_memory();
// 1 when index differs from the remembered material (and remembers it).
int material_memory_differs(int index);

// Counts palette changes: drawings kept from before a change are stale.
unsigned palette_generation();
