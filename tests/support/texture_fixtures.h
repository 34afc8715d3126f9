// What the tests of textures share: made-up images in the texture table for
// tests that set texture ids on objects without reading image files, the
// blocks the texture table holds (its images stay for the run, so a test
// counts them apart from its own), and a loader for tiny test image files.
#pragma once

struct ZVImageStruct;

// Makes the table hold at least n images (1 x 1, grey). They stay for the
// whole run: call it before a test's allocation count starts.
void ensure_test_textures(int n);
// The counted blocks of every image in the texture table.
int texture_table_blocks();
// A 1 x 1 grey image whose value is the file's first byte (so a reload of a
// changed file shows); null for an empty or missing file.
ZVImageStruct *load_one_pixel_image(char *filename);
