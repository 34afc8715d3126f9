// Writing the whole model as a 3D Studio file: the chunk tree is built in
// memory, every chunk's length follows from its data and its children, and
// the file is saved whole or not at all.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/material.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/texture.h"
#include "formats/3ds/format_3ds.h"
#include "formats/binary_writer.h"
#include "core/prefs.h"

namespace {

// A texture name was shortened during the last export.
bool warn_truncated_textures = false;

enum {
    OBJECT_NAME_3DS = 10,    // characters of an object name
    MATERIAL_NAME_3DS = 15,  // characters of a material name
    MAP_NAME_3DS = 12,       // characters of a texture map's file name
    MESH_LIMIT_3DS = 65535,  // points or faces of one mesh
};

// One chunk: its own data and its children. The length written in the
// header is computed from both when the tree is written.
struct Save3dsChunk {
    uint16_t id;
    byte_buffer data;
    std::vector<std::unique_ptr<Save3dsChunk>> kids;

    explicit Save3dsChunk(uint16_t chunk_id) : id(chunk_id) {}

    Save3dsChunk *add(uint16_t chunk_id)
    {
        kids.push_back(std::make_unique<Save3dsChunk>(chunk_id));
        return kids.back().get();
    }

    uint64_t size() const
    {
        uint64_t n = 6 + data.size();
        for (const auto &k : kids)
            n += k->size();
        return n;
    }

    // False when the chunk is too long for its 32-bit length.
    bool write(byte_buffer &out) const
    {
        uint64_t n = size();
        if (n > UINT32_MAX)
            return false;
        out.u16le(id);
        out.u32le((uint32_t)n);
        out.append(data);
        for (const auto &k : kids)
            if (!k->write(out))
                return false;
        return true;
    }
};

// Names cut to a chunk's length and kept unique after the cut: a clash takes
// a number in place of its last characters, the first that is free. Names
// once taken stay taken, so the numbers a cut name has tried are
// remembered and the next clash goes on from there: many alike names cost
// time in proportion to their number, not its square.
class name_set {
public:
    std::string take(const std::string &wanted, size_t max)
    {
        std::string cut = wanted.substr(0, max);
        std::string name = cut;
        if (used_.count(name)) {
            long &n = next_number_[cut];
            for (;; n++) {
                std::string number = std::to_string(n);
                name = wanted.substr(0, max > number.size() ? max - number.size() : 0) + number;
                if (!used_.count(name))
                    break;
            }
        }
        used_.insert(name);
        return name;
    }

private:
    std::unordered_set<std::string> used_;
    std::unordered_map<std::string, long> next_number_;  // by the cut name
};

struct export_3ds {
    Save3dsChunk main{CHUNK_MAIN};
    Save3dsChunk *editor = nullptr;
    name_set object_names;
    name_set material_names;
    // (palette index, texture or -1) -> the material chunk's name
    std::map<std::pair<int, int>, std::string> material_name;
    bool swap = true;
};

std::string palette_name(int index)
{
    if (index >= 0 && index < num_palette && palette[index]->name && palette[index]->name[0])
        return palette[index]->name;
    char buf[32];
    snprintf(buf, sizeof buf, "zorvdefmat%d", index);
    return buf;
}

const std::string &material_name_for(export_3ds &ex, int index, int texture)
{
    auto key = std::make_pair(index, texture);
    auto found = ex.material_name.find(key);
    if (found != ex.material_name.end())
        return found->second;
    std::string wanted = palette_name(index);
    if (texture >= 0)
        wanted += "T" + std::to_string(texture);
    return ex.material_name[key] = ex.material_names.take(wanted, MATERIAL_NAME_3DS);
}

void add_colour(Save3dsChunk *parent, uint16_t id, const float *rgb)
{
    Save3dsChunk *c = parent->add(id)->add(CHUNK_COLOUR_F);
    for (int i = 0; i < 3; i++)
        c->data.f32le(rgb[i]);
}

void add_float(Save3dsChunk *parent, uint16_t id, float v) { parent->add(id)->data.f32le(v); }

// The file part of the texture's name, its last 12 characters when longer.
std::string map_name(export_3ds &ex, int texture)
{
    const char *full = texture_id_to_name(texture);
    std::string file = full ? full : "";
    size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos)
        file = file.substr(slash + 1);
    if (file.size() > MAP_NAME_3DS) {
        std::string cut = file.substr(file.size() - MAP_NAME_3DS);
        printf("Truncating texture name '%s' to '%s'\n", file.c_str(), cut.c_str());
        warn_truncated_textures = true;
        file = cut;
    }
    return file;
}

void add_material(export_3ds &ex, int index, object_t *textured)
{
    // A surface may name a material the palette does not have: it gets the
    // default values.
    const bool known = index >= 0 && index < num_palette;
    material_t fallback = {};
    if (!known)
        material_init(&fallback);
    const material_t *m = known ? palette[index] : &fallback;
    int texture = textured ? zv_object_get_texture_index(textured) : -1;
    Save3dsChunk *mat = ex.editor->add(CHUNK_MATERIAL);
    mat->add(CHUNK_MAT_NAME)->data.cstring(material_name_for(ex, index, texture));
    add_colour(mat, CHUNK_MAT_AMBIENT, m->amb);
    add_colour(mat, CHUNK_MAT_DIFFUSE, m->rgb);
    add_colour(mat, CHUNK_MAT_SPECULAR, m->spec);
    mat->add(CHUNK_MAT_SHININESS)->add(CHUNK_PERCENT_I)->data.s16le((int16_t)(m->shi * 100 * 0.0078125f));
    mat->add(CHUNK_MAT_TRANSPARENCY)->add(CHUNK_PERCENT_I)->data.s16le((int16_t)(m->trans * 100));
    if (textured) {
        Save3dsChunk *map = mat->add(CHUNK_MAT_TEXMAP);
        map->add(CHUNK_MAP_NAME)->data.cstring(map_name(ex, texture));
        add_float(map, CHUNK_MAP_USCALE, textured->texture_repeat_x);
        add_float(map, CHUNK_MAP_VSCALE, textured->texture_repeat_y);
        add_float(map, CHUNK_MAP_UOFFSET, textured->texture_offset_x);
        add_float(map, CHUNK_MAP_VOFFSET, textured->texture_offset_y);
    }
    if (fallback.name)
        myfree(fallback.name);
}

// Material indices of a list of surfaces in order of first use.
std::vector<int> materials_in_use(listitem *surfaces)
{
    std::vector<int> order;
    std::unordered_set<int> seen;
    for (listitem *p = surfaces; p; p = p->next) {
        int m = static_cast<surface_t *>(p->data)->material;
        if (seen.insert(m).second)
            order.push_back(m);
    }
    return order;
}

void collect_textured_materials(export_3ds &ex, object_t *obj)
{
    if (zv_object_has_texture(obj))
        for (int m : materials_in_use(obj->surfaces))
            add_material(ex, m, obj);
    for (listitem *p = obj->kids; p; p = p->next)
        collect_textured_materials(ex, static_cast<object_t *>(p->data));
}

// One mesh of up to 65,535 points and faces: the triangles [first, last) of
// the object's triangle list.
void add_mesh(export_3ds &ex, object_t *obj, const std::vector<surface_t *> &tris, size_t first, size_t last,
              bool whole_object)
{
    const bool textured = zv_object_has_texture(obj) != 0;
    const int texture = textured ? zv_object_get_texture_index(obj) : -1;
    Save3dsChunk *named = ex.editor->add(CHUNK_OBJECT);
    named->data.cstring(ex.object_names.take(obj->name ? obj->name : "", OBJECT_NAME_3DS));
    Save3dsChunk *mesh = named->add(CHUNK_TRIMESH);

    display_message("vertex chunk...");
    auto put_point = [&](byte_buffer &b, const vertex_t *v) {
        b.f32le(v->x);
        b.f32le(ex.swap ? -v->z : v->y);
        b.f32le(ex.swap ? v->y : v->z);
    };
    // Untextured meshes share points: the object's own vertex list when the
    // whole object is one mesh, else the vertices of this part in first use.
    std::vector<const vertex_t *> points;
    std::unordered_map<const vertex_t *, uint16_t> part_index;
    if (!textured && whole_object) {
        vertexlist_set_index(obj->vertices);
        for (listitem *p = obj->vertices; p; p = p->next)
            points.push_back(static_cast<vertex_t *>(p->data));
    } else if (!textured) {
        for (size_t t = first; t < last; t++)
            for (int i = 0; i < 3; i++) {
                const vertex_t *v = surface_get_vertex(tris[t], i);
                if (part_index.emplace(v, (uint16_t)points.size()).second)
                    points.push_back(v);
            }
    }
    byte_buffer &pts = mesh->add(CHUNK_POINTS)->data;
    if (textured) {
        pts.u16le((uint16_t)(3 * (last - first)));
        for (size_t t = first; t < last; t++)
            for (int i = 0; i < 3; i++)
                put_point(pts, surface_get_vertex(tris[t], i));
        byte_buffer &uv = mesh->add(CHUNK_TEXVERTS)->data;
        uv.u16le((uint16_t)(3 * (last - first)));
        for (size_t t = first; t < last; t++)
            for (int i = 0; i < 3; i++) {
                const svertex_t *sv = surface_get_svertex_at(tris[t], i);
                uv.f32le(sv->u);
                uv.f32le(sv->v);
            }
    } else {
        pts.u16le((uint16_t)points.size());
        for (const vertex_t *v : points)
            put_point(pts, v);
    }

    display_message("face chunk...");
    Save3dsChunk *faces = mesh->add(CHUNK_FACES);
    faces->data.u16le((uint16_t)(last - first));
    for (size_t t = first; t < last; t++) {
        for (int i = 0; i < 3; i++) {
            if (textured)
                faces->data.u16le((uint16_t)(3 * (t - first) + (size_t)i));
            else if (whole_object)
                faces->data.u16le((uint16_t)surface_get_vertex(tris[t], i)->index);
            else
                faces->data.u16le(part_index[surface_get_vertex(tris[t], i)]);
        }
        faces->data.u16le(7);
    }
    // One group per material, in order of first use.
    std::vector<std::pair<int, std::vector<uint16_t>>> groups;
    std::unordered_map<int, size_t> slot;
    for (size_t t = first; t < last; t++) {
        auto found = slot.emplace(tris[t]->material, groups.size());
        if (found.second)
            groups.push_back({tris[t]->material, {}});
        groups[found.first->second].second.push_back((uint16_t)(t - first));
    }
    for (auto &g : groups) {
        Save3dsChunk *group = faces->add(CHUNK_FACE_MATERIAL);
        group->data.cstring(material_name_for(ex, g.first, texture));
        group->data.u16le((uint16_t)g.second.size());
        for (uint16_t f : g.second)
            group->data.u16le(f);
    }
}

// How many triangles from `first` one mesh can hold.
size_t mesh_part_end(const std::vector<surface_t *> &tris, size_t first, bool textured)
{
    if (textured)
        return std::min(tris.size(), first + MESH_LIMIT_3DS / 3);
    std::unordered_set<const vertex_t *> used;
    size_t t = first;
    for (; t < tris.size() && t - first < MESH_LIMIT_3DS; t++) {
        size_t grown = used.size();
        for (int i = 0; i < 3; i++)
            if (!used.count(surface_get_vertex(tris[t], i)))
                grown++;
        if (grown > MESH_LIMIT_3DS)
            break;
        for (int i = 0; i < 3; i++)
            used.insert(surface_get_vertex(tris[t], i));
    }
    return t;
}

void add_object(export_3ds &ex, object_t *obj)
{
    display_message("triangulating %s", obj->name ? obj->name : "");
    listitem *list = zv_object_get_triangle_surfaces(obj);
    std::vector<surface_t *> tris;
    for (listitem *p = list; p; p = p->next)
        tris.push_back(static_cast<surface_t *>(p->data));
    zv_surfacelist_set_indexes(list);
    if (!tris.empty()) {
        const bool textured = zv_object_has_texture(obj) != 0;
        const size_t points = textured ? 3 * tris.size() : (size_t)obj->numvert;
        if (tris.size() <= MESH_LIMIT_3DS && points <= MESH_LIMIT_3DS) {
            add_mesh(ex, obj, tris, 0, tris.size(), true);
        } else {
            // A 3DS mesh counts its points and faces in 16 bits: a larger
            // object goes out as several meshes rather than a wrong count.
            int parts = 0;
            for (size_t first = 0; first < tris.size(); parts++) {
                size_t last = mesh_part_end(tris, first, textured);
                add_mesh(ex, obj, tris, first, last, false);
                first = last;
            }
            printf("3ds export: object '%s' has %zu triangles and %zu points, more than one 3DS mesh holds; "
                   "written as %d meshes\n",
                   obj->name ? obj->name : "", tris.size(), points, parts);
        }
    }
    zv_surfacelist_free(&list);
    for (listitem *p = obj->kids; p; p = p->next)
        add_object(ex, static_cast<object_t *>(p->data));
}

}  // namespace

int zvSave3ds(const char *file, object_t *root)
{
    export_3ds ex;
    ex.swap = prefs.swap_3ds_yz != 0;
    ex.main.add(CHUNK_VERSION)->data.u32le(3);
    ex.editor = ex.main.add(CHUNK_EDITOR);
    // Plain palette names first, so that they keep their own names and a
    // textured name that would equal one of them is the one renumbered.
    for (int i = 0; i < num_palette; i++)
        material_name_for(ex, i, -1);
    if (root)
        collect_textured_materials(ex, root);
    for (int i = 0; i < num_palette; i++)
        add_material(ex, i, nullptr);
    if (root)
        add_object(ex, root);

    byte_buffer out;
    out.reserve((size_t)ex.main.size());
    std::string why;
    if (!ex.main.write(out)) {
        message_dialog("export 3ds: the model is too large for a 3DS file; '%s' was not written", file);
        return 0;
    }
    bool opened = false;
    if (!save_bytes_atomically(file, out, &why, &opened)) {
        if (opened)
            message_dialog("export 3ds: '%s' could not be written (%s). The file is as it was before.", file,
                           why.c_str());
        else
            message_dialog("export 3ds: Failed to open '%s' for writing (%s)", file, why.c_str());
        return 0;
    }
    return 1;
}

int write_3ds(char *file, object_t *root)
{
    display_message("exporting 3ds to %s...", file ? file : "");
    warn_truncated_textures = false;
    int ok = zvSave3ds(file, root);
    if (warn_truncated_textures)
        message_dialog("Warning - one or more texture names needed to be shortened for the 3DS file.\n"
                       "This could cause other software loading this file to fail unless the textures\n"
                       "are changed or renamed.\n\nNote that some 3DS loading software requires that the "
                       "textures\nreside in the same folder as the .3ds file.");
    display_message(ok ? "export 3DS done." : "export 3DS failed.");
    return ok;
}
