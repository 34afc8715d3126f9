// Reading the vertex, face and texture lumps of a Quake III map, each checked
// against the file, and turning the polygon faces into triangle fans.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/texture.h"
#include "formats/binary_reader.h"
#include "formats/bsp/bsp.h"
#include "core/filenames.h"

namespace {

const char *const FORMAT = "Quake3 BSP";

struct lump {
    // These are signed 32-bit values read straight from the header's lump directory; they are
    // range-checked in header_problem.
    int32_t offset, length;
};

// The header holds 4 bytes of magic and 4 of version, then an offset and a length of 4 bytes each
// for every lump.
const size_t HEADER_SIZE = 8 + 8 * BSP_LUMPS;

// The header of a map read in the file: the magic, the version and the
// lumps the reader uses, each inside a file of `size` bytes. Empty when it
// holds; *end is then where the last of those lumps ends.
std::string header_problem(binary_reader &in, uint64_t size, lump *lumps, uint64_t *end)
{
    // Everything is read before anything is checked. Failed reads answer zero, so a short header
    // is caught once by ok().
    char magic[4];
    in.bytes(magic, 4);
    int32_t version = in.s32le();
    for (int i = 0; i < BSP_LUMPS; i++) {
        lumps[i].offset = in.s32le();
        lumps[i].length = in.s32le();
    }
    if (!in.ok())
        return "the file is too short for a map header";
    if (memcmp(magic, "IBSP", 4) != 0)
        return "it is not a Quake III map (no IBSP magic)";
    if (version != BSP_VERSION)
        return "it is a map of version " + std::to_string(version) + "; only version 46 is read";
    *end = HEADER_SIZE;
    // Only these three lumps are checked, and *end covers only them, so open reads the file only
    // as far as the last of them. For example, lumps at 100+72 and 200+440 give an end of 640.
    for (int i : {BSP_LUMP_TEXTURES, BSP_LUMP_VERTICES, BSP_LUMP_FACES}) {
        const lump &l = lumps[i];
        // The sum is taken in 64 bits, after negative values are refused, so two large int32
        // values cannot overflow.
        if (l.offset < 0 || l.length < 0 || (uint64_t)l.offset + (uint64_t)l.length > size)
            return "lump " + std::to_string(i) + " lies outside the file";
        *end = std::max(*end, (uint64_t)l.offset + (uint64_t)l.length);
    }
    return "";
}

// Only the header and the lumps it names are read of a file.
header_verdict check_header(binary_reader &head, uint64_t size)
{
    lump lumps[BSP_LUMPS];
    header_verdict v;
    // When the header is refused, needed keeps its default, which open ignores.
    v.refusal = header_problem(head, size, lumps, &v.needed);
    return v;
}

}  // namespace

int CQuake3BSP::LoadBSP(const char *file)
{
    binary_reader in;
    if (!in.open(file, HEADER_SIZE, check_header)) {
        // error_ keeps the reader's reason, while the dialog shows only the name of the file.
        error_ = in.error();
        message_dialog("Can't open BSP file %s", file ? file : "");
        return 0;
    }
    return LoadBSP(in);
}

int CQuake3BSP::LoadBSP(binary_reader &in)
{
    // Destroy() runs first, so a failed load leaves no part of an earlier map.
    Destroy();
    auto refuse = [&](const std::string &why) {
        error_ = why;
        Destroy();
        return 0;
    };
    lump lumps[BSP_LUMPS];
    uint64_t end = 0;
    // The header is checked again because a reader made over bytes in memory never went through
    // check_header.
    std::string problem = header_problem(in, in.size(), lumps, &end);
    if (!problem.empty())
        return refuse(problem);
    // The lumps' records as they are kept, taken from the budget first.
    const size_t nvertices = (size_t)lumps[BSP_LUMP_VERTICES].length / BSP_VERTEX_SIZE;
    const size_t nfaces = (size_t)lumps[BSP_LUMP_FACES].length / BSP_FACE_SIZE;
    const size_t ntextures = (size_t)lumps[BSP_LUMP_TEXTURES].length / BSP_TEXTURE_SIZE;
    if (!import_budget_take_bytes((long long)(nvertices * sizeof(tBSPVertex) + nfaces * sizeof(tBSPFace) +
                                              ntextures * sizeof(tBSPTexture))))
        return refuse("it asks for more than an import may use");

    const lump &lv = lumps[BSP_LUMP_VERTICES];
    in.seek((size_t)lv.offset);
    vertices.resize(nvertices);
    for (tBSPVertex &v : vertices) {
        float x = in.f32le(), y = in.f32le(), z = in.f32le();
        // The axes are turned: file (1, 2, 3) becomes (1, 3, -2), and the v coordinate is negated.
        v.position = point3_t{x, z, -y};
        v.u = in.f32le();
        v.v = -in.f32le();
        // The five floats read above take 20 bytes; the rest of the record is skipped.
        in.skip(BSP_VERTEX_SIZE - 20);
    }
    const lump &lf = lumps[BSP_LUMP_FACES];
    in.seek((size_t)lf.offset);
    faces.resize(nfaces);
    for (tBSPFace &f : faces) {
        f.texture = in.s32le();
        in.s32le();  // effect
        f.type = in.s32le();
        f.first_vertex = in.s32le();
        f.num_vertices = in.s32le();
        // The five int32 fields read take 20 bytes.
        in.skip(BSP_FACE_SIZE - 20);
    }
    const lump &lt = lumps[BSP_LUMP_TEXTURES];
    in.seek((size_t)lt.offset);
    textures.resize(ntextures);
    for (tBSPTexture &t : textures) {
        in.bytes(t.name, sizeof t.name);
        // The last byte is forced to zero, so the name is a C string even when the file's bytes
        // have no zero.
        t.name[sizeof t.name - 1] = 0;
        in.skip(BSP_TEXTURE_SIZE - 64);
    }
    // One check covers every read above. A read past the end set the sticky error, and the records
    // after it hold zeros.
    if (!in.ok())
        return refuse(in.error());
    return 1;
}

void CQuake3BSP::Destroy()
{
    vertices.clear();
    faces.clear();
    textures.clear();
}

object_t *CQuake3BSP::to_zv(const char *file) const
{
    // With no textures there are no objects to make; the caller reports this.
    if (textures.empty())
        return nullptr;
    // The faces of each texture, in lump order, found in one pass.
    if (!import_budget_take_bytes((long long)(textures.size() * sizeof(std::vector<const tBSPFace *>) +
                                              faces.size() * sizeof(const tBSPFace *))))
        return nullptr;
    std::vector<std::vector<const tBSPFace *>> by_texture(textures.size());
    int outside = 0;
    // Every face may name the same vertices, and each makes its own fan of
    // fresh vertices: what the faces make is added up, face by face, and
    // taken from the budget before anything is made.
    import_counts making{(long long)textures.size() + 1, 0, 0, 0};
    for (const tBSPFace &f : faces) {
        // Faces that are not polygons, have fewer than three vertices or name no valid texture are
        // dropped silently; only faces whose vertex range is bad are counted.
        if (f.type != BSP_FACE_POLYGON || f.num_vertices <= 2 || f.texture < 0 ||
            (size_t)f.texture >= textures.size())
            continue;
        if (f.first_vertex < 0 || (uint64_t)f.first_vertex + (uint64_t)f.num_vertices > vertices.size()) {
            outside++;
            continue;
        }
        by_texture[(size_t)f.texture].push_back(&f);
        // A face of n vertices makes n - 2 triangles, each with three fresh vertices. A 5-vertex
        // face makes 3 triangles and 9 vertices.
        long long fan = (long long)f.num_vertices - 2;
        making = import_counts_add(making, import_counts{0, 3 * fan, fan, 3 * fan});
    }
    if (!import_budget_take(making))
        return nullptr;
    if (outside) {
        printf("BSP: %d faces use vertices outside the vertex lump - skipped\n", outside);
        import_note("Quake3 BSP: " + std::to_string(outside) +
                    " faces use vertices outside the vertex lump - left out");
    }
    // Texture files are looked for in the directory above the map's.
    std::string above = filename_get_path(file ? file : "") + "/../";
    object_t *container = new_object(OBJECT_WORLD);
    listitem *kids_tail = nullptr;
    std::vector<std::string> missing;  // texture files not found, each once
    for (size_t t = 0; t < textures.size(); t++) {
        object_t *obj = new_object(OBJECT_POLY);
        object_add_child_tail(container, obj, &kids_tail);
        for (const tBSPFace *f : by_texture[t]) {
            const tBSPVertex *v = &vertices[(size_t)f->first_vertex];
            for (int k = 1; k <= f->num_vertices - 2; k++) {
                surface_t *s = new_surface();
                // Corners 0, k + 1, k give each triangle the reverse of the file's order. A
                // 4-vertex face gives (0, 2, 1) and (0, 3, 2).
                for (int corner : {0, k + 1, k}) {
                    vertex_t *nv = object_add_new_vertex_head(obj, &v[corner].position);
                    surface_add_vertex(s, nv, v[corner].u, v[corner].v);
                }
                object_add_surface_head(obj, s);
            }
        }
        std::string name = std::string(textures[t].name) + ".jpg";
        debugf("BSP loading texture texture %s [%s]\n", name.c_str(), above.c_str());
        // Each missing name is recorded once, so a texture used by many objects is noted only
        // once.
        if (!search_and_set_texture(obj, above.c_str(), name.c_str()) &&
            std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.push_back(name);
        // Normals are computed once per object, after all of its triangles exist.
        object_calc_normals_force(obj);
    }
    for (const std::string &name : missing)
        import_note("Quake3 BSP: the texture file '" + name + "' was not found beside the map - its faces have no texture");
    return container;
}

object_t *zv_import_quake3bsp(char *file)
{
    import_budget_scope budget(file);
    display_message("importing Quake BSP file");
    CQuake3BSP map;
    binary_reader in;
    if (!in.open(file, HEADER_SIZE, check_header)) {
        report_import_failure(FORMAT, file, in.error());
        return nullptr;
    }
    if (!map.LoadBSP(in)) {
        report_import_failure(FORMAT, file, map.error());
        return nullptr;
    }
    display_message("converting...");
    object_t *container = map.to_zv(file);
    display_message("done.");
    // A null container comes either from the budget refusing the import or from a map with no
    // textures, and the message tells which.
    if (!container)
        report_import_failure(FORMAT, file,
                              import_budget_refused() ? "it asks for more than an import may use"
                                                      : "the map has no textures, so it has no faces to read");
    return container;
}
