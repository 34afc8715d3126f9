// The registries of file importers and exporters, and importing a file into
// the world.
#include "shell/registry.h"

#include <cstdio>

void zv_register_internal_file_importers() {}

void zv_register_internal_file_exporters() {}

int zv_world_import_file(char *filename)
{
    printf("can't import %s - no importer is registered for it\n", filename);
    return 0;
}
