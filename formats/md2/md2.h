// Quake II model files (.md2): the reader turns frame 0 of a model into one
// object of textured triangles; the writer gathers the whole model's
// triangles into one frame with shared vertices and texture pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"

class binary_reader;

enum {
    MD2_HEADER_SIZE = 68,
    MD2_FRAME_HEADER_SIZE = 40,
    MD2_MAX_SKINS = 5,
    MD2_SKIN_NAME = 64,
    MD2_NUM_NORMALS = 162,
};

// The seventeen numbers at the start of the file.
struct _md2Header {
    int32_t magic, version, skinWidth, skinHeight, frameSize;
    int32_t numSkins, numVertices, numTexCoords, numTriangles, numGlCommands, numFrames;
    int32_t offsetSkins, offsetTexCoords, offsetTriangles, offsetFrames, offsetGlCommands, offsetEnd;
};

struct md2Triangle {
    uint16_t vertex[3];
    uint16_t st[3];
};

struct md2Frame {
    float scale[3];
    float translate[3];
    char name[16];
    std::vector<uint8_t> vertices;  // x, y, z, normal index per vertex
};

// A loaded model: the parts of the file, and the decoded positions of the
// current frame.
class md2Model {
public:
    // 0 when loaded; 1 with error() saying why.
    int Load(const char *file);
    int Load(binary_reader &in);
    // Decodes one frame into positions(); a frame outside the model does nothing.
    void SetFrame(int frame);
    // The object of the current frame's triangles.
    object_t *to_zv() const;
    static int saveObject(const char *file, object_t *world);

    const std::string &error() const { return error_; }
    _md2Header header = {};
    char skins[MD2_MAX_SKINS][MD2_SKIN_NAME] = {};
    std::vector<int16_t> texcoords;  // s, t per pair
    std::vector<md2Triangle> triangles;
    std::vector<md2Frame> frames;
    std::vector<float> positions;  // x, y, z per vertex

private:
    std::string error_;
};

// The standard table of Quake II vertex normals, in its published order.
extern const float md2_VertexNormals[MD2_NUM_NORMALS][3];
// The table entry closest in direction to n; on a tie the later entry.
int md2_closest_normal(const point3_t &n);

extern "C" {
object_t *zv_import_md2(char *file);
int write_md2(char *file, object_t *world);
}
