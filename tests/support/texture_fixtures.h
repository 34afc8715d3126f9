// Made-up images in the texture table, for tests that set texture ids on
// objects without reading image files.
#pragma once

// Makes the table hold at least n images (1 x 1, grey). They stay for the
// whole run: call it before a test's allocation count starts.
void ensure_test_textures(int n);
