// The dVS writer: the model in the DIV-VIZ2 text format as two files beside
// the chosen name, a material file (.vmf) with every palette entry and a
// geometry file (.vgf) with the surfaces of every object grouped per object
// and material.
#pragma once

#include <string>

#include "core/types.h"

extern "C" {
// The registered exporter: writes path + ".vmf" and path + ".vgf", both or
// neither (the old pair stays when either cannot be written); 1 on success.
int write_dvs(char *path, object_t *world);
}

// The name under which the geometry file refers to the material file: the
// path the last export was given.
extern std::string material_filename;
