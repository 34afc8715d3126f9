// The registries of file importers and exporters, and importing a file into
// the world.
#pragma once

extern "C" {
// Register the formats the program reads and writes itself.
void zv_register_internal_file_importers();
void zv_register_internal_file_exporters();
// Imports a model file into the world as one undoable step; answers 1 when
// something was imported.
int zv_world_import_file(char *filename);
}
