// Reading Quake II models: every count and offset of the header is checked
// against the file before anything is read, then frame 0 becomes one object
// whose triangles share vertices by position.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/vertex_map.h"
#include "formats/binary_reader.h"
#include "formats/md2/md2.h"
#include "core/prefs.h"

namespace {

const char *const FORMAT = "MD2";
const int32_t MD2_MAGIC = 0x32504449;  // "IDP2"

// A part of count records of `size` bytes at `offset` must lie in a file of
// `file_size` bytes; *end moves to its end.
bool part_fits(uint64_t file_size, int32_t offset, int32_t count, uint64_t size, uint64_t *end)
{
    if (offset < 0 || count < 0 || (uint64_t)offset > file_size)
        return false;
    if ((uint64_t)count * size > file_size - (uint64_t)offset)
        return false;
    *end = std::max(*end, (uint64_t)offset + (uint64_t)count * size);
    return true;
}

// The header read from `in`, checked against a file of `file_size` bytes:
// empty when it holds, *end then where the last part it names ends.
std::string header_problem(binary_reader &in, uint64_t file_size, _md2Header *header, uint64_t *end)
{
    if (file_size < MD2_HEADER_SIZE)
        return file_size == 0 ? "the file is empty" : "the file is too short for an MD2 header";
    in.seek(0);
    int32_t *fields = &header->magic;
    for (int i = 0; i < 17; i++)
        fields[i] = in.s32le();
    const _md2Header &h = *header;
    if (h.magic != MD2_MAGIC)
        return "it is not an MD2 model (the magic number is not IDP2)";
    if (h.numVertices <= 0 || h.numTriangles <= 0)
        return "the model has no vertices or no triangles";
    if (h.numFrames <= 0)
        return "the model has no frames";
    const uint64_t frame_bytes = MD2_FRAME_HEADER_SIZE + 4 * (uint64_t)h.numVertices;
    if (h.frameSize < 0 || (uint64_t)h.frameSize < frame_bytes)
        return "the frame size is too small for the vertex count";
    *end = MD2_HEADER_SIZE;
    if (!part_fits(file_size, h.offsetSkins, h.numSkins, MD2_SKIN_NAME, end) ||
        !part_fits(file_size, h.offsetTexCoords, h.numTexCoords, 4, end) ||
        !part_fits(file_size, h.offsetTriangles, h.numTriangles, 12, end) ||
        !part_fits(file_size, h.offsetFrames, h.numFrames, (uint64_t)h.frameSize, end) ||
        !part_fits(file_size, h.offsetGlCommands, h.numGlCommands, 4, end) ||
        !part_fits(file_size, h.offsetEnd, 0, 1, end))
        return "a part of the file named by its header lies outside the file";
    return "";
}

// Only the header and the parts it names are read of a file.
header_verdict check_header(binary_reader &head, uint64_t file_size)
{
    _md2Header h;
    header_verdict v;
    v.refusal = header_problem(head, file_size, &h, &v.needed);
    return v;
}

}  // namespace

int md2Model::Load(const char *file)
{
    binary_reader in;
    if (!in.open(file, MD2_HEADER_SIZE, check_header)) {
        error_ = in.error();
        return 1;
    }
    return Load(in);
}

int md2Model::Load(binary_reader &in)
{
    auto refuse = [&](const std::string &why) {
        error_ = why;
        return 1;
    };
    texcoords.clear();
    triangles.clear();
    frames.clear();
    positions.clear();
    memset(skins, 0, sizeof skins);
    uint64_t end = 0;
    std::string problem = header_problem(in, in.size(), &header, &end);
    if (!problem.empty())
        return refuse(problem);
    const _md2Header &h = header;
    // What is kept of the file: texture pairs, triangles, every frame and
    // the positions of the first, taken from the budget before it is read.
    const long long nv = h.numVertices, nf = h.numFrames;
    if (!import_budget_take_bytes(4LL * h.numTexCoords + (long long)sizeof(md2Triangle) * h.numTriangles +
                                  nf * ((long long)sizeof(md2Frame) + 4 * nv) + 12 * nv))
        return refuse("it asks for more than an import may use");

    // Only five skin names are kept; each is cut to its slot.
    for (int i = 0; i < h.numSkins && i < MD2_MAX_SKINS; i++) {
        in.seek((size_t)h.offsetSkins + (size_t)i * MD2_SKIN_NAME);
        in.bytes(skins[i], MD2_SKIN_NAME - 1);
    }
    in.seek((size_t)h.offsetTexCoords);
    texcoords.resize(2 * (size_t)h.numTexCoords);
    for (int16_t &v : texcoords)
        v = in.s16le();
    in.seek((size_t)h.offsetTriangles);
    triangles.resize((size_t)h.numTriangles);
    for (md2Triangle &t : triangles) {
        for (uint16_t &v : t.vertex)
            v = in.u16le();
        for (uint16_t &v : t.st)
            v = in.u16le();
    }
    frames.resize((size_t)h.numFrames);
    for (size_t f = 0; f < frames.size(); f++) {
        md2Frame &fr = frames[f];
        in.seek((size_t)h.offsetFrames + f * (size_t)h.frameSize);
        for (float &v : fr.scale)
            v = in.f32le();
        for (float &v : fr.translate)
            v = in.f32le();
        in.bytes(fr.name, sizeof fr.name);
        fr.name[sizeof fr.name - 1] = 0;
        fr.vertices.resize(4 * (size_t)h.numVertices);
        in.bytes(fr.vertices.data(), fr.vertices.size());
    }
    if (!in.ok())
        return refuse(in.error());
    positions.assign(3 * (size_t)h.numVertices, 0.0f);
    SetFrame(0);
    return 0;
}

void md2Model::SetFrame(int frame)
{
    if (frame < 0 || (size_t)frame >= frames.size())
        return;
    const md2Frame &fr = frames[(size_t)frame];
    for (size_t i = 0; i < positions.size(); i++)
        positions[i] = fr.vertices[i / 3 * 4 + i % 3] * fr.scale[i % 3] + fr.translate[i % 3];
}

object_t *md2Model::to_zv() const
{
    // Each triangle makes a surface of three corners; vertices are shared by
    // position, so there are no more of them than the frame has, nor than
    // three per triangle. The map that shares them holds one entry each.
    const long long ntri = (long long)triangles.size();
    const long long most_vertices = std::min((long long)(positions.size() / 3), 3 * ntri);
    if (!import_budget_take(import_counts{1, most_vertices, ntri, 3 * ntri}) ||
        !import_budget_take_bytes(most_vertices * IMPORT_MAP_ENTRY_BYTES))
        return nullptr;
    object_t *obj = new_object(OBJECT_POLY);
    const bool swap = prefs.md2_swap_yz != 0;
    const float width = header.skinWidth ? (float)header.skinWidth : 256.0f;
    const float height = header.skinHeight ? (float)header.skinHeight : 256.0f;
    const size_t nvert = positions.size() / 3, npairs = texcoords.size() / 2;
    vertex_map map;
    int skipped = 0;
    for (const md2Triangle &t : triangles) {
        if (t.vertex[0] >= nvert || t.vertex[1] >= nvert || t.vertex[2] >= nvert) {
            skipped++;
            continue;
        }
        point3_t p[3];
        float u[3], v[3];
        for (int i = 0; i < 3; i++) {
            const float *q = &positions[3 * (size_t)t.vertex[i]];
            p[i] = swap ? point3_t{q[0], q[2], q[1]} : point3_t{q[0], q[1], q[2]};
            float s = 0, tt = 0;
            if (t.st[i] < npairs) {
                s = texcoords[2 * (size_t)t.st[i]];
                tt = texcoords[2 * (size_t)t.st[i] + 1];
            }
            u[i] = s / width;
            v[i] = 1 - tt / height;
        }
        vertex_t *a = object_add_new_vertex_reuse_map(obj, &p[0], &map);
        vertex_t *c = object_add_new_vertex_reuse_map(obj, &p[2], &map);
        vertex_t *b = object_add_new_vertex_reuse_map(obj, &p[1], &map);
        zv_object_add_triangle_uv(obj, a, b, c, u[0], v[0], u[1], v[1], u[2], v[2]);
    }
    if (skipped) {
        printf("md2: %d triangles name vertices the model does not have - skipped\n", skipped);
        import_note("MD2: " + std::to_string(skipped) + " triangles name vertices the model does not have - left out");
    }
    object_set_surface_shading(obj, 1);
    object_calc_normals(obj);
    return obj;
}

object_t *zv_import_md2(char *file)
{
    import_budget_scope budget(file);
    md2Model model;
    if (model.Load(file) != 0) {
        report_import_failure(FORMAT, file, model.error());
        return nullptr;
    }
    object_t *obj = model.to_zv();
    if (!obj)
        report_import_failure(FORMAT, file, "it asks for more than an import may use");
    return obj;
}
