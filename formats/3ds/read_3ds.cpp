// Reading 3D Studio files: the chunk tree is parsed into a scene of plain
// arrays first, so that a damaged file is refused before the model or the
// palette sees anything; the scene then becomes one object per face group.
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/hierarchy.h"
#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/material.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/vertex_map.h"
#include "formats/3ds/format_3ds.h"
#include "formats/binary_reader.h"
#include "core/prefs.h"

namespace {

// The format's name, given to report_import_failure when opening or parsing fails.
const char *const FORMAT = "3DS";

// Every chunk the reader enters must lie wholly inside its parent.
bool walk_ended_cleanly(binary_reader &in, const chunk_walker &w)
{
    // Returns in.ok() rather than only the truncation test, so a failure recorded earlier, for
    // example by counted_fits, also makes the walk count as unclean; read_3ds_parse relies on this
    // at the top level.
    if (w.truncated())
        in.fail("a chunk reaches past the chunk that holds it (the file is damaged or cut short)");
    return in.ok();
}

// A count of records that must fit in what is left of the chunk.
bool counted_fits(binary_reader &in, uint64_t n, uint64_t size, const chunk &c, const char *what)
{
    // Checked before any resize: a point count of 1000 needs 1000 × 12 = 12,000 bytes before
    // c.end, so a damaged count records an error instead of sizing an array from it.
    if (!in.fits(n, size, c.end)) {
        in.fail(std::string(what) + " is longer than its chunk");
        return false;
    }
    return true;
}

void read_colour(binary_reader &in, const chunk &parent, float out[3])
{
    chunk_walker w(in, CHUNK_3DS, parent);
    chunk c;
    while (w.next(&c)) {
        // A sub-chunk too short for its values is skipped and leaves out as the caller had it;
        // when several colours appear, the last one wins. The 24-bit form divides by 256, so a
        // byte of 255 gives about 0.996, not 1.
        if (c.id == CHUNK_COLOUR_F && c.end - c.data >= 12) {
            for (int i = 0; i < 3; i++)
                out[i] = in.f32le();
        } else if (c.id == CHUNK_COLOUR_24 && c.end - c.data >= 3) {
            for (int i = 0; i < 3; i++)
                out[i] = in.u8() / 256.0f;
        }
    }
    walk_ended_cleanly(in, w);
}

// A percentage sub-chunk as 0..1; 0 without one.
float read_percentage(binary_reader &in, const chunk &parent)
{
    float value = 0;
    chunk_walker w(in, CHUNK_3DS, parent);
    chunk c;
    // The integer is in hundredths, so 75 becomes 0.75; when there are several percentage
    // sub-chunks, the last one wins.
    while (w.next(&c))
        if (c.id == CHUNK_PERCENT_I && c.end - c.data >= 2)
            value = in.s16le() / 100.0f;
    walk_ended_cleanly(in, w);
    return value;
}

void read_material(binary_reader &in, const chunk &parent, material_3ds_t *m)
{
    chunk_walker w(in, CHUNK_3DS, parent);
    chunk c;
    while (w.next(&c)) {
        switch (c.id) {
        case CHUNK_MAT_NAME:
            m->name = in.cstring(NAME_3DS_MAX, c.end);
            break;
        case CHUNK_MAT_AMBIENT:
            read_colour(in, c, m->ambient);
            break;
        case CHUNK_MAT_DIFFUSE:
            read_colour(in, c, m->diffuse);
            break;
        case CHUNK_MAT_SPECULAR:
            read_colour(in, c, m->specular);
            break;
        case CHUNK_MAT_SHININESS:
            m->shininess = read_percentage(in, c);
            break;
        case CHUNK_MAT_TRANSPARENCY:
            m->transparency = read_percentage(in, c);
            break;
        case CHUNK_MAT_TWOSIDED:
            m->two_sided = true;
            break;
        // Only the map's file name is read from the texture block; a later name replaces an
        // earlier one.
        case CHUNK_MAT_TEXMAP: {
            chunk_walker maps(in, CHUNK_3DS, c);
            chunk name;
            while (maps.next(&name))
                if (name.id == CHUNK_MAP_NAME)
                    m->map = in.cstring(NAME_3DS_MAX, name.end);
            walk_ended_cleanly(in, maps);
            break;
        }
        default:
            break;
        }
    }
    walk_ended_cleanly(in, w);
}

void read_face_group(binary_reader &in, const chunk &c, mesh_3ds_t *mesh)
{
    facegroup_3ds_t group;
    // The chunk holds a name, a count, then that many face indices. The indices are not checked
    // against the mesh's faces here; convert_group skips any that point past them.
    group.material = in.cstring(NAME_3DS_MAX, c.end);
    uint16_t n = in.u16le();
    // On a bad count the group is dropped and the reader's error is set, which makes
    // read_3ds_parse fail later.
    if (!counted_fits(in, n, 2, c, "a face material group"))
        return;
    group.faces.resize(n);
    for (uint16_t &f : group.faces)
        f = in.u16le();
    mesh->groups.push_back(std::move(group));
}

void read_faces(binary_reader &in, const chunk &c, mesh_3ds_t *mesh)
{
    uint16_t n = in.u16le();
    if (!counted_fits(in, n, 8, c, "a face list"))
        return;
    mesh->faces.resize(n);
    for (face_3ds_t &f : mesh->faces) {
        f.a = in.u16le();
        f.b = in.u16le();
        f.c = in.u16le();
        f.flags = in.u16le();
    }
    // The material groups and the smoothing groups follow the faces inside
    // this chunk.
    chunk_walker w = chunk_walker::from_here(in, CHUNK_3DS, c);
    // from_here starts walking at the current position, just past the face records, rather than at
    // the start of the chunk's data.
    chunk sub;
    while (w.next(&sub))
        if (sub.id == CHUNK_FACE_MATERIAL)
            read_face_group(in, sub, mesh);
    walk_ended_cleanly(in, w);
}

void read_mesh(binary_reader &in, const chunk &parent, mesh_3ds_t *mesh)
{
    chunk_walker w(in, CHUNK_3DS, parent);
    chunk c;
    while (w.next(&c)) {
        switch (c.id) {
        case CHUNK_POINTS: {
            uint16_t n = in.u16le();
            // When the count does not fit, the points stay as they were and the recorded error
            // ends the parse.
            if (!counted_fits(in, n, 12, c, "a point list"))
                break;
            mesh->points.resize(n);
            for (point3_t &p : mesh->points) {
                p.x = in.f32le();
                p.y = in.f32le();
                p.z = in.f32le();
            }
            break;
        }
        case CHUNK_FACES:
            read_faces(in, c, mesh);
            break;
        case CHUNK_FACE_MATERIAL:  // some writers put the groups beside the faces
            read_face_group(in, c, mesh);
            break;
        case CHUNK_TEXVERTS: {
            uint16_t n = in.u16le();
            if (!counted_fits(in, n, 8, c, "a texture vertex list"))
                break;
            // Each texture vertex is two floats, hence 8 bytes each in the check and 2n entries: n
            // = 3 gives 6 floats, u then v.
            mesh->texverts.resize(2 * (size_t)n);
            for (float &f : mesh->texverts)
                f = in.f32le();
            break;
        }
        case CHUNK_MATRIX:
            if (counted_fits(in, 12, 4, c, "a local matrix")) {
                for (float &f : mesh->matrix)
                    f = in.f32le();
                mesh->has_matrix = true;
            }
            break;
        default:
            break;
        }
    }
    walk_ended_cleanly(in, w);
    // A mesh whose file gave no material groups gets one group holding every face in order, so 4
    // faces give {0, 1, 2, 3}. Unless some material is named WG_DEFAULT, conversion finds no
    // palette entry for it.
    if (mesh->groups.empty()) {
        facegroup_3ds_t all;
        all.material = "WG_DEFAULT";
        all.faces.resize(mesh->faces.size());
        for (size_t i = 0; i < all.faces.size(); i++)
            all.faces[i] = (uint16_t)i;
        mesh->groups.push_back(std::move(all));
    }
}

void read_named_object(binary_reader &in, const chunk &parent, scene_3ds_t *scene)
{
    // The object chunk's data begins with its name, and its sub-chunks follow. Each trimesh inside
    // becomes a mesh of that name, so two trimeshes give two meshes named alike.
    std::string name = in.cstring(NAME_3DS_MAX, parent.end);
    chunk_walker w = chunk_walker::from_here(in, CHUNK_3DS, parent);
    chunk c;
    while (w.next(&c)) {
        if (c.id != CHUNK_TRIMESH)
            continue;  // lights and cameras add nothing
        scene->meshes.emplace_back();
        scene->meshes.back().name = name;
        read_mesh(in, c, &scene->meshes.back());
    }
    walk_ended_cleanly(in, w);
}

void read_editor(binary_reader &in, const chunk &parent, scene_3ds_t *scene)
{
    chunk_walker w(in, CHUNK_3DS, parent);
    chunk c;
    while (w.next(&c)) {
        if (c.id == CHUNK_OBJECT) {
            read_named_object(in, c, scene);
        } else if (c.id == CHUNK_MATERIAL) {
            scene->materials.emplace_back();
            read_material(in, c, &scene->materials.back());
        }
    }
    walk_ended_cleanly(in, w);
}

// ---- conversion ----

struct palette_map {
    // The palette slot that zv_palette_append_material returned (negative when it refused) and the
    // texture file the material names.
    int index;
    std::string map;
};

// One object of the faces a group lists.
object_t *convert_group(const mesh_3ds_t &mesh, const std::vector<point3_t> &points,
                        const facegroup_3ds_t &group, bool share)
{
    // Each call builds a fresh object from one group; the points passed in are already swapped by
    // the caller.
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, mesh.name.c_str());
    vertex_map map;
    if (share)
        map.reserve(points.size());
    listitem *tail = nullptr;
    const size_t npoints = points.size();
    const bool has_uv = !mesh.texverts.empty();
    const size_t nuv = mesh.texverts.size() / 2;
    int skipped = 0;
    for (uint16_t k : group.faces) {
        // Faces the group names past the mesh's face list, and faces naming points the mesh lacks,
        // are left out and only counted for the note below.
        if (k >= mesh.faces.size()) {
            skipped++;
            continue;
        }
        const face_3ds_t &f = mesh.faces[k];
        if (f.a >= npoints || f.b >= npoints || f.c >= npoints) {
            skipped++;
            continue;
        }
        // A triangle with a repeated corner is reported but still built.
        if (f.a == f.b || f.b == f.c || f.a == f.c)
            printf("bad 3ds triangle indices (non-unique) %d %d %d \n", f.a, f.b, f.c);
        const uint16_t idx[3] = {f.a, f.b, f.c};
        vertex_t *v[3];
        // With sharing, corners at one position reuse one vertex through the map. When two corners
        // of a triangle would land on the same vertex, as when f.a equals f.b, the later corner
        // gets a fresh vertex at the tail, so each surface has three distinct vertices.
        if (share) {
            v[0] = object_add_new_vertex_reuse_map(obj, &points[f.a], &map);
            v[1] = object_add_new_vertex_reuse_map(obj, &points[f.b], &map);
            if (v[1] == v[0])
                v[1] = object_add_new_vertex_tail(obj, &points[f.b], &tail);
            v[2] = object_add_new_vertex_reuse_map(obj, &points[f.c], &map);
            if (v[2] == v[1] || v[2] == v[0])
                v[2] = object_add_new_vertex_tail(obj, &points[f.c], &tail);
        } else {
            // Without sharing, every corner is a new vertex, three per face.
            for (int i = 0; i < 3; i++)
                v[i] = object_add_new_vertex_head(obj, &points[idx[i]]);
        }
        surface_t *s = new_surface();
        surface_set_shading(s, 1);
        for (int i = 0; i < 3; i++) {
            float u = 0, vv = 0;
            // Texture coordinates are looked up by point index; a corner whose index has no
            // texture vertex, such as index 3 when nuv is 2, gets (0, 0).
            if (has_uv && idx[i] < nuv) {
                u = mesh.texverts[2 * (size_t)idx[i]];
                vv = mesh.texverts[2 * (size_t)idx[i] + 1];
            }
            surface_add_vertex(s, v[i], u, vv);
        }
        // Adding at the head puts the object's surfaces in the reverse of the group's face order.
        object_add_surface_head(obj, s);
    }
    if (skipped) {
        printf("3ds mesh '%s': %d faces name points or faces the mesh does not have - skipped\n",
               mesh.name.c_str(), skipped);
        import_note("3DS mesh '" + mesh.name + "': " + std::to_string(skipped) +
                    " faces name points or faces the mesh does not have - left out");
    }
    return obj;
}

}  // namespace

bool read_3ds_parse(binary_reader &in, scene_3ds_t *scene)
{
    *scene = scene_3ds_t();
    chunk_walker top(in, CHUNK_3DS, 0, in.size());
    chunk main;
    // At least six bytes and the main chunk's id are checked before any walking; anything else is
    // refused as not a 3DS file.
    if (in.size() < 6 || !in.seek(0) || in.u16le() != CHUNK_MAIN) {
        printf("Not 3ds data\n");
        in.fail("it is not a 3D Studio file");
        return false;
    }
    // Fails when the main chunk claims more bytes than the file has.
    if (!top.next(&main)) {
        in.fail("the file is shorter than its main chunk says (it is cut short)");
        return false;
    }
    chunk_walker w(in, CHUNK_3DS, main);
    chunk c;
    // Only editor chunks are entered; other chunks under the main chunk are passed over.
    while (w.next(&c))
        if (c.id == CHUNK_EDITOR)
            read_editor(in, c, scene);
    // An error recorded anywhere in the parse shows up here through in.ok(), and the scene read so
    // far is thrown away, so conversion never sees it.
    if (!walk_ended_cleanly(in, w)) {
        *scene = scene_3ds_t();
        return false;
    }
    return true;
}

object_t *convert_3ds_scene(const scene_3ds_t &scene, const char *file)
{
    // Every material is appended and stays: all are paid for before the
    // first, so that a file refused adds none.
    import_counts start{1, 0, 0, 0};
    start.materials = (long long)scene.materials.size();
    if (!import_budget_take(start))
        return nullptr;
    object_t *container = new_object(OBJECT_POLY);
    std::vector<palette_map> materials;
    std::unordered_map<std::string, size_t> by_name;  // the first material of each name
    for (const material_3ds_t &m3 : scene.materials) {
        material_t *m = new_material();
        // A failed allocation ends the material loop; groups naming materials that were not made
        // find no entry in by_name and get no palette index.
        if (!m)
            break;
        for (int i = 0; i < 3; i++) {
            m->rgb[i] = m3.diffuse[i];
            m->amb[i] = m3.ambient[i];
            m->spec[i] = m3.specular[i];
        }
        // Shininess in 0..1 is scaled to 0..128, so 0.5 gives 64; the writer multiplies by 1/128
        // to go back.
        m->shi = m3.shininess * 128;
        m->trans = m3.transparency;
        zv_material_set_name(m, m3.name.c_str());
        // emplace keeps the first entry for a name, so a group naming a duplicated material takes
        // the first material of that name. The position stored matches the materials vector
        // because it is taken before the push below.
        by_name.emplace(m3.name, materials.size());
        // Each material is an entry of its own, even when an equal one is
        // there already: the palette only grows.
        int index = zv_palette_append_material(m);
        // A refused append frees the material but still pushes its entry with the negative index,
        // which keeps the positions that by_name holds.
        if (index < 0)
            material_free(m);
        materials.push_back({index, m3.map});
    }
    // With the swap, each point (x, y, z) becomes (x, z, −y): (1, 2, 3) becomes (1, 3, −2), and
    // the writer's swap turns that back into (1, 2, 3).
    const bool swap = prefs.swap_3ds_yz != 0;
    const bool share = prefs.optimize_3ds_import != 0;
    // Children are appended at the tail, so they follow the scene's mesh and group order.
    listitem *kids_tail = nullptr;
    std::vector<std::string> missing_maps;  // texture files not found, each once, in order
    std::unordered_set<std::string> missing;
    for (const mesh_3ds_t &mesh : scene.meshes) {
        // A copy, so the swap leaves the scene itself unchanged.
        std::vector<point3_t> points = mesh.points;
        if (swap)
            for (point3_t &p : points)
                p = point3_t{p.x, p.z, -p.y};
        for (const facegroup_3ds_t &group : mesh.groups) {
            // A group may list its faces any number of times: what it makes
            // is known before it is made.
            long long faces = (long long)group.faces.size();
            // A group of 100 faces asks for {1, 300, 100, 300}, and a face listed twice is counted
            // twice. On refusal the container and every object made so far are freed, while the
            // palette materials stay.
            if (!import_budget_take(import_counts{1, 3 * faces, faces, 3 * faces})) {
                object_free(container);
                return nullptr;
            }
            object_t *obj = convert_group(mesh, points, group, share);
            auto found = group.material.empty() ? by_name.end() : by_name.find(group.material);
            if (found != by_name.end()) {
                const palette_map &pm = materials[found->second];
                object_set_col_index(obj, pm.index);
                // Texture files are searched for relative to the imported file; each missing name
                // is noted once, in the order it was first missed.
                if (!pm.map.empty() && !search_and_set_texture(obj, file, pm.map.c_str()) &&
                    missing.insert(pm.map).second)
                    missing_maps.push_back(pm.map);
            }
            object_add_child_tail(container, obj, &kids_tail);
        }
    }
    for (const std::string &map : missing_maps)
        import_note("3DS: the texture file '" + map + "' was not found beside the model - its objects have no texture");
    return container;
}

namespace {

// The main chunk's header: a file that does not start with one is refused
// after its first six bytes, and of one that does only the main chunk is
// read (what follows it is never looked at).
header_verdict check_main_chunk(binary_reader &head, uint64_t file_size)
{
    header_verdict v;
    // Six bytes: a 16-bit id and a 32-bit length that counts the chunk's own header.
    uint16_t id = head.u16le();
    uint32_t length = head.u32le();
    // A length under 6 cannot hold the chunk's own header, and one past the file's size means the
    // file is cut short. Otherwise needed is the main chunk's length, so a 1000-byte main chunk in
    // a 5000-byte file needs 1000 bytes.
    if (!head.ok() || id != CHUNK_MAIN)
        v.refusal = "it is not a 3D Studio file";
    else if (length < 6 || length > file_size)
        v.refusal = "the file is shorter than its main chunk says (it is cut short)";
    else
        v.needed = length;
    return v;
}

}  // namespace

object_t *zv_import_3ds(char *file)
{
    // Lives until the function returns, covering both the parse and the conversion.
    import_budget_scope budget(file);
    display_message("Loading 3DS file...");
    set_progress_bar(0);
    binary_reader in;
    scene_3ds_t scene;
    // The status line must not go on saying the file is loading.
    auto fail = [&]() -> object_t * {
        // Used for failures of opening and parsing, where the reader's error says why.
        report_import_failure(FORMAT, file, in.error());
        set_progress_bar(0);
        display_message("Loading 3DS file FAILED - %s (%s)", in.error().c_str(), file ? file : "");
        return nullptr;
    };
    // The first six bytes go to check_main_chunk, whose verdict decides whether the file is read
    // and how much of it.
    if (!in.open(file, 6, check_main_chunk)) {
        printf("Failed to open %s\n", file ? file : "");
        return fail();
    }
    if (!read_3ds_parse(in, &scene)) {
        printf("Failed to parse %s\n", file);
        return fail();
    }
    display_message("Creating data structures...");
    set_progress_bar(40);
    object_t *container = convert_3ds_scene(scene, file);
    // A conversion refused by the import budget leaves no reader error, so it shows its own
    // message instead of calling fail.
    if (!container) {
        set_progress_bar(0);
        display_message("Loading 3DS file FAILED - it asks for more than an import may use (%s)", file);
        return nullptr;
    }
    set_progress_bar(80);
    display_message("calculating normals...");
    // Normals are computed once over the whole container, after every child is in place.
    object_calc_normals_force(container);
    set_progress_bar(100);
    set_progress_bar(0);
    display_message("done.");
    return container;
}

int load_3ds_file(char *file)
{
    object_t *obj = zv_import_3ds(file);
    // The imported object is freed straight away, so nothing is added to the world; the result is
    // 1 whether or not the file loaded.
    if (!obj)
        message_dialog("failed to load 3ds file %s", file ? file : "");
    else
        object_free(obj);
    return 1;
}
