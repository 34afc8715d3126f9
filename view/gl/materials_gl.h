// Palette materials and preference colours as the renderer sets them in
// OpenGL, with the memory that sets one material once for a run of surfaces.
#pragma once

// Called after a palette entry has been changed: the renderer forgets what
// it set and what it drew with the old colours.
void cache_material();

// The lit material of filled surfaces as the palette holds it; blending
// for transparent materials or when force_blend is set (textured objects).
// A material the palette lacks is reported (once until the palette
// changes) and changes nothing.
void col_set(int index, int force_blend);
// The unlit colour of lines and outlines: the material's diffuse colour,
// moved apart from the background of the view being drawn where the two
// are too alike in brightness for a line to show (line_colour_apart).
void col_set_simple(int index);
// A colour (red, green, blue in 0..1) too like the background (0xRRGGBB) in
// brightness and in hue is moved towards black or white until its brightness
// differs by a fifth of the range: darker stays darker where there is room
// below it, else lighter.
void line_colour_apart(float c[3], int background);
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
