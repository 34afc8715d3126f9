// Writing the whole model as a Quake II model of one frame: the triangles of
// every object, their corners merged into unique vertices and texture pairs,
// the vertices quantised to bytes over the model's box.
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "formats/binary_writer.h"
#include "formats/md2/md2.h"
#include "core/prefs.h"

namespace {

// Triangles hold their vertex and pair indices as uint16_t, so a count above this cannot be
// indexed.
enum { MD2_INDEX_LIMIT = 65535 };

// Carries the state shared by md2_PreExport, md2_TriangleIndexer and saveObject, which must be
// called in that order. The triangle list is gathered by the first, read by the second, and freed
// by the caller afterwards.
struct _md2IndexedTriangles {
    listitem *triangles = nullptr;
    std::vector<md2Triangle> indexed;
    std::vector<vertex_t *> vertices;   // the first corner found at each position
    std::vector<point3_t> normals;      // that corner's normal
    std::vector<int16_t> pairs;         // s, t
    // Stays -1 until an object with a texture is found; after that, the first texture seen is the
    // one kept.
    int texture = -1;
    ZVImageStruct *image = nullptr;
    point3_t max = {0, 0, 0}, min = {0, 0, 0};
};

// The triangles of the tree, children after their parent, each object's in
// front of those gathered before.
void md2_GetTriSurf(_md2IndexedTriangles &ix, object_t *obj)
{
    // A second, different texture only prints a warning. Its triangles are still exported, with
    // coordinates measured against the first texture's image.
    if (zv_object_has_texture(obj)) {
        int t = zv_object_get_texture_index(obj);
        if (ix.texture < 0 || ix.texture == t)
            ix.texture = t;
        else
            printf("Warning: exporter does not currently support multiple textures\n");
    }
    if (obj->numvert > 2)
        list_prepend_list(&ix.triangles, zv_object_get_triangle_surfaces(obj));
    for (listitem *p = obj->kids; p; p = p->next)
        md2_GetTriSurf(ix, static_cast<object_t *>(p->data));
}

// Resolves the kept texture to an image. The image stays null when no texture was found or the id
// has no image, and the indexer then assumes a 256x256 image.
void md2_PreExport(_md2IndexedTriangles &ix, object_t *root)
{
    md2_GetTriSurf(ix, root);
    if (ix.texture >= 0) {
        ix.image = texture_id_to_image(ix.texture);
        if (!ix.image)
            printf("Error: illegal texture data. Exporting without texture.\n");
    }
    if (!ix.image)
        printf("Warning: no textures in model, assuming 256x256 texture dimensions\n");
}

// x (truncated) modulo n, never negative. The remainder is taken in
// doubles, exact at any size: a texture coordinate from a file may be far
// past what a long long holds, or not a number at all (it wraps to 0).
int16_t wrap(double x, int n)
{
    // For example, wrap(-3.7, 256) truncates to -3, fmod gives -3, and (-3+256)%256 gives 253.
    // wrap(300.2, 256) gives 44. An infinite x makes fmod return NaN, so the result is 0.
    const double r = std::fmod(std::trunc(x), n);
    if (std::isnan(r))
        return 0;
    return (int16_t)(((long long)r + n) % n);
}

// Walks the gathered triangles and gives each corner a dense vertex index, in the order positions
// are first met, and a dense pair index for each distinct (s, t). It stops after the first
// triangle that pushes either count past the limit, which leaves saveObject to refuse the model.
void md2_TriangleIndexer(_md2IndexedTriangles &ix, object_t *root)
{
    // With an image of width 128, u = 1 scales to 127. Without an image, the scale is 255 and the
    // wrap is at 256.
    const int width = ix.image ? ix.image->width : 256, height = ix.image ? ix.image->height : 256;
    const double sx = ix.image ? width - 1 : 255, sy = ix.image ? height - 1 : 255;
    vertex_map by_position;
    std::unordered_map<const vertex_t *, uint16_t> vertex_index;
    std::unordered_map<uint32_t, uint16_t> pair_index;
    bool too_many = false;
    for (listitem *p = ix.triangles; p && !too_many; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        md2Triangle t;
        for (int i = 0; i < 3; i++) {
            svertex_t *sv = surface_get_svertex_at(s, i);
            vertex_t *v = sv->vertex;
            // The first corner at each position stands for it; a corner with
            // a NaN coordinate matches no position and stands for itself.
            vertex_t *first = by_position.find(v->x, v->y, v->z);
            if (!first)
                first = v;
            // The index offered is the current count, so a new vertex gets the next number; a
            // known one keeps its earlier index.
            auto known = vertex_index.emplace(first, (uint16_t)ix.vertices.size());
            if (known.second) {
                // The corner is added to the position map, so later corners at the same position
                // find this one.
                by_position.add_tail(first);
                // The box starts at the first unique vertex. fmax and fmin return the other
                // operand when one is NaN, so a NaN coordinate does not spread into the box.
                if (ix.vertices.empty()) {
                    ix.max = ix.min = point3_t{v->x, v->y, v->z};
                } else {
                    ix.max = point3_t{std::fmax(ix.max.x, v->x), std::fmax(ix.max.y, v->y),
                                      std::fmax(ix.max.z, v->z)};
                    ix.min = point3_t{std::fmin(ix.min.x, v->x), std::fmin(ix.min.y, v->y),
                                      std::fmin(ix.min.z, v->z)};
                }
                ix.vertices.push_back(first);
                // Only the normal of the corner that first stood for a position is kept; the
                // normals of later corners at that position are dropped.
                ix.normals.push_back(sv->normal);
            }
            t.vertex[i] = known.first->second;
            // For example, with offset 0, repeat 1, no image and u = 0.5: 0.5*255 = 127.5, which
            // truncates to 127. For t, v is flipped: with v = 0.25, 0.75*255 = 191.25 gives 191.
            int16_t ps = wrap((root->texture_offset_x + root->texture_repeat_x * sv->u) * sx, width);
            int16_t pt = wrap((root->texture_offset_y + (1 - sv->v) * root->texture_repeat_y) * sy, height);
            // After wrap, both values lie in 0..n-1, so the packed key is distinct for each (s,
            // t).
            uint32_t key = ((uint32_t)(uint16_t)ps << 16) | (uint16_t)pt;
            auto pair = pair_index.emplace(key, (uint16_t)(ix.pairs.size() / 2));
            if (pair.second) {
                ix.pairs.push_back(ps);
                ix.pairs.push_back(pt);
            }
            t.st[i] = pair.first->second;
        }
        ix.indexed.push_back(t);
        too_many = ix.vertices.size() > MD2_INDEX_LIMIT || ix.pairs.size() / 2 > MD2_INDEX_LIMIT;
    }
}

// The three coordinates as the file has them.
point3_t file_axes(const point3_t &p, bool swap) { return swap ? point3_t{p.x, p.z, p.y} : p; }

// Maps c from [min, max] onto 0..255 and clamps anything outside. An empty or inverted range gives
// 0. For example, min 0, max 10 and c 5 give 127.5, which becomes 127. A NaN q fails both
// comparisons and gives 0.
uint8_t quantise(float c, float min, float max)
{
    if (!(max > min))
        return 0;
    double q = (double)(c - min) * 255.0 / (double)(max - min);
    // A coordinate that is not finite, or a box that is not, gives NaN.
    return (uint8_t)(q > 255 ? 255 : q >= 0 ? q : 0);
}

}  // namespace

int md2Model::saveObject(const char *file, object_t *root)
{
    _md2IndexedTriangles ix;
    md2_PreExport(ix, root);
    md2_TriangleIndexer(ix, root);
    // The list is freed before any return, so every path below releases it.
    zv_surfacelist_free(&ix.triangles);
    if (ix.indexed.empty()) {
        printf("Error: no surfaces to export, file not saved.\n");
        message_dialog("MD2 export: the model has no triangles to export; '%s' was not written.", file);
        return 0;
    }
    const int nvert = (int)ix.vertices.size(), ntri = (int)ix.indexed.size();
    if (nvert > MD2_INDEX_LIMIT || ix.pairs.size() / 2 > MD2_INDEX_LIMIT) {
        // Triangles name their vertices and pairs in 16 bits.
        printf("Error: the model has more than %d vertices or texture coordinates, more than an MD2 file can "
               "index; file not saved.\n",
               MD2_INDEX_LIMIT);
        message_dialog("MD2 export: the model has more than %d distinct vertices or texture coordinates, more "
                       "than an MD2 file can hold; '%s' was not written.",
                       MD2_INDEX_LIMIT, file);
        return 0;
    }
    // Only a warning; the file is still written.
    if (nvert > 2048 || ntri > 4096)
        printf("Warning: model complexity exceeds Quake II limits. Exporting anyway.\n");
    if (ix.pairs.empty()) {
        ix.pairs.push_back(0);
        ix.pairs.push_back(0);
    }
    const int skins = ix.image ? 1 : 0, npairs = (int)ix.pairs.size() / 2;
    _md2Header h = {};
    h.magic = 0x32504449;
    h.version = 8;
    h.skinWidth = ix.image ? ix.image->width : 0;
    h.skinHeight = ix.image ? ix.image->height : 0;
    // 40 bytes of frame header plus 4 bytes per vertex, so 100 vertices give 440.
    h.frameSize = MD2_FRAME_HEADER_SIZE + 4 * nvert;
    h.numSkins = skins;
    h.numVertices = nvert;
    h.numTexCoords = npairs;
    h.numTriangles = ntri;
    h.numGlCommands = 1;
    h.numFrames = 1;
    // The parts follow each other with no gaps. For example, with 1 skin, 10 pairs, 5 triangles
    // and 8 vertices: texcoords at 132, triangles at 172, frames at 232, GL commands at 304 and
    // the end at 308.
    h.offsetSkins = MD2_HEADER_SIZE;
    h.offsetTexCoords = h.offsetSkins + MD2_SKIN_NAME * skins;
    h.offsetTriangles = h.offsetTexCoords + 4 * npairs;
    h.offsetFrames = h.offsetTriangles + 12 * ntri;
    h.offsetGlCommands = h.offsetFrames + h.frameSize;
    h.offsetEnd = h.offsetGlCommands + 4;

    byte_buffer out;
    out.reserve((size_t)h.offsetEnd);
    const int32_t *fields = &h.magic;
    // Relies on the header's seventeen int32_t fields being laid out in a row, starting at magic.
    for (int i = 0; i < 17; i++)
        out.s32le(fields[i]);
    if (skins) {
        const char *name = texture_id_to_name(ix.texture);
        std::string skin = name ? name : "";
        // Only the last path component of the texture's name is stored in the 64-byte skin slot.
        size_t slash = skin.find_last_of("/\\");
        out.fixed_string(slash == std::string::npos ? skin : skin.substr(slash + 1), MD2_SKIN_NAME);
    }
    for (int16_t v : ix.pairs)
        out.s16le(v);
    for (const md2Triangle &t : ix.indexed) {
        for (uint16_t v : t.vertex)
            out.u16le(v);
        for (uint16_t v : t.st)
            out.u16le(v);
    }

    const bool swap = prefs.md2_swap_yz != 0;
    // The box is put into the file's axis order before the scale and translation are derived, so
    // it matches the vertices quantised below.
    const point3_t max = file_axes(ix.max, swap), min = file_axes(ix.min, swap);
    const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
    for (int k = 0; k < 3; k++) {
        // A scale of extent/255 means the reader's byte*scale+translate turns byte 255 back into
        // hi. A flat axis gets scale 1, and every byte on it is 0, which decodes to lo.
        float extent = hi[k] - lo[k];
        out.f32le(extent != 0 ? extent / 255 : 1);
    }
    for (int k = 0; k < 3; k++)
        out.f32le(lo[k]);
    out.fixed_string("frame0", 16);
    for (int i = 0; i < nvert; i++) {
        point3_t p = file_axes(point3_t{ix.vertices[(size_t)i]->x, ix.vertices[(size_t)i]->y,
                                        ix.vertices[(size_t)i]->z},
                               swap);
        out.u8(quantise(p.x, lo[0], hi[0]));
        out.u8(quantise(p.y, lo[1], hi[1]));
        out.u8(quantise(p.z, lo[2], hi[2]));
        // The normal is written as an index into the standard table, after the same axis swap as
        // the positions.
        out.u8((uint8_t)md2_closest_normal(file_axes(ix.normals[(size_t)i], swap)));
    }
    out.s32le(0);
    // A check of the layout computed above; a mismatch is only printed, and the file is still
    // saved.
    if (out.size() != (size_t)h.offsetEnd)
        printf("Incorrect end offset. Calc=%d, actual=%d\n", h.offsetEnd, (int)out.size());

    std::string why;
    if (!save_bytes_atomically(file, out, &why)) {
        printf("Error: export failed, could not open file for writing\n");
        message_dialog("MD2 export: '%s' could not be written (%s)", file, why.c_str());
        return 0;
    }
    printf("MD2 export completed\n");
    return 1;
}

// The C entry point; it returns 1 when the file was written and 0 otherwise.
int write_md2(char *file, object_t *root) { return md2Model::saveObject(file, root); }
