// Making an object's kept mesh: its arrays sent into GL buffers whole, or,
// after an edit of a few surfaces of a big object, the part of the buffers
// the edit changed; and the storage the buffers are given.
#define GL_GLEXT_PROTOTYPES 1
#include "view/frame/gl_mesh.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <new>
#include <system_error>
#include <vector>

#include "core/prefs.h"
#include "core/system_heap.h"
#include "tk/tcl_bridge.h"
#include "view/frame/gl_mesh_kept.h"
#include "view/gl/mesh_arrays.h"

//
// GL keeps a buffer's storage in the program's memory (the software GL all of
// it, with copies on the way), and a driver that runs out there may end the
// program. So before big storage is asked for, room for twice its size is had
// from the system and given back at once (a mapping never touched, which
// costs no pages); where there is none, or GL answers GL_OUT_OF_MEMORY, the
// failure is std::bad_alloc, the caller's to report.
namespace {
constexpr size_t ROOM_CHECKED_FROM = (size_t)1 << 20;

void make_sure_storage_fits(size_t bytes)
{
    if (bytes < ROOM_CHECKED_FROM)
        return;
    if (bytes > PTRDIFF_MAX / 2)
        throw std::bad_alloc();
    void *room = malloc(2 * bytes);
    if (!room)
        throw std::bad_alloc();
    free(room);
}

void storage_made()
{
    GLenum e;
    bool out = false;
    while ((e = glGetError()) != GL_NO_ERROR)
        out = out || e == GL_OUT_OF_MEMORY;
    if (out)
        throw std::bad_alloc();
}
}  // namespace

// A buffer keeps its storage where it can: the software GL makes new storage
// by clearing every byte of it (page by page, fresh from the system), which
// for a big model costs more than copying the data in. Storage outgrown
// (an edit that adds surfaces) is replaced by storage an eighth larger than
// the data, so that the edits after it that add a few more fit in it too.
void gl_buffer_fill(unsigned target, unsigned *name, const void *data, size_t bytes)
{
    gl_mesh_bytes_sent += data ? bytes : 0;
    if (!*name)
        glGenBuffers(1, name);
    glBindBuffer(target, *name);
    GLint room = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &room);
    if (bytes > 0 && data && (size_t)room >= bytes && (size_t)room / 2 <= bytes) {
        glBufferSubData(target, 0, (GLsizeiptr)bytes, data);
    } else if (bytes > 0 && data && room > 0 && (size_t)room < bytes) {
        const size_t storage = bytes + bytes / 8;
        make_sure_storage_fits(storage);
        glBufferData(target, (GLsizeiptr)storage, nullptr, GL_STATIC_DRAW);
        storage_made();
        glBufferSubData(target, 0, (GLsizeiptr)bytes, data);
    } else {
        make_sure_storage_fits(bytes);
        glBufferData(target, (GLsizeiptr)bytes, data, GL_STATIC_DRAW);
        storage_made();
    }
    glBindBuffer(target, 0);
}

namespace gl_mesh_kept {

// What the arrays of the last build left in the mesh, its GL buffers aside.
static void forget_arrays(kept_mesh &m)
{
    m.places.clear();
    m.state.outlines_made = false;
    m.outline_steps.clear();
    m.chunks.clear();
    m.corner_vertex.clear();
    m.rings.clear();
    m.edge_chunk_first.clear();
    m.border_chunk_first.clear();
    m.polygon_first.clear();
    m.polygon_count.clear();
    m.edge_runs.clear();
    m.keys = mesh_surface_keys();
    m.surface_measures = scratch_vector<surface_measure>();
    m.edge_owners = mesh_edges();
}

void delete_buffers(kept_mesh &m)
{
    gl_buffers &b = m.buffers;
    GLuint names[7] = {b.positions, b.corners, b.triangles, b.position_indices, b.edges, b.outlines, b.border};
    glDeleteBuffers(7, names);
    m.buffers = gl_buffers();
    forget_arrays(m);
}

template <typename Array> static void fill(GLenum target, GLuint *name, const Array &data)
{
    gl_buffer_fill(target, name, data.empty() ? nullptr : data.data(), data.size() * sizeof(data[0]));
}

// The arrays of the last build, emptied, with their storage kept for the
// next: the rebuild after an edit, and the one after its undo, write into
// pages touched before instead of fresh ones that the system clears first
// (huge pages, for a big model). Given back a few seconds after the last
// build, once the edits have settled; with them what the system allocator
// holds free past its reserve (system_heap_rest).
static mesh_arrays spare;
// The edges GL holds for a mesh, read back, with their owners: what an edit
// of a few surfaces makes its edges from. Kept with the spare arrays.
static mesh_edges edges_before;
static void *spare_timer = nullptr;
static const int spare_kept_ms = 3000;

static void release_spare(void *)
{
    spare_timer = nullptr;
    spare = mesh_arrays();
    edges_before = mesh_edges();
    mesh_edges_release_scratch();
}

static void rest_after_builds(void *)
{
    release_spare(nullptr);
    system_heap_rest();
}

// A part of the spare arrays is kept only while it is not much bigger than
// what the build just made needed: after an undo of an edit that made the
// object much bigger, the storage of the bigger object goes back.
template <typename Array> static void keep_if_near(Array &part, size_t used)
{
    if (part.capacity() > 2 * used + 65536)
        Array().swap(part);
}

static void trim_spare(const kept_mesh &m)
{
    mesh_arrays &a = spare;
    keep_if_near(a.corners, a.corners.size());
    keep_if_near(a.triangles, a.triangles.size());
    keep_if_near(a.position_indices, a.position_indices.size());
    keep_if_near(a.edges.indices, a.edges.indices.size());
    keep_if_near(a.edges.border, a.edges.border.size());
    keep_if_near(a.edges.owner, a.edges.owner.size());
    keep_if_near(a.edges.corner, a.edges.corner.size());
    keep_if_near(a.positions, m.places.size());
    keep_if_near(a.corner_vertex, m.corner_vertex.size());
    keep_if_near(a.rings, m.rings.size());
}

// Storage for the data with some room to spare, so that the GL vertices
// and triangles a small edit adds go where the others are (see update_part):
// kept where it holds the data with a little room and is not more than twice
// its size, else made anew.
template <typename Array> static void fill_with_room(GLenum target, GLuint *name, const Array &data)
{
    const size_t bytes = data.size() * sizeof(data[0]);
    if (!*name)
        glGenBuffers(1, name);
    glBindBuffer(target, *name);
    GLint held = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &held);
    const size_t room = (size_t)held;
    if (room < bytes + bytes / 64 || room / 2 > bytes || room == 0) {
        const size_t storage = bytes + bytes / 32 + 256 * 1024;
        make_sure_storage_fits(storage);
        glBufferData(target, (GLsizeiptr)storage, nullptr, GL_STATIC_DRAW);
        storage_made();
    }
    if (bytes > 0)
        glBufferSubData(target, 0, (GLsizeiptr)bytes, data.data());
    gl_mesh_bytes_sent += bytes;
    glBindBuffer(target, 0);
}

// The keys of the surfaces of the object being looked at, from the walk of
// mesh_geometry_hashes, for an object that may be updated in part.
scratch_vector<uint64_t> fresh_keys;

// The owners of the edges just sent (see mesh_edges_after_edit) into the
// mesh.
static void keep_owners(kept_mesh &m, mesh_edges *made)
{
    mesh_edges &o = m.edge_owners;
    o.owner.swap(made->owner);
    o.corner.swap(made->corner);
    o.border_owner.swap(made->border_owner);
    o.border_corner.swap(made->border_corner);
    o.owned = made->owned;
}

void build(kept_mesh &m, object_t *obj, const mesh_hashes &hashes)
{
    forget_arrays(m);
    mesh_arrays &a = spare;
    mesh_build_arrays(obj, prefs.triangulate_quads != 0, &a);
    bool keyed = partly_updatable(obj) && !a.textured;
    for (const mesh_step &s : a.steps)
        keyed = keyed && s.kind == STEP_TRIANGLES;
    fill(GL_ARRAY_BUFFER, &m.buffers.positions, a.positions);
    if (keyed) {
        fill_with_room(GL_ARRAY_BUFFER, &m.buffers.corners, a.corners);
        fill_with_room(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.triangles, a.triangles);
        m.keys.key.swap(fresh_keys);
        mesh_key_surfaces(obj, prefs.triangulate_quads != 0, a.rings, &m.keys);
        m.keys.triangles_first.swap(a.surface_triangles);
        if (!m.keys.simple || m.keys.triangles_first.size() != m.keys.key.size() + 1)
            m.keys = mesh_surface_keys();
    } else {
        fill(GL_ARRAY_BUFFER, &m.buffers.corners, a.corners);
        fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.triangles, a.triangles);
    }
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.position_indices, a.position_indices);
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.edges, a.edges.indices);
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.border, a.edges.border);
    m.edge_runs.swap(a.edges.runs);
    m.edge_chunk_first.swap(a.edges.chunk_first);
    m.border_chunk_first.swap(a.edges.border_chunk_first);
    if (!m.keys.key.empty())
        keep_owners(m, &a.edges);
    m.chunks.swap(a.chunks);
    m.steps.swap(a.steps);
    m.vertices = (uint32_t)(a.positions.size() / 3);
    m.places.swap(a.positions);
    m.triangle_count = a.triangles.size();
    m.corner_vertex.swap(a.corner_vertex);
    m.rings.swap(a.rings);
    m.state.made_whole(hashes, prefs.triangulate_quads != 0, a.textured, a.tessellated);
    gl_mesh_uploads++;
    gl_mesh_rebuilds++;
    trim_spare(m);
    mesh_arrays_clear(&a);
    tcl_delete_timer(spare_timer);
    spare_timer = tcl_create_timer(spare_kept_ms, rest_after_builds, nullptr);
}

// Which of the old surfaces (by number) each surface of the list now is,
// NONE for one that is new or changed: the two lists walked side by side,
// where they part a few surfaces looked at ahead in each for where they meet
// again. False where more than `most` surfaces are new or changed.
const uint32_t NONE = 0xffffffffu;
const uint32_t LOOK_AHEAD = 64;

static bool match_surfaces(const mesh_surface_keys &was, const mesh_surface_keys &now, size_t most,
                    std::vector<uint32_t> *from)
{
    const uint32_t old_count = (uint32_t)was.key.size(), count = (uint32_t)now.key.size();
    auto same = [&](uint32_t i, uint32_t j) { return now.key[i] == was.key[j]; };
    from->assign(count, NONE);
    size_t changed = 0;
    uint32_t i = 0, j = 0;
    while (i < count) {
        if (j < old_count && same(i, j)) {
            (*from)[i++] = j++;
            continue;
        }
        // Surfaces gone from the old list, or come into the new one.
        uint32_t gone = 0, come = 0;
        for (uint32_t k = 1; k <= LOOK_AHEAD && !gone && !come; k++) {
            if (j + k < old_count && same(i, j + k))
                gone = k;
            else if (j < old_count && i + k < count && same(i + k, j))
                come = k;
        }
        if (gone) {
            j += gone;
            continue;
        }
        const uint32_t made = come ? come : 1;
        changed += made;
        if (changed > most)
            return false;
        i += made;
        if (!come && j < old_count)
            j++;  // one surface changed in place
    }
    return true;
}

// The edges GL holds for the mesh, read back into edges_before with their
// owners, which go with them: whatever comes of the edit, the mesh takes
// those of the edges it sends next. False where the mesh does not know who
// has its edges.
static bool read_edges_before(kept_mesh &m)
{
    mesh_edges &was = edges_before;
    if (!m.edge_owners.owned)
        return false;
    keep_owners(m, &was);
    was.owned = true;
    m.edge_owners.owned = false;
    was.indices.resize(2 * was.owner.size());
    was.border.resize(2 * was.border_owner.size());
    read_back(GL_ELEMENT_ARRAY_BUFFER, m.buffers.edges, &was.indices);
    read_back(GL_ELEMENT_ARRAY_BUFFER, m.buffers.border, &was.border);
    return true;
}

// What one update in part works from, filled step by step. The edges are
// made on another thread from this record, the kept mesh and the spare
// arrays, so the record is made before that thread starts and outlives it.
struct part_update_work {
    mesh_surface_keys keys;          // the surfaces now
    std::vector<uint32_t> from;      // per surface now: its number before, NONE where new or changed
    std::vector<char> make;          // per surface now: its triangles made anew
    std::vector<uint32_t> renumber;  // per vertex before: its number now, where a kept surface has it
    uint32_t vertices = 0;           // now
    bool owned = false;              // edges_before has who has each edge
    bool edges_updated = false;      // the edges were taken out and put in, not made whole
};

// The keys go back where a whole build takes them, unless the update keeps
// them.
struct keys_borrowed {
    scratch_vector<uint64_t> &from, &to;
    bool kept = false;
    ~keys_borrowed()
    {
        if (!kept)
            from.swap(to);
    }
};

// The edges of an update in part, made beside the rest. Every way out of
// update_part waits for them, an early false or an exception as well as
// the end: the thread reads the update's record, and the kept mesh and the
// spare arrays, which a whole build after a false makes anew.
struct edges_beside {
    std::future<void> made;
    ~edges_beside()
    {
        // Work that never got a thread was never started: it is dropped.
        if (made.valid() && made.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
            made.wait();
    }
};

// The vertices numbered, each surface keyed and matched with the surfaces
// before. False where the update cannot be had in part.
static bool match(const kept_mesh &m, object_t *obj, mesh_arrays &a, part_update_work &w)
{
    // The keys are one a surface in the list where they come out simple.
    mesh_number_vertices(obj, &a, &w.keys, m.state.triangulate_quads);
    if (!w.keys.simple || !match_surfaces(m.keys, w.keys, w.keys.key.size() / 4, &w.from))
        return false;
    w.vertices = (uint32_t)(a.positions.size() / 3);
    return true;
}

// The old vertex numbers of the kept surfaces' corners, and the new: the
// same vertex, at the place its GL vertices hold. A kept surface that drew
// nothing is made again: its corners may now all be in the list. False
// where a kept surface's corners are not those it had, or one moved.
static bool renumber(const kept_mesh &m, const mesh_arrays &a, part_update_work &w)
{
    w.renumber.assign(m.vertices, NONE);
    w.make.assign(w.keys.key.size(), 0);
    for (size_t i = 0; i < w.from.size(); i++) {
        const uint32_t j = w.from[i];
        if (j == NONE || m.keys.triangles_first[j + 1] == m.keys.triangles_first[j]) {
            w.make[i] = 1;
            continue;
        }
        const uint32_t *was = &m.rings[m.keys.rings_first[j]], *now = &a.rings[w.keys.rings_first[i]];
        const uint32_t n = w.keys.rings_first[i + 1] - w.keys.rings_first[i];
        if (m.keys.rings_first[j + 1] - m.keys.rings_first[j] != n)
            return false;
        for (uint32_t k = 0; k < n; k++) {
            if (was[k] >= m.vertices || now[k] >= w.vertices)
                return false;
            uint32_t &to = w.renumber[was[k]];
            if (to == NONE) {
                if (memcmp(&m.places[3 * (size_t)was[k]], &a.positions[3 * (size_t)now[k]], 3 * sizeof(float)) != 0)
                    return false;
                to = now[k];
            } else if (to != now[k]) {
                return false;
            }
        }
    }
    return true;
}

// The edges of the surfaces that changed are taken out and put in; where
// the mesh does not know who has its edges, they are made whole. Either way
// on another thread where there is one (on a big object, most of the work):
// that reads the surfaces and the rings alone.
static void start_edges(kept_mesh &m, object_t *obj, mesh_arrays &a, part_update_work &w, edges_beside *edges)
{
    w.owned = read_edges_before(m);
    auto work = [&m, obj, &a, &w] {
        w.edges_updated = w.owned && mesh_edges_after_edit(edges_before, m.edge_runs, m.rings, m.keys.rings_first,
                                                           w.from, w.make, w.renumber, a.rings, w.keys, w.vertices,
                                                           &a.edges);
        if (!w.edges_updated)
            mesh_edges_of(obj, a.rings, w.vertices, &a.edges);
    };
    try {
        edges->made = std::async(mesh_threads_from >= 0 ? std::launch::async : std::launch::deferred, work);
    } catch (const std::system_error &) {
        edges->made = std::async(std::launch::deferred, work);
    }
}

// Whether the corners' storage has room, after the `base` GL vertices it
// holds, for those just made.
static bool room_for_corners(const kept_mesh &m, uint32_t base, const mesh_arrays &a)
{
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.corners);
    GLint room = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &room);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return (size_t)base * 8 * sizeof(float) + a.corners.size() * sizeof(float) <= (size_t)room;
}

// The triangles in list order: runs of kept ones copied from those GL
// holds, the made ones between them; with where each surface's begin.
// False where GL's cannot be read.
static bool merge_triangles(const kept_mesh &m, const mesh_arrays &a, part_update_work &w,
                            scratch_vector<uint32_t> *triangles)
{
    w.keys.triangles_first.clear();
    w.keys.triangles_first.reserve(w.from.size() + 1);
    triangles->reserve(m.triangle_count + a.triangles.size());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.buffers.triangles);
    const uint32_t *held = m.triangle_count == 0 ? nullptr
                                                 : static_cast<const uint32_t *>(glMapBufferRange(
                                                       GL_ELEMENT_ARRAY_BUFFER, 0,
                                                       (GLsizeiptr)(m.triangle_count * sizeof(uint32_t)),
                                                       GL_MAP_READ_BIT));
    const bool read = held != nullptr || m.triangle_count == 0;
    uint32_t run_first = 0, run_end = 0;
    auto flush = [&]() {
        if (run_end > run_first)
            triangles->insert(triangles->end(), held + run_first, held + run_end);
        run_first = run_end = 0;
    };
    for (size_t i = 0; read && i < w.from.size(); i++) {
        w.keys.triangles_first.push_back((uint32_t)(triangles->size() + (run_end - run_first)));
        if (!w.make[i]) {
            const uint32_t first = m.keys.triangles_first[w.from[i]], end = m.keys.triangles_first[w.from[i] + 1];
            if (first != run_end)
                flush();
            if (run_end == run_first)
                run_first = first;
            run_end = end;
            continue;
        }
        flush();
        triangles->insert(triangles->end(), a.triangles.begin() + a.surface_triangles[i],
                          a.triangles.begin() + a.surface_triangles[i + 1]);
    }
    if (read)
        flush();
    w.keys.triangles_first.push_back((uint32_t)triangles->size());
    if (held)
        glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return read;
}

// The GL vertices of the surfaces made, after the `base` GL holds, and the
// triangles and places whole.
static void send(kept_mesh &m, uint32_t base, const mesh_arrays &a, const scratch_vector<uint32_t> &triangles)
{
    const size_t corner_bytes = a.corners.size() * sizeof(float);
    if (corner_bytes > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, m.buffers.corners);
        glBufferSubData(GL_ARRAY_BUFFER, (GLintptr)((size_t)base * 8 * sizeof(float)), (GLsizeiptr)corner_bytes,
                        a.corners.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl_mesh_bytes_sent += corner_bytes;
    }
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.triangles, triangles);
    fill(GL_ARRAY_BUFFER, &m.buffers.positions, a.positions);
}

// The mesh takes what was sent of the surfaces: their GL vertices, and the
// chunks and steps over their triangles. A GL vertex of no kept surface is
// unused from now on: it keeps a vertex that exists, for the moves that
// write every GL vertex's place. `measures`: each surface's, those of the
// kept ones given where measured_before.
static void take_over_surfaces(kept_mesh &m, object_t *obj, const mesh_arrays &a, const part_update_work &w,
                               bool measured_before, scratch_vector<surface_measure> *measures)
{
    for (uint32_t &v : m.corner_vertex)
        v = v < m.vertices && w.renumber[v] != NONE ? w.renumber[v] : 0;
    m.corner_vertex.insert(m.corner_vertex.end(), a.corner_vertex.begin(), a.corner_vertex.end());
    const size_t surfaces = w.keys.key.size();
    if (measured_before)
        gl_mesh_surfaces_measured += (unsigned long)std::count(w.make.begin(), w.make.end(), 1);
    else {
        mesh_measure_surfaces(obj, a.positions, a.rings, measures);
        gl_mesh_surfaces_measured += measures->size();
    }
    std::vector<mesh_chunk> chunks;
    mesh_chunks_of_surfaces(*measures, &chunks);
    for (size_t c = 0; c < chunks.size(); c++) {
        const size_t first = c * MESH_CHUNK_SURFACES, end = std::min(first + MESH_CHUNK_SURFACES, surfaces);
        chunks[c].triangles_first = w.keys.triangles_first[first];
        chunks[c].triangles_end = w.keys.triangles_first[end];
        chunks[c].rings_first = w.keys.rings_first[first];
    }
    m.chunks.swap(chunks);
    mesh_steps_of(w.keys.looks, w.keys.triangles_first, &m.steps);
}

// The edges made, sent, and taken over with who has each.
static void take_over_edges(kept_mesh &m, mesh_edges &edges)
{
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.edges, edges.indices);
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.border, edges.border);
    m.edge_runs.swap(edges.runs);
    m.edge_chunk_first.swap(edges.chunk_first);
    m.border_chunk_first.swap(edges.border_chunk_first);
    keep_owners(m, &edges);
}

// An edit that changed a few surfaces of a big object (an extrude, a delete,
// the undo and redo of either): the surfaces it left as they were keep their
// triangles, over the GL vertices they had; the triangles of the others are
// made alone, over GL vertices of their own added after the others in the
// storage's spare room. The triangles are put together in list order and
// sent again (a small part of the whole), with the places, the edges and
// the chunks. The edges are those GL held with the changed surfaces' taken
// out and put in (made whole where the mesh does not know who has them):
// each distinct edge stays drawn once, in the direction, material run and
// chunk a whole build gives it. The GL
// vertices of the surfaces that went stay unused until the next whole build.
// False, with nothing sent, where the mesh must be made again whole: the
// object is small, textured, has polygons the tessellator splits, lines or
// points; more than a quarter of its surfaces changed; a vertex a kept
// surface is on moved; or the spare room is used up.
bool update_part(kept_mesh &m, object_t *obj, const mesh_hashes &hashes)
{
    if (!m.state.part_update_allowed(obj->has_texture != 0) || m.keys.key.empty() || !m.keys.simple ||
        !partly_updatable(obj) || m.triangle_count != m.keys.triangles_first.back())
        return false;
    mesh_arrays &a = spare;
    // Made before the edges' thread starts, which reads it, and so gone
    // after the thread is waited for.
    part_update_work w;
    keys_borrowed borrowed{fresh_keys, w.keys.key};
    w.keys.key.swap(fresh_keys);
    if (!match(m, obj, a, w) || !renumber(m, a, w))
        return false;
    edges_beside edges;
    start_edges(m, obj, a, w, &edges);
    // The surfaces made are measured as they are made; the kept ones keep
    // their measures, where the mesh has them.
    const bool measured_before = m.surface_measures.size() == m.keys.key.size();
    scratch_vector<surface_measure> measures;
    if (measured_before) {
        measures.resize(w.from.size());
        for (size_t i = 0; i < w.from.size(); i++)
            if (!w.make[i])
                measures[i] = m.surface_measures[w.from[i]];
    }
    const uint32_t base = (uint32_t)m.corner_vertex.size();
    if (!mesh_build_surfaces(obj, m.state.triangulate_quads, w.make, base, &a, measured_before ? &measures : nullptr) ||
        a.surface_triangles.size() != w.from.size() + 1 || !room_for_corners(m, base, a))
        return false;
    scratch_vector<uint32_t> triangles;
    if (!merge_triangles(m, a, w, &triangles))
        return false;

    // From here on the mesh takes the new arrays.
    send(m, base, a, triangles);
    take_over_surfaces(m, obj, a, w, measured_before, &measures);
    edges.made.get();
    gl_mesh_edges_updated += w.edges_updated;
    take_over_edges(m, a.edges);
    m.outline_steps.clear();
    m.polygon_first.clear();
    m.polygon_count.clear();
    m.vertices = w.vertices;
    m.places.swap(a.positions);
    m.rings.swap(a.rings);
    m.triangle_count = triangles.size();
    const bool tessellated = w.keys.tessellated;
    borrowed.kept = true;
    m.keys = std::move(w.keys);
    m.surface_measures.swap(measures);
    m.state.part_updated(hashes, tessellated);
    gl_mesh_uploads++;
    gl_mesh_part_updates++;
    mesh_arrays_clear(&a);
    tcl_delete_timer(spare_timer);
    spare_timer = tcl_create_timer(spare_kept_ms, rest_after_builds, nullptr);
    return true;
}

void make_outlines(kept_mesh &m, const object_t *obj)
{
    if (m.state.outlines_made)
        return;
    mesh_outlines o;
    mesh_build_outlines(obj, m.rings, &o);
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.outlines, o.indices);
    m.outline_steps.swap(o.steps);
    m.polygon_first.swap(o.polygon_first);
    m.polygon_count.swap(o.polygon_count);
    m.state.outlines_made = true;
}

void release_spare_now()
{
    tcl_delete_timer(spare_timer);
    release_spare(nullptr);
}

}  // namespace gl_mesh_kept
