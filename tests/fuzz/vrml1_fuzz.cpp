// Feeds arbitrary bytes to the VRML 1.0 importer (parser and builder) as a file; what it
// answers is checked and freed.
#include <cstdint>

#include "core/object.h"
#include "formats/vrml1/vrml1.h"
#include "fuzz_input.h"

ZV_FUZZ_READER("vrml1-input", zv_import_vrml)
