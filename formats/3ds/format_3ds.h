// 3D Studio mesh files (.3ds): the reader, which parses a file into a small
// scene of meshes and materials and turns it into objects, and the writer,
// which builds the chunk tree of the whole model and writes it in one pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

class binary_reader;

// Chunk ids.
enum {
    CHUNK_MAIN = 0x4D4D,
    CHUNK_VERSION = 0x0002,
    CHUNK_COLOUR_F = 0x0010,
    CHUNK_COLOUR_24 = 0x0011,
    CHUNK_PERCENT_I = 0x0030,
    CHUNK_EDITOR = 0x3D3D,
    CHUNK_OBJECT = 0x4000,
    CHUNK_TRIMESH = 0x4100,
    CHUNK_POINTS = 0x4110,
    CHUNK_FACES = 0x4120,
    CHUNK_FACE_MATERIAL = 0x4130,
    CHUNK_TEXVERTS = 0x4140,
    CHUNK_SMOOTH = 0x4150,
    CHUNK_MATRIX = 0x4160,
    CHUNK_MATERIAL = 0xAFFF,
    CHUNK_MAT_NAME = 0xA000,
    CHUNK_MAT_AMBIENT = 0xA010,
    CHUNK_MAT_DIFFUSE = 0xA020,
    CHUNK_MAT_SPECULAR = 0xA030,
    CHUNK_MAT_SHININESS = 0xA040,
    CHUNK_MAT_TRANSPARENCY = 0xA050,
    CHUNK_MAT_TWOSIDED = 0xA081,
    CHUNK_MAT_TEXMAP = 0xA200,
    CHUNK_MAP_NAME = 0xA300,
    CHUNK_MAP_VSCALE = 0xA354,
    CHUNK_MAP_USCALE = 0xA356,
    CHUNK_MAP_UOFFSET = 0xA358,
    CHUNK_MAP_VOFFSET = 0xA35A,
};

// Names in a 3DS file keep at most this many characters when read.
enum { NAME_3DS_MAX = 49 };

struct face_3ds_t {
    uint16_t a, b, c, flags;
};

struct facegroup_3ds_t {
    std::string material;
    std::vector<uint16_t> faces;
};

struct mesh_3ds_t {
    std::string name;
    std::vector<point3_t> points;
    std::vector<face_3ds_t> faces;
    std::vector<float> texverts;  // u, v per point
    bool has_matrix = false;
    float matrix[12] = {};
    std::vector<facegroup_3ds_t> groups;
};

struct material_3ds_t {
    std::string name;
    float ambient[3] = {}, diffuse[3] = {}, specular[3] = {};
    bool two_sided = false;
    std::string map;
    float transparency = 0, shininess = 0;  // 0..1
};

struct scene_3ds_t {
    std::vector<mesh_3ds_t> meshes;
    std::vector<material_3ds_t> materials;
};

// The scene of a whole file, or false with in.error() saying why. Nothing of
// the model is touched.
bool read_3ds_parse(binary_reader &in, scene_3ds_t *scene);
// The container object (type 0) with one child per face group; every
// material is appended to the palette. `file` locates the texture maps. Null
// when the import budget refuses what the scene would make; the materials
// appended stay.
object_t *convert_3ds_scene(const scene_3ds_t &scene, const char *file);

extern "C" {
// The importer: the container, or null (with a message) on failure.
object_t *zv_import_3ds(char *file);
// Imports without adding to the world; a message box when it fails. Always 1.
int load_3ds_file(char *file);
// The exporter: 1 when the whole model was written.
int write_3ds(char *file, object_t *world);
}
int zvSave3ds(const char *file, object_t *world);
