// Palette materials as the renderer sets them in OpenGL.
#pragma once

// Called after a palette entry has been changed, so that anything the
// renderer keeps of the palette can be brought up to date.
void cache_material();
