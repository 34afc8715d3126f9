// Quake III Arena maps (.bsp): the polygon faces of a map, grouped by
// texture into one object per texture. Patches, meshes, billboards,
// lightmaps and the tree itself are not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

class binary_reader;

enum {
    BSP_VERSION = 46,
    BSP_LUMPS = 17,
    BSP_LUMP_TEXTURES = 1,
    BSP_LUMP_VERTICES = 10,
    BSP_LUMP_FACES = 13,
    BSP_TEXTURE_SIZE = 72,
    BSP_VERTEX_SIZE = 44,
    BSP_FACE_SIZE = 104,
    BSP_FACE_POLYGON = 1,
};

struct tBSPVertex {
    point3_t position;  // in the model's axes: (x, z, -y) of the file
    float u, v;         // v negated
};

struct tBSPFace {
    int32_t texture, type, first_vertex, num_vertices;
};

struct tBSPTexture {
    char name[64];  // always terminated
};

class CQuake3BSP {
public:
    // 1 when loaded; 0 with error() saying why.
    int LoadBSP(const char *file);
    int LoadBSP(binary_reader &in);
    // The container (type 999) of one object per texture, or null when the
    // map has no textures. `file` locates the textures.
    object_t *to_zv(const char *file) const;
    void Destroy();

    const std::string &error() const { return error_; }
    std::vector<tBSPVertex> vertices;
    std::vector<tBSPFace> faces;
    std::vector<tBSPTexture> textures;

private:
    std::string error_;
};

extern "C" {
object_t *zv_import_quake3bsp(char *file);
}
