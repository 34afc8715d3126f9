// Feeds arbitrary bytes to the native model reader as a file: the current
// reader and, through the header's version, the reader of the older
// versions. What it answers is checked and freed.
#include <cstdint>

#include "core/object.h"
#include "formats/native/native.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("zv-input", readfile_zv2)
