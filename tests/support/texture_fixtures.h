// What the tests of textures share: the blocks the texture table holds (its
// images stay for the run, so a test counts them apart from its own), and a
// loader for tiny test images.
#pragma once

struct ZVImageStruct;

// The counted blocks of every image in the texture table.
int texture_table_blocks();
// A 1 x 1 grey image whose value is the file's first byte (so a reload of a
// changed file shows); null for an empty or missing file.
ZVImageStruct *load_one_pixel_image(char *filename);
