// The buffer-object drawing of objects: each object's arrays (mesh_arrays.h)
// sent to GL once per change of its geometry and drawn from there by every
// view, with the same state changes, in the same order and with the same
// primitives as the surface-by-surface drawing, so that the picture is the
// same; what the selection changes is set around the drawing.
#define GL_GLEXT_PROTOTYPES 1
#include "view/gl_mesh.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <new>
#include <system_error>
#include <unordered_map>

#include "core/changes.h"
#include "core/hooks.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/system_heap.h"
#include "core/world.h"
#include "tk/tcl_bridge.h"
#include "view/draw2d.h"
#include "view/draw_cache.h"
#include "view/draw_objects.h"
#include "view/gl_paced.h"
#include "view/materials_gl.h"
#include "view/point_thinning.h"
#include "view/renderer.h"
#include "view/view_records.h"

unsigned long gl_mesh_uploads = 0;
unsigned long gl_mesh_rebuilds = 0;
unsigned long gl_mesh_part_updates = 0;
unsigned long gl_mesh_bytes_sent = 0;
unsigned long gl_mesh_surfaces_measured = 0;
unsigned long gl_mesh_edges_updated = 0;
int gl_mesh_part_from = 8192;
int draw_dense_as_areas = 1;
unsigned long gl_mesh_chunks_as_areas = 0;
unsigned long gl_mesh_chunks_under_highlight = 0;
unsigned long gl_mesh_edges_under_highlight = 0;

namespace {

struct gl_buffers {
    GLuint positions = 0, corners = 0, triangles = 0, position_indices = 0, edges = 0, outlines = 0, border = 0;
};

struct kept_mesh {
    int group = 0;
    unsigned checked = 0;  // model_geometry_generation when last looked at
    bool built = false;
    // The buffers did not fit at this model_geometry_generation (0: they
    // did): the object is not drawn until the model changes.
    unsigned refused = 0;
    bool triangulate_quads = false;
    bool textured = false;
    mesh_hashes hashes = {0, 0, 0};
    uint32_t vertices = 0;
    // The vertices' places GL holds, for thinning their marks (see
    // point_thinning.h).
    std::vector<float> places;
    size_t triangle_count = 0;  // the triangles' GL vertex numbers, three a triangle
    // Kept for moving the vertices alone: see move_vertices.
    bool tessellated = false;
    scratch_vector<uint32_t> corner_vertex, rings;
    // GL holds the places a live drag shows, taken at this step of it;
    // dragged_whole: the drag moves every vertex alike. Otherwise
    // moving_chunks[c] is set for each chunk with a vertex the drag moves.
    bool dragged = false, dragged_whole = false;
    // The chunks' measures and the surfaces' centres are those of the
    // places GL holds: not so once a drag has shown other places.
    bool places_measured = false;
    std::vector<char> moving_chunks;
    std::vector<char> vertex_moves;  // by vertex number
    unsigned drag_step = 0;
    // The chunks whose faces the highlight of this view's frame filled, the
    // frame's number and the view (see hide_under_highlight).
    std::vector<char> highlight_looks;
    unsigned highlight_frame = 0;
    int highlight_view = -1;
    // The frame whose highlight drew the object's edges (see
    // edges_under_highlight).
    unsigned highlight_edges_frame = 0;
    // The frame whose highlight of most of its surfaces drew some of its
    // edges, and where the others are (see gl_mesh_edges_highlighted).
    unsigned highlight_part_frame = 0;
    int highlight_part_view = -1;
    GLuint highlight_rest_buffer = 0;
    uint32_t highlight_rest_first = 0, highlight_rest_count = 0;
    std::vector<mesh_step> steps;
    std::vector<edge_run> edge_runs;
    std::vector<mesh_chunk> chunks;
    std::vector<uint32_t> edge_chunk_first, border_chunk_first;
    // Who has each edge GL holds (mesh_edges' owners, its indices and border
    // left empty), for an edit of a few surfaces; not owned elsewhere.
    mesh_edges edge_owners;
    // The outline primitives, made on first use.
    bool outlines_made = false;
    std::vector<outline_step> outline_steps;
    std::vector<uint32_t> polygon_first, polygon_count;
    // What each surface's triangles were made from and where they are, for
    // an edit that changes a few of them (see update_part); empty where the
    // next change makes the mesh again whole.
    mesh_surface_keys keys;
    // Each surface's part of its chunk's measures, taken at the first such
    // edit after a whole build (empty until then).
    scratch_vector<surface_measure> surface_measures;
    gl_buffers buffers;
    unsigned last_frame = 0;
};

struct mesh_key {
    const object_t *obj;
    int serial;
    int group;
    bool operator==(const mesh_key &o) const { return obj == o.obj && serial == o.serial && group == o.group; }
};

struct mesh_key_hash {
    size_t operator()(const mesh_key &k) const
    {
        return std::hash<const void *>()(k.obj) ^ ((size_t)k.serial << 7) ^ (size_t)k.group;
    }
};

std::unordered_map<mesh_key, kept_mesh, mesh_key_hash> meshes;
unsigned frames = 0;

int group_of_view[4] = {-1, -1, -1, -1};

}  // namespace

// A buffer of a size no other could have is made in the front view's
// context and looked for in the view's.
int gl_context_group(int view)
{
    if (group_of_view[view] >= 0)
        return group_of_view[view];
    int group = view;
    if (view != 0 && view_has_widget(0)) {
        const GLsizeiptr probe_size = 4099;
        platform_make_window_current(0);
        GLuint probe = 0;
        glGenBuffers(1, &probe);
        glBindBuffer(GL_ARRAY_BUFFER, probe);
        glBufferData(GL_ARRAY_BUFFER, probe_size, nullptr, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glFinish();
        platform_make_window_current(view);
        GLint size = 0;
        if (glIsBuffer(probe)) {
            glBindBuffer(GL_ARRAY_BUFFER, probe);
            glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        if (size == probe_size)
            group = 0;
        platform_make_window_current(0);
        glDeleteBuffers(1, &probe);
        platform_make_window_current(view);
    }
    group_of_view[view] = group;
    return group;
}

// A buffer keeps its storage where it can: the software GL makes new storage
// by clearing every byte of it (page by page, fresh from the system), which
// for a big model costs more than copying the data in. Storage outgrown
// (an edit that adds surfaces) is replaced by storage an eighth larger than
// the data, so that the edits after it that add a few more fit in it too.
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

namespace {

// What the arrays of the last build left in the mesh, its GL buffers aside.
void forget_arrays(kept_mesh &m)
{
    m.places.clear();
    m.outlines_made = false;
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

template <typename Array> void fill(GLenum target, GLuint *name, const Array &data)
{
    gl_buffer_fill(target, name, data.empty() ? nullptr : data.data(), data.size() * sizeof(data[0]));
}

// The arrays of the last build, emptied, with their storage kept for the
// next: the rebuild after an edit, and the one after its undo, write into
// pages touched before instead of fresh ones that the system clears first
// (huge pages, for a big model). Given back a few seconds after the last
// build, once the edits have settled; with them what the system allocator
// holds free past its reserve (system_heap_rest).
mesh_arrays spare;
// The edges GL holds for a mesh, read back, with their owners: what an edit
// of a few surfaces makes its edges from. Kept with the spare arrays.
mesh_edges edges_before;
void *spare_timer = nullptr;
const int spare_kept_ms = 3000;

void release_spare(void *)
{
    spare_timer = nullptr;
    spare = mesh_arrays();
    edges_before = mesh_edges();
    mesh_edges_release_scratch();
}

void rest_after_builds(void *)
{
    release_spare(nullptr);
    system_heap_rest();
}

// A part of the spare arrays is kept only while it is not much bigger than
// what the build just made needed: after an undo of an edit that made the
// object much bigger, the storage of the bigger object goes back.
template <typename Array> void keep_if_near(Array &part, size_t used)
{
    if (part.capacity() > 2 * used + 65536)
        Array().swap(part);
}

void trim_spare(const kept_mesh &m)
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
template <typename Array> void fill_with_room(GLenum target, GLuint *name, const Array &data)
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

bool partly_updatable(const object_t *obj) { return gl_mesh_part_from >= 0 && obj->numsurf >= gl_mesh_part_from; }

// The keys of the surfaces of the object being looked at, from the walk of
// mesh_geometry_hashes, for an object that may be updated in part.
scratch_vector<uint64_t> fresh_keys;

// The owners of the edges just sent (see mesh_edges_after_edit) into the
// mesh.
void keep_owners(kept_mesh &m, mesh_edges *made)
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
    m.textured = a.textured;
    m.vertices = (uint32_t)(a.positions.size() / 3);
    m.places.swap(a.positions);
    m.triangle_count = a.triangles.size();
    m.triangulate_quads = prefs.triangulate_quads != 0;
    m.hashes = hashes;
    m.tessellated = a.tessellated;
    m.corner_vertex.swap(a.corner_vertex);
    m.rings.swap(a.rings);
    m.places_measured = true;
    m.built = true;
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

bool match_surfaces(const mesh_surface_keys &was, const mesh_surface_keys &now, size_t most,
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

template <typename Array> void read_back(GLenum target, GLuint name, Array *out)
{
    if (out->empty())
        return;
    glBindBuffer(target, name);
    glGetBufferSubData(target, 0, (GLsizeiptr)(out->size() * sizeof((*out)[0])), out->data());
    glBindBuffer(target, 0);
}

// The edges GL holds for the mesh, read back into edges_before with their
// owners, which go with them: whatever comes of the edit, the mesh takes
// those of the edges it sends next. False where the mesh does not know who
// has its edges.
bool read_edges_before(kept_mesh &m)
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
    if (!m.built || m.keys.key.empty() || !m.keys.simple || m.textured || obj->has_texture ||
        !partly_updatable(obj) || m.triangle_count != m.keys.triangles_first.back())
        return false;
    mesh_arrays &a = spare;
    // The edges are made whole beside the rest (on a big object, most of the
    // work): they read the surfaces and the rings alone.
    const bool threaded = mesh_threads_from >= 0;
    auto beside = [threaded](std::function<void()> work) {
        try {
            return std::async(threaded ? std::launch::async : std::launch::deferred, work);
        } catch (const std::system_error &) {
            return std::async(std::launch::deferred, work);
        }
    };
    mesh_surface_keys keys;
    // The keys go back where a whole build takes them, unless this update
    // keeps them.
    struct borrowed {
        scratch_vector<uint64_t> &from, &to;
        bool kept = false;
        ~borrowed()
        {
            if (!kept)
                from.swap(to);
        }
    } keys_borrowed{fresh_keys, keys.key};
    keys.key.swap(fresh_keys);
    // The keys are one a surface in the list where they come out simple.
    mesh_number_vertices(obj, &a, &keys, m.triangulate_quads);
    if (!keys.simple)
        return false;
    std::vector<uint32_t> from;
    if (!match_surfaces(m.keys, keys, keys.key.size() / 4, &from))
        return false;
    const uint32_t vertices = (uint32_t)(a.positions.size() / 3);
    mesh_edges &edges = a.edges;
    std::future<void> edges_made;
    // The old vertex numbers of the kept surfaces' corners, and the new: the
    // same vertex, at the place its GL vertices hold. A kept surface that drew
    // nothing is made again: its corners may now all be in the list.
    std::vector<uint32_t> renumber(m.vertices, NONE);
    std::vector<char> make(keys.key.size(), 0);
    for (size_t i = 0; i < from.size(); i++) {
        const uint32_t j = from[i];
        if (j == NONE || m.keys.triangles_first[j + 1] == m.keys.triangles_first[j]) {
            make[i] = 1;
            continue;
        }
        const uint32_t *was = &m.rings[m.keys.rings_first[j]], *now = &a.rings[keys.rings_first[i]];
        const uint32_t n = keys.rings_first[i + 1] - keys.rings_first[i];
        if (m.keys.rings_first[j + 1] - m.keys.rings_first[j] != n)
            return false;
        for (uint32_t k = 0; k < n; k++) {
            if (was[k] >= m.vertices || now[k] >= vertices)
                return false;
            uint32_t &to = renumber[was[k]];
            if (to == NONE) {
                if (memcmp(&m.places[3 * (size_t)was[k]], &a.positions[3 * (size_t)now[k]], 3 * sizeof(float)) != 0)
                    return false;
                to = now[k];
            } else if (to != now[k]) {
                return false;
            }
        }
    }
    // The edges of the surfaces that changed are taken out and put in;
    // where the mesh does not know who has its edges, they are made whole
    // beside the rest (on a big object, most of the work): that reads the
    // surfaces and the rings alone.
    const bool owned = read_edges_before(m);
    bool edges_updated = false;
    edges_made = beside([&, obj, vertices, owned] {
        edges_updated = owned && mesh_edges_after_edit(edges_before, m.edge_runs, m.rings, m.keys.rings_first, from,
                                                       make, renumber, a.rings, keys, vertices, &edges);
        if (!edges_updated)
            mesh_edges_of(obj, a.rings, vertices, &edges);
    });
    // The surfaces made are measured as they are made; the kept ones keep
    // their measures, where the mesh has them.
    const bool measured_before = m.surface_measures.size() == m.keys.key.size();
    scratch_vector<surface_measure> measures;
    if (measured_before) {
        measures.resize(from.size());
        for (size_t i = 0; i < from.size(); i++)
            if (!make[i])
                measures[i] = m.surface_measures[from[i]];
    }
    const uint32_t base = (uint32_t)m.corner_vertex.size();
    if (!mesh_build_surfaces(obj, m.triangulate_quads, make, base, &a, measured_before ? &measures : nullptr) ||
        a.surface_triangles.size() != from.size() + 1)
        return false;
    const size_t corner_bytes = a.corners.size() * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.corners);
    GLint room = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &room);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if ((size_t)base * 8 * sizeof(float) + corner_bytes > (size_t)room)
        return false;
    // The triangles in list order: runs of kept ones copied from those GL
    // holds, the made ones between them.
    keys.triangles_first.clear();
    keys.triangles_first.reserve(from.size() + 1);
    scratch_vector<uint32_t> triangles;
    triangles.reserve(m.triangle_count + a.triangles.size());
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
            triangles.insert(triangles.end(), held + run_first, held + run_end);
        run_first = run_end = 0;
    };
    for (size_t i = 0; read && i < from.size(); i++) {
        keys.triangles_first.push_back((uint32_t)(triangles.size() + (run_end - run_first)));
        if (!make[i]) {
            const uint32_t first = m.keys.triangles_first[from[i]], end = m.keys.triangles_first[from[i] + 1];
            if (first != run_end)
                flush();
            if (run_end == run_first)
                run_first = first;
            run_end = end;
            continue;
        }
        flush();
        triangles.insert(triangles.end(), a.triangles.begin() + a.surface_triangles[i],
                         a.triangles.begin() + a.surface_triangles[i + 1]);
    }
    if (read)
        flush();
    keys.triangles_first.push_back((uint32_t)triangles.size());
    if (held)
        glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (!read)
        return false;

    // From here on the mesh takes the new arrays.
    if (corner_bytes > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, m.buffers.corners);
        glBufferSubData(GL_ARRAY_BUFFER, (GLintptr)((size_t)base * 8 * sizeof(float)), (GLsizeiptr)corner_bytes,
                        a.corners.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl_mesh_bytes_sent += corner_bytes;
    }
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.triangles, triangles);
    fill(GL_ARRAY_BUFFER, &m.buffers.positions, a.positions);
    // A GL vertex of no kept surface is unused from now on: it keeps a
    // vertex that exists, for the moves that write every GL vertex's place.
    for (uint32_t &v : m.corner_vertex)
        v = v < m.vertices && renumber[v] != NONE ? renumber[v] : 0;
    m.corner_vertex.insert(m.corner_vertex.end(), a.corner_vertex.begin(), a.corner_vertex.end());
    const size_t surfaces = keys.key.size();
    if (measured_before)
        gl_mesh_surfaces_measured += (unsigned long)std::count(make.begin(), make.end(), 1);
    else {
        mesh_measure_surfaces(obj, a.positions, a.rings, &measures);
        gl_mesh_surfaces_measured += measures.size();
    }
    std::vector<mesh_chunk> chunks;
    mesh_chunks_of_surfaces(measures, &chunks);
    for (size_t c = 0; c < chunks.size(); c++) {
        const size_t first = c * MESH_CHUNK_SURFACES, end = std::min(first + MESH_CHUNK_SURFACES, surfaces);
        chunks[c].triangles_first = keys.triangles_first[first];
        chunks[c].triangles_end = keys.triangles_first[end];
        chunks[c].rings_first = keys.rings_first[first];
    }
    m.chunks.swap(chunks);
    mesh_steps_of(keys.looks, keys.triangles_first, &m.steps);
    edges_made.get();
    gl_mesh_edges_updated += edges_updated;
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.edges, edges.indices);
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.border, edges.border);
    m.edge_runs.swap(edges.runs);
    m.edge_chunk_first.swap(edges.chunk_first);
    m.border_chunk_first.swap(edges.border_chunk_first);
    keep_owners(m, &edges);
    m.outlines_made = false;
    m.outline_steps.clear();
    m.polygon_first.clear();
    m.polygon_count.clear();
    m.vertices = vertices;
    m.places.swap(a.positions);
    m.rings.swap(a.rings);
    m.triangle_count = triangles.size();
    m.tessellated = keys.tessellated;
    keys_borrowed.kept = true;
    m.keys = std::move(keys);
    m.surface_measures.swap(measures);
    m.hashes = hashes;
    m.places_measured = true;
    gl_mesh_uploads++;
    gl_mesh_part_updates++;
    mesh_arrays_clear(&a);
    tcl_delete_timer(spare_timer);
    spare_timer = tcl_create_timer(spare_kept_ms, rest_after_builds, nullptr);
    return true;
}

// The vertices whose places differ from those GL holds (m.places), by
// number, into *moved; false where there are too many of them for sending
// them one by one to pay, or the count of vertices changed.
bool few_moved(const kept_mesh &m, const std::vector<float> &positions, std::vector<uint32_t> *moved)
{
    moved->clear();
    if (positions.size() != m.places.size())
        return false;
    const size_t most = positions.size() / 3 / 16 + 16;
    for (size_t v = 0; 3 * v < positions.size(); v++)
        if (memcmp(&positions[3 * v], &m.places[3 * v], 3 * sizeof(float)) != 0) {
            if (moved->size() == most)
                return false;
            moved->push_back((uint32_t)v);
        }
    return true;
}

// The places of the vertices `which` names (by number, rising) into the
// bound positions buffer, a run of neighbours at a time.
void send_some_places(const std::vector<uint32_t> &which, const std::vector<float> &positions)
{
    const size_t size = 3 * sizeof(float);
    for (size_t i = 0; i < which.size();) {
        size_t j = i + 1;
        while (j < which.size() && which[j] == which[j - 1] + 1)
            j++;
        const size_t first = which[i], bytes = (which[j - 1] - first + 1) * size;
        glBufferSubData(GL_ARRAY_BUFFER, (GLintptr)(first * size), (GLsizeiptr)bytes, &positions[3 * first]);
        gl_mesh_bytes_sent += bytes;
        i = j;
    }
}

// The vertices' places into the positions buffer: those that moved alone,
// where few did (see few_moved), else all of them. True where only some
// were sent, with the GL vertices on them (by number, rising) in *corners.
bool send_positions(kept_mesh &m, const std::vector<float> &positions, std::vector<uint32_t> *corners)
{
    std::vector<uint32_t> moved;
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.positions);
    const bool few = few_moved(m, positions, &moved);
    if (few) {
        send_some_places(moved, positions);
        std::vector<char> moves(m.vertices, 0);
        for (uint32_t v : moved)
            moves[v] = 1;
        corners->clear();
        for (size_t k = 0; k < m.corner_vertex.size(); k++)
            if (m.corner_vertex[k] < m.vertices && moves[m.corner_vertex[k]])
                corners->push_back((uint32_t)k);
    } else {
        const size_t bytes = positions.size() * sizeof(float);
        glBufferSubData(GL_ARRAY_BUFFER, 0, (GLsizeiptr)bytes, positions.data());
        gl_mesh_bytes_sent += bytes;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return few;
}

// The vertices' places, stored or drawn, into the buffers GL draws from:
// where few moved, theirs and those of their GL vertices alone. A mesh of
// lines and points alone has no corners of triangles to send (GL refuses to
// map nothing).
void send_places(kept_mesh &m, const std::vector<float> &positions)
{
    std::vector<uint32_t> moved_corners;
    const bool few = send_positions(m, positions, &moved_corners);
    if (m.corner_vertex.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.corners);
    if (few) {
        // The GL vertices on them, written where GL keeps them: the range
        // from the first to the last, the others in it left as they are.
        if (!moved_corners.empty()) {
            const size_t first = moved_corners.front(), count = moved_corners.back() - first + 1;
            float *corners = static_cast<float *>(glMapBufferRange(GL_ARRAY_BUFFER,
                                                                   (GLintptr)(first * 8 * sizeof(float)),
                                                                   (GLsizeiptr)(count * 8 * sizeof(float)),
                                                                   GL_MAP_WRITE_BIT));
            if (corners) {
                for (uint32_t k : moved_corners)
                    memcpy(&corners[8 * (k - first)], &positions[3 * (size_t)m.corner_vertex[k]], 3 * sizeof(float));
                glUnmapBuffer(GL_ARRAY_BUFFER);
                gl_mesh_bytes_sent += moved_corners.size() * 3 * sizeof(float);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return;
    }
    float *corners = static_cast<float *>(glMapBufferRange(
        GL_ARRAY_BUFFER, 0, (GLsizeiptr)(m.corner_vertex.size() * 8 * sizeof(float)), GL_MAP_WRITE_BIT));
    if (corners) {
        for (size_t k = 0; k < m.corner_vertex.size(); k++)
            memcpy(&corners[8 * k], &positions[3 * (size_t)m.corner_vertex[k]], 3 * sizeof(float));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The places and the normals (see mesh_renormal) into the buffers: those
// GL holds are read back, brought up and sent again; where corners came
// apart, their triangles and the longer list of GL vertices. False, the
// mesh then to be made again, where the surfaces do not give its triangles.
bool send_places_and_normals(kept_mesh &m, object_t *obj, const std::vector<float> &positions)
{
    const size_t gl_vertices = m.corner_vertex.size();
    scratch_vector<uint32_t> triangles(m.triangle_count);
    // Room for corners that come apart: a few of a big mesh (a normal
    // rounded otherwise after a move) would else copy the whole array.
    scratch_vector<float> corners;
    corners.reserve(8 * (gl_vertices + gl_vertices / 64 + 16));
    corners.resize(8 * gl_vertices);
    read_back(GL_ELEMENT_ARRAY_BUFFER, m.buffers.triangles, &triangles);
    read_back(GL_ARRAY_BUFFER, m.buffers.corners, &corners);
    if (!mesh_renormal(obj, m.triangulate_quads, m.rings, positions, &triangles, &corners, &m.corner_vertex))
        return false;
    std::vector<uint32_t> unused;
    send_positions(m, positions, &unused);
    gl_buffer_fill(GL_ARRAY_BUFFER, &m.buffers.corners, corners.data(), corners.size() * sizeof(float));
    if (m.corner_vertex.size() != gl_vertices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.buffers.triangles);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, (GLsizeiptr)(triangles.size() * sizeof(uint32_t)),
                        triangles.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    return true;
}

// Which vertices stand elsewhere than at the places GL holds (m.places),
// by vertex number; false where that cannot be told.
bool moved_since_sent(kept_mesh &m, const std::vector<float> &positions, std::vector<char> *moves)
{
    if (positions.empty() || positions.size() != 3 * (size_t)m.vertices || m.places.size() != positions.size())
        return false;
    moves->assign(m.vertices, 0);
    for (size_t v = 0; v < m.vertices; v++)
        (*moves)[v] = memcmp(&m.places[3 * v], &positions[3 * v], 3 * sizeof(float)) != 0;
    return true;
}

// The places and the normals written into the buffers GL holds, where no
// GL vertex has to come apart (see mesh_renormal_in_place): nothing is read
// back or sent whole. False otherwise; the corners may then be partly
// brought up, which send_places_and_normals finishes.
bool send_normals_in_place(kept_mesh &m, object_t *obj, const std::vector<float> &positions)
{
    if (m.corner_vertex.empty() || m.triangle_count == 0)
        return false;
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.corners);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.buffers.triangles);
    float *corners = static_cast<float *>(glMapBufferRange(GL_ARRAY_BUFFER, 0,
                                                           (GLsizeiptr)(m.corner_vertex.size() * 8 * sizeof(float)),
                                                           GL_MAP_READ_BIT | GL_MAP_WRITE_BIT));
    const uint32_t *triangles = static_cast<const uint32_t *>(glMapBufferRange(
        GL_ELEMENT_ARRAY_BUFFER, 0, (GLsizeiptr)(m.triangle_count * sizeof(uint32_t)), GL_MAP_READ_BIT));
    const bool done = corners && triangles &&
                      mesh_renormal_in_place(obj, m.triangulate_quads, m.rings, positions, triangles,
                                             m.triangle_count, corners, m.corner_vertex);
    if (triangles)
        glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    if (corners)
        glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (done) {
        std::vector<uint32_t> unused;
        send_positions(m, positions, &unused);
    }
    return done;
}

// Only the vertices moved (a move, a scale, an undo of either): the same
// triangles, edges and steps over them, with new places. The places go to
// GL, and the longest edges of each chunk with a vertex that moved (all of
// them after a drag) and the centres of its surfaces are taken again. A
// polygon the tessellator split may split otherwise once its corners move,
// so a mesh that has one is made again whole.
//
// A move changes the normals of the surfaces it bends: the GL vertices take
// the new ones too, written where GL keeps them unless corners that shared
// a GL vertex part ways. False, the mesh then to be made again, where they
// cannot be had that way.
bool move_vertices(kept_mesh &m, object_t *obj, const mesh_hashes &hashes)
{
    std::vector<float> positions;
    positions.reserve(3 * (size_t)m.vertices);
    for (listitem *l = obj->vertices; l; l = l->next) {
        const vertex_t *v = static_cast<vertex_t *>(l->data);
        positions.push_back(v->x);
        positions.push_back(v->y);
        positions.push_back(v->z);
    }
    // Only the chunks with a vertex that moved are measured again.
    std::vector<char> moves, chunks;
    const bool told = m.places_measured && moved_since_sent(m, positions, &moves);
    if (hashes.normals == m.hashes.normals)
        send_places(m, positions);
    else if (!send_normals_in_place(m, obj, positions) && !send_places_and_normals(m, obj, positions))
        return false;
    if (told)
        mesh_moving_chunks(m.chunks, m.rings, moves, &chunks);
    mesh_remeasure(obj, positions, m.rings, &m.chunks, told ? &chunks : nullptr);
    // The keys spoke of the normals before the move: those of the walk that
    // found it (the same surfaces, over the same triangles) take their place,
    // so that the next change of a few surfaces sends its part. The
    // surfaces' measures are taken again at that change.
    if (!m.keys.key.empty() && fresh_keys.size() == m.keys.key.size() && partly_updatable(obj))
        m.keys.key.swap(fresh_keys);
    else
        m.keys = mesh_surface_keys();
    m.surface_measures = scratch_vector<surface_measure>();
    m.places_measured = true;
    m.places.swap(positions);
    m.hashes = hashes;
    gl_mesh_uploads++;
    return true;
}

// Drops the meshes of objects that are gone and of those no frame has drawn
// for a long while, each in its own context.
void sweep(int current_view)
{
    bool switched = false;
    for (auto it = meshes.begin(); it != meshes.end();) {
        const mesh_key &k = it->first;
        bool gone = object_from_id(k.serial) != k.obj || frames - it->second.last_frame > 4096;
        if (!gone) {
            ++it;
            continue;
        }
        if (view_has_widget(k.group)) {
            platform_make_window_current(k.group);
            switched = true;
            delete_buffers(it->second);
        }
        it = meshes.erase(it);
    }
    if (switched)
        platform_make_window_current(current_view);
}

// The object's mesh in the view's context, made or made again when its
// geometry changed.
kept_mesh &mesh_for(object_t *obj, int view)
{
    int group = gl_context_group(view);
    kept_mesh &m = meshes[mesh_key{obj, obj->serial, group}];
    m.group = group;
    m.last_frame = frames;
    if (m.dragged && !manipulation) {
        // The drag is over: GL holds places the vertices may not have.
        m.dragged = false;
        m.places_measured = false;
        m.checked = 0;
        m.hashes.places = ~m.hashes.places;
    }
    bool quads_changed = m.built && m.triangulate_quads != (prefs.triangulate_quads != 0);
    if (!m.built && m.refused == model_geometry_generation)
        return m;
    if (!m.built || m.checked != model_geometry_generation || quads_changed) {
        try {
            mesh_hashes hashes = mesh_geometry_hashes(obj, partly_updatable(obj) ? &fresh_keys : nullptr);
            if (!m.built || quads_changed)
                build(m, obj, hashes);
            else if (hashes.shape != m.hashes.shape) {
                if (!update_part(m, obj, hashes))
                    build(m, obj, hashes);
            } else if (hashes != m.hashes && (m.tessellated || !move_vertices(m, obj, hashes)))
                build(m, obj, hashes);
            m.refused = 0;
        } catch (const std::bad_alloc &) {
            // The object is left undrawn, with what it had in GL let go,
            // rather than tried again each frame.
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            delete_buffers(m);
            m.steps.clear();
            m.triangle_count = 0;
            m.vertices = 0;
            m.built = false;
            m.refused = model_geometry_generation ? model_geometry_generation : 1;
            printf("the view could not hold object %d: out of memory\n", obj->serial);
            display_message("out of memory");
        }
        m.checked = model_geometry_generation;
    }
    return m;
}

void make_outlines(kept_mesh &m, const object_t *obj)
{
    if (m.outlines_made)
        return;
    mesh_outlines o;
    mesh_build_outlines(obj, m.rings, &o);
    fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffers.outlines, o.indices);
    m.outline_steps.swap(o.steps);
    m.polygon_first.swap(o.polygon_first);
    m.polygon_count.swap(o.polygon_count);
    m.outlines_made = true;
}

// ---- drawing ----

void use_positions(const kept_mesh &m, GLuint indices)
{
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.positions);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
}

void use_corners(const kept_mesh &m, bool textured)
{
    const GLsizei stride = 8 * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, m.buffers.corners);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, nullptr);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void *>(3 * sizeof(float)));
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void *>(6 * sizeof(float)));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.buffers.triangles);
}

void stop_arrays()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

const void *offset_of(uint32_t first) { return reinterpret_cast<const void *>((uintptr_t)first * sizeof(uint32_t)); }

// Lighting and texturing off for an unlit mark, and back on as the filled
// drawing has them after.
struct unlit {
    bool texturing;
    explicit unlit(bool textured) : texturing(textured)
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
    }
    ~unlit()
    {
        glEnable(GL_LIGHTING);
        if (texturing)
            glEnable(GL_TEXTURE_2D);
    }
};

// How a flat view shows a chunk of surfaces: as it is, or as the solid area
// that vertex marks (or edges) denser than its pixels make of it.
// OTHER_LAYER: a chunk a drag's frame draws in its other layer (see
// view/drag_image.h).
// UNDER_HIGHLIGHT: a chunk whose faces this frame's highlight filled before
// the object was drawn (see hide_under_highlight).
enum chunk_look : char { AS_IT_IS, UNDER_MARKS, UNDER_EDGES, OTHER_LAYER, UNDER_HIGHLIGHT };

// The chunks a flat view of this scale shows under their marks or edges:
// where no edge of a chunk spans more than a marks' half width (less a
// pixel), every point of its surfaces lies under a mark, which the marks
// drawn first keep in front of the faces and of the edges on them; where its
// edges are short enough, they light every pixel the surfaces do. Such a
// chunk's faces and inner edges make no pixel of their own and are left
// out: its marks stay, or its surfaces are filled in the edge colour and its
// border edges drawn, which gives the picture of every edge drawn. Empty
// when every chunk is drawn as it is.
//
// A pixel is lit by a line that passes within about a third of a pixel of
// its centre, and a point of a face is no farther from an edge than the
// radius of the largest circle the face holds (see dense_edge_px). A chunk
// with a polygon the tessellator refused keeps its edges: its red ring would
// go under the area.
//
// A live drag of some of the object's vertices leaves its other chunks as
// they are at rest, and they are shown so; the chunks it moves are drawn as
// they are.
// The longest edge, in pixels, of a chunk of polygons of up to `corners`
// corners whose edges light every pixel its faces do. A triangle holds a
// circle of at most its longest edge / (2 sqrt 3): 0.29 pixels for edges of
// a pixel. A polygon of n corners holds none wider than the regular one,
// edge / (2 tan(pi / n)): half the edge of a quad, 0.375 pixels at 0.75, as
// the display tests show it; polygons of more corners keep to that radius.
float dense_edge_px(uint32_t corners)
{
    return corners <= 3 ? 1.0f : 0.75f * std::tan(3.14159265f / (float)corners);
}

std::vector<char> dense_chunks(const kept_mesh &m, int view, int filled, bool marks, bool edges)
{
    std::vector<char> looks;
    const bool partly = m.dragged && !m.dragged_whole;
    if (!draw_dense_as_areas || !proj || view < 0 || view > 2 || !filled || !winview[view] ||
        (partly && m.moving_chunks.size() != m.chunks.size()))
        return looks;
    // A live drag of objects, or of every vertex of one, moves them whole: a
    // move leaves every edge as long, a resize stretches it by at most its
    // largest factor, and a turn shows it at most at its length in space.
    const bool at_rest = !manipulation || partly;
    float scale = winview[view]->scale;
    int seen_in = view;
    if (!at_rest && draw_resizing)
        scale *= std::max({std::fabs(draw_resizing_scale.x), std::fabs(draw_resizing_scale.y),
                           std::fabs(draw_resizing_scale.z), 1.0f});
    else if (!at_rest && draw_rotating)
        seen_in = 3;
    const float marks_px = (float)(prefs.vert_size - 1) / 2;
    marks = marks && prefs.vert_size >= 3;
    bool any = false;
    looks.assign(m.chunks.size(), AS_IT_IS);
    for (size_t c = 0; c < m.chunks.size(); c++) {
        if (partly && m.moving_chunks[c])
            continue;
        const mesh_chunk &chunk = m.chunks[c];
        const float px = chunk.longest_edge[seen_in] * scale;
        if (marks && px <= marks_px)
            looks[c] = UNDER_MARKS;
        else if (edges && px <= dense_edge_px(chunk.most_corners) && !chunk.refused)
            looks[c] = UNDER_EDGES;
        if (looks[c] != AS_IT_IS) {
            any = true;
            gl_mesh_chunks_as_areas++;
        }
    }
    if (!any)
        looks.clear();
    return looks;
}

// Draws the parts of the range [first, end) of an index buffer that belong
// to chunks whose look `wanted` accepts, neighbours merged into one call;
// chunk_start(c) gives where chunk c begins in the buffer (chunk_start of
// the number of chunks: where the last one ends).
template <typename Start, typename Wanted>
void draw_chunk_ranges(GLenum mode, uint32_t first, uint32_t end, const std::vector<char> &looks, Start chunk_start,
                       Wanted wanted)
{
    uint32_t from = 0, to = 0;
    bool open = false;
    auto close = [&]() {
        if (open && to > from)
            gl_draw_elements_paced(mode, to - from, from);
        open = false;
    };
    for (size_t c = 0; c < looks.size(); c++) {
        const uint32_t b = std::max(first, chunk_start(c)), e = std::min(end, chunk_start(c + 1));
        if (b >= e)
            continue;
        if (!wanted(looks[c])) {
            close();
            continue;
        }
        if (!open)
            from = b;
        open = true;
        to = e;
    }
    close();
}

bool as_it_is(char look) { return look == AS_IT_IS; }
bool faces_shown(char look) { return look == AS_IT_IS; }
bool under_edges(char look) { return look == UNDER_EDGES; }

// The triangles of the steps' range that a flat view shows.
void draw_triangles(const kept_mesh &m, uint32_t first, uint32_t count, const std::vector<char> &looks)
{
    if (looks.empty()) {
        gl_draw_elements_paced(GL_TRIANGLES, count, first);
        return;
    }
    draw_chunk_ranges(GL_TRIANGLES, first, first + count, looks,
                      [&](size_t c) { return c < m.chunks.size() ? m.chunks[c].triangles_first : first + count; },
                      faces_shown);
}

void draw_filled_steps(const kept_mesh &m, int view, bool textured, int selected, const std::vector<char> &looks)
{
    int culling = -1, shading = -1;
    for (const mesh_step &s : m.steps) {
        if (s.kind == STEP_TRIANGLES || s.kind == STEP_FAILED) {
            int cull = view == 3 && !s.twosided;
            if (cull != culling) {
                cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
                // Culled polygons show their front only, which one-sided
                // lighting colours as two-sided lighting does, at half the
                // work for each corner.
                if (view == 3)
                    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, cull ? 0 : 1);
                culling = cull;
            }
            if (s.smooth != shading) {
                glShadeModel(s.smooth ? GL_SMOOTH : GL_FLAT);
                shading = s.smooth;
            }
            if (material_memory_differs(s.material))
                col_set(s.material, textured);
        }
        switch (s.kind) {
        case STEP_TRIANGLES:
            use_corners(m, textured);
            draw_triangles(m, s.first, s.count, looks);
            stop_arrays();
            break;
        case STEP_FAILED: {
            unlit u(textured);
            glColor3ub(255, 0, 0);
            clear_material_memory();
            use_positions(m, m.buffers.position_indices);
            gl_draw_elements_paced(GL_LINES, s.count, s.first);
            stop_arrays();
            break;
        }
        case STEP_LINES: {
            unlit u(textured);
            if (prefs.use_rgb_for_orth)
                col_set_simple(s.material);
            else
                set_col(selected ? COL_SELLINE : COL_LINE);
            glLineWidth((float)prefs.surface_line_width);
            use_positions(m, m.buffers.position_indices);
            gl_draw_elements_paced(GL_LINES, s.count, s.first);
            stop_arrays();
            break;
        }
        case STEP_CYAN_POINTS:
        case STEP_CYAN_LINES: {
            unlit u(textured);
            glColor3ub(0, 255, 255);
            use_positions(m, m.buffers.position_indices);
            gl_draw_elements_paced(s.kind == STEP_CYAN_POINTS ? GL_POINTS : GL_LINES, s.count, s.first);
            stop_arrays();
            break;
        }
        }
    }
    if (view == 3 && culling == 1)
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
}

// The outlines as GL outlines each polygon in line mode.
void draw_outline_primitives(kept_mesh &m, const object_t *obj, bool material_colours)
{
    make_outlines(m, obj);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    use_positions(m, m.buffers.outlines);
    std::vector<GLsizei> counts;
    std::vector<const void *> offsets;
    for (const outline_step &s : m.outline_steps) {
        if (material_colours)
            col_set_simple(s.material);
        switch (s.kind) {
        case OUTLINE_TRIANGLES:
        case OUTLINE_QUADS:
        case OUTLINE_SEGMENTS: {
            GLenum mode = s.kind == OUTLINE_TRIANGLES ? GL_TRIANGLES : s.kind == OUTLINE_QUADS ? GL_QUADS : GL_LINES;
            gl_draw_elements_paced(mode, s.count, s.first);
            break;
        }
        case OUTLINE_POLYGONS:
            counts.clear();
            offsets.clear();
            for (uint32_t p = s.first; p < s.first + s.count; p++) {
                counts.push_back((GLsizei)m.polygon_count[p]);
                offsets.push_back(offset_of(m.polygon_first[p]));
            }
            glMultiDrawElements(GL_POLYGON, counts.data(), GL_UNSIGNED_INT, offsets.data(), (GLsizei)counts.size());
            break;
        }
    }
    stop_arrays();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// The outlines of the surfaces: polygon mode line, no culling; in material
// colours, or in the colour already set. Each distinct edge goes once as a
// segment, unless a polygon offset is on: GL offsets polygons in line mode
// (and so their outlines against the vertex marks), never segments.
void draw_outlines(kept_mesh &m, const object_t *obj, bool material_colours, const std::vector<char> &looks = {},
                   int line_width = prefs.surface_line_width)
{
    glDisable(GL_CULL_FACE);
    glLineWidth((float)line_width);
    if (glIsEnabled(GL_POLYGON_OFFSET_FILL)) {
        draw_outline_primitives(m, obj, material_colours);
        return;
    }
    use_positions(m, m.buffers.edges);
    const size_t stride = m.chunks.size() + 1;
    for (size_t r = 0; r < m.edge_runs.size(); r++) {
        const edge_run &run = m.edge_runs[r];
        if (material_colours)
            col_set_simple(run.material);
        if (looks.empty())
            gl_draw_elements_paced(GL_LINES, run.count, run.first);
        else
            draw_chunk_ranges(GL_LINES, run.first, run.first + run.count, looks,
                              [&](size_t c) { return m.edge_chunk_first[r * stride + c]; }, as_it_is);
    }
    stop_arrays();
    if (std::find(looks.begin(), looks.end(), UNDER_EDGES) == looks.end())
        return;
    // The chunks under their edges: their surfaces filled in the edge
    // colour, and the edges of their border.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    use_corners(m, false);
    draw_chunk_ranges(GL_TRIANGLES, 0, m.chunks.back().triangles_end, looks,
                      [&](size_t c) {
                          return c < m.chunks.size() ? m.chunks[c].triangles_first : m.chunks.back().triangles_end;
                      },
                      under_edges);
    stop_arrays();
    use_positions(m, m.buffers.border);
    draw_chunk_ranges(GL_LINES, 0, m.border_chunk_first.back(), looks,
                      [&](size_t c) { return m.border_chunk_first[c]; }, under_edges);
    stop_arrays();
}

// render_object_surfaces outside picking.
void draw_surfaces(kept_mesh &m, object_t *obj, int view, int selected, int filled,
                   const std::vector<char> &looks = {})
{
    bool textured = begin_object_surfaces(obj, view, filled) && m.textured;
    if (!filled) {
        int material_colours = !proj || prefs.use_rgb_for_orth;
        if (!material_colours)
            set_col(selected ? COL_SELLINE : COL_LINE);
        draw_outlines(m, obj, material_colours != 0);
    } else {
        draw_filled_steps(m, view, textured, selected, looks);
    }
    end_object_surfaces(textured);
}

// render_object_vertices: every vertex as a point.
void draw_vertices(const kept_mesh &m, int selected)
{
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.1f, 0.1f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glDisable(GL_LIGHTING);
    set_col(selected ? COL_SELVERT : COL_VERT);
    glPointSize((float)(prefs.vert_size < 1 ? 1 : prefs.vert_size));
    if (gl_mesh_chunk_layer == LAYER_ALL || m.vertex_moves.size() != m.vertices) {
        if (m.places.size() != 3 * (size_t)m.vertices || !draw_points_thinned(m.places.data(), m.vertices)) {
            use_positions(m, 0);
            gl_draw_arrays_paced(GL_POINTS, 0, m.vertices);
        }
    } else {
        // A drag's layer: the marks of the vertices it moves, or of the rest.
        // Drawn before the object's edges in a whole frame, the moving marks
        // win ties in depth with them, the still ones' too.
        use_positions(m, 0);
        const bool moving = gl_mesh_chunk_layer == LAYER_MOVING;
        std::vector<uint32_t> numbers;
        for (uint32_t v = 0; v < m.vertices; v++)
            if ((m.vertex_moves[v] != 0) == moving)
                numbers.push_back(v);
        if (moving)
            glDepthFunc(GL_LEQUAL);
        if (!numbers.empty())
            glDrawElements(GL_POINTS, (GLsizei)numbers.size(), GL_UNSIGNED_INT, numbers.data());
        glDepthFunc(GL_LESS);
    }
    stop_arrays();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPolygonOffset(0, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace

drag_layer gl_mesh_chunk_layer = LAYER_ALL;

// How each chunk of the mesh shows in this frame, the same for an object's
// body and for what is drawn over it; in a layer of a drag's frame, the
// chunks of the other layer are left out.
static std::vector<char> frame_looks(const kept_mesh &m, int view, int filled)
{
    std::vector<char> looks = dense_chunks(m, view, filled, proj && vertex_marks_shown(view), edges_shown(view));
    if (gl_mesh_chunk_layer == LAYER_ALL || m.moving_chunks.size() != m.chunks.size())
        return looks;
    if (looks.empty())
        looks.assign(m.chunks.size(), AS_IT_IS);
    const char moving = gl_mesh_chunk_layer == LAYER_MOVING;
    for (size_t c = 0; c < looks.size(); c++)
        if (m.moving_chunks[c] != moving)
            looks[c] = OTHER_LAYER;
    return looks;
}

bool gl_mesh_parts_in_drag(object_t *obj, int view)
{
    kept_mesh &m = mesh_for(obj, view);
    if (!m.built || !m.dragged || m.dragged_whole || m.moving_chunks.size() != m.chunks.size())
        return false;
    // Lines, points and failed polygons are drawn whole, not by chunks.
    for (const mesh_step &s : m.steps)
        if (s.kind != STEP_TRIANGLES)
            return false;
    return true;
}

int faces_under_highlight_left_out = 1;

// A flat view draws the highlight of an object whose every surface is
// selected before the object, and where its chunks are dense fills their
// faces in the highlight's colour: the object's own faces there, drawn
// after them at the same depths or behind, change no pixel and no depth,
// and are left out. Once a frame: the object drawn again in its mirror
// image has no highlight over it. Never in a still picture, drawn before
// the highlight and put back under others.
static void hide_under_highlight(kept_mesh &m, int view, std::vector<char> *looks)
{
    const bool drawn_over = m.highlight_frame == frames && m.highlight_view == view;
    m.highlight_frame = 0;
    if (!faces_under_highlight_left_out || !drawn_over || current_drag_layer == LAYER_STILL ||
        m.highlight_looks.size() != m.chunks.size())
        return;
    if (looks->empty())
        looks->assign(m.chunks.size(), AS_IT_IS);
    for (size_t c = 0; c < looks->size(); c++)
        if (m.highlight_looks[c] == UNDER_EDGES && faces_shown((*looks)[c])) {
            (*looks)[c] = UNDER_HIGHLIGHT;
            gl_mesh_chunks_under_highlight++;
        }
}

void gl_mesh_draw_body(object_t *obj, int view, int selected, int filled)
{
    kept_mesh &m = mesh_for(obj, view);
    if (vertex_marks_shown(view))
        draw_vertices(m, selected);
    bool offset = faces_pushed_back(view);
    if (offset) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
    }
    std::vector<char> looks = frame_looks(m, view, filled);
    if (filled)
        hide_under_highlight(m, view, &looks);
    draw_surfaces(m, obj, view, selected, filled, looks);
    glPolygonOffset(0, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// render_selectable_surfaces: the edges, unlit, black or in the selection
// colour.
static void draw_edges(kept_mesh &m, const object_t *obj, int selected, const std::vector<char> &looks)
{
    glDisable(GL_LIGHTING);
    if (selected)
        set_col(COL_SELVERT);
    else
        glColor3ub(0, 0, 0);
    draw_outlines(m, obj, false, looks);
}

int edges_under_highlight_left_out = 1;

// The highlight of an object whose every surface is selected is drawn before
// the object, of the very primitives its edges are drawn with where a chunk
// looks alike to both (or where the edges draw nothing of it) and the two
// line widths agree: the edges then come at the depths the highlight left
// and change no pixel, and are left out. Once a frame, as the faces under
// it; not where polygons in line mode would be offset (the edges' offset
// need not be the highlight's).
static bool highlight_lines_alike()
{
    return edges_under_highlight_left_out && current_drag_layer != LAYER_STILL &&
           prefs.surface_line_width == prefs.surface_selected_line_width && !glIsEnabled(GL_POLYGON_OFFSET_FILL);
}

static bool edges_under_highlight(kept_mesh &m, int view, const std::vector<char> &looks)
{
    const bool drawn_over = m.highlight_edges_frame == frames && m.highlight_view == view;
    m.highlight_edges_frame = 0;
    if (!drawn_over || !highlight_lines_alike())
        return false;
    const std::vector<char> &lit = m.highlight_looks;
    if ((!looks.empty() && looks.size() != m.chunks.size()) || (!lit.empty() && lit.size() != m.chunks.size()))
        return false;
    for (size_t c = 0; c < m.chunks.size(); c++) {
        const char edges = looks.empty() ? (char)AS_IT_IS : looks[c], highlight = lit.empty() ? (char)AS_IT_IS : lit[c];
        if (edges != highlight && edges != UNDER_MARKS && edges != OTHER_LAYER)
            return false;
    }
    return true;
}

// The same for the highlight of most of an object's surfaces, which drew
// the edges of those as the object draws them, every chunk as it is: the
// object then draws its other edges alone. Once a frame.
static bool edges_partly_under_highlight(kept_mesh &m, int view, int selected, const std::vector<char> &looks)
{
    const bool drawn_over = m.highlight_part_frame == frames && m.highlight_part_view == view;
    m.highlight_part_frame = 0;
    if (!drawn_over || !looks.empty() || !highlight_lines_alike())
        return false;
    glDisable(GL_LIGHTING);
    if (selected)
        set_col(COL_SELVERT);
    else
        glColor3ub(0, 0, 0);
    glDisable(GL_CULL_FACE);
    glLineWidth((float)prefs.surface_line_width);
    if (m.highlight_rest_count > 0) {
        use_positions(m, m.highlight_rest_buffer);
        glDrawElements(GL_LINES, (GLsizei)m.highlight_rest_count, GL_UNSIGNED_INT, offset_of(m.highlight_rest_first));
        stop_arrays();
    }
    return true;
}

void gl_mesh_edges_highlighted(object_t *obj, int view, unsigned buffer, uint32_t first, uint32_t count)
{
    kept_mesh &m = mesh_for(obj, view);
    m.highlight_part_frame = frames;
    m.highlight_part_view = view;
    m.highlight_rest_buffer = buffer;
    m.highlight_rest_first = first;
    m.highlight_rest_count = count;
}

void gl_mesh_draw_over(object_t *obj, int view, int selected, int filled)
{
    // Over an object drawn unfilled (the cage over its subdivision preview)
    // its edges are the very primitives of its outline, drawn after it at
    // the same depths: they change no pixel.
    if (edges_shown(view) && filled) {
        kept_mesh &m = mesh_for(obj, view);
        std::vector<char> looks = frame_looks(m, view, filled);
        if (edges_under_highlight(m, view, looks) || edges_partly_under_highlight(m, view, selected, looks))
            gl_mesh_edges_under_highlight++;
        else
            draw_edges(m, obj, selected, looks);
    }
    if (!manipulation && (proj ? prefs.show_normals_orth : prefs.show_3d_normals))
        render_normals(obj);
}

void gl_mesh_draw_surfaces(object_t *obj, int view, int selected, int filled)
{
    draw_surfaces(mesh_for(obj, view), obj, view, selected, filled);
}

// The edges of a subdivision preview, over its filled faces.
void gl_mesh_draw_edges(object_t *obj, int view, int selected)
{
    kept_mesh &m = mesh_for(obj, view);
    draw_edges(m, obj, selected, dense_chunks(m, view, 1, false, true));
}

bool gl_mesh_draw_highlight(object_t *obj, int view)
{
    if (!obj->surfaces)
        return true;
    kept_mesh &m = mesh_for(obj, view);
    if (!m.built || (manipulation && !gl_mesh_show_drawn_places(obj, view, draw_cache_current_drag_step())))
        return false;
    // Where the highlight's edges light every pixel of a chunk's faces, the
    // faces filled in its colour paint the same.
    std::vector<char> looks = dense_chunks(m, view, 1, false, true);
    m.highlight_looks = looks;
    m.highlight_frame = frames;
    m.highlight_view = view;
    m.highlight_edges_frame = glIsEnabled(GL_POLYGON_OFFSET_FILL) ? 0 : frames;
    draw_outlines(m, obj, false, looks, prefs.surface_selected_line_width);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    return true;
}

// The distinct vertex pairs of the selected triangles and quads, by their
// lower vertex number: each bucket sorted, so that a look-up is a short
// search whatever the number of surfaces around a vertex.
namespace {
struct pair_buckets {
    std::vector<uint32_t> first;  // per vertex, one more: where its bucket begins
    std::vector<uint32_t> upper;  // the higher vertex of each pair, bucket after bucket

    bool has(uint32_t a, uint32_t b) const
    {
        const uint32_t lo = std::min(a, b), hi = std::max(a, b);
        const auto from = upper.begin() + first[lo], to = upper.begin() + first[lo + 1];
        return std::binary_search(from, to, hi);
    }
};

template <typename Each> void make_pair_buckets(uint32_t vertices, Each each_pair, pair_buckets *out)
{
    out->first.assign((size_t)vertices + 2, 0);
    each_pair([&](uint32_t a, uint32_t b) { out->first[(size_t)std::min(a, b) + 2]++; });
    for (size_t v = 2; v < out->first.size(); v++)
        out->first[v] += out->first[v - 1];
    out->upper.resize(out->first.back());
    each_pair([&](uint32_t a, uint32_t b) { out->upper[out->first[(size_t)std::min(a, b) + 1]++] = std::max(a, b); });
    out->first.pop_back();
    for (uint32_t v = 0; v < vertices; v++)
        std::sort(out->upper.begin() + out->first[v], out->upper.begin() + out->first[v + 1]);
}
}  // namespace

bool gl_mesh_selected_outlines(object_t *obj, int view, selected_outlines *out)
{
    *out = selected_outlines();
    kept_mesh &m = mesh_for(obj, view);
    if (!m.built)
        return false;
    // The rings of the selected triangles and quads, and the segments of the
    // selected lines.
    std::vector<std::pair<size_t, int>> rings;
    std::vector<uint32_t> segments;
    size_t at = 0;
    for (listitem *l = obj->surfaces; l; l = l->next) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        const int n = s->numvert > 0 ? s->numvert : 0;
        if (at + (size_t)n > m.rings.size())
            return false;
        const uint32_t *ring = &m.rings[at];
        at += (size_t)n;
        if (!(s->flags & SURF_SELECTED))
            continue;
        const int type = s->flags & SURF_TYPE_MASK;
        if (type == SURFACE_POLYGON && n != 3 && n != 4)
            continue;
        if (type != SURFACE_POLYGON && n < 2)
            continue;
        for (int i = 0; i < n; i++)
            if (ring[i] >= m.vertices)
                return false;
        if (type == SURFACE_POLYGON) {
            rings.emplace_back(at - (size_t)n, n);
            continue;
        }
        for (int i = 0; i + 1 < n; i++)
            segments.insert(segments.end(), {ring[i], ring[i + 1]});
        if (type == SURFACE_CLOSED_LINE)
            segments.insert(segments.end(), {ring[n - 1], ring[0]});
    }
    // Their polygons' edges as the object's own edges run: each distinct
    // pair once, in the object's edge list, which GL holds.
    size_t edge_indices = 0;
    for (const edge_run &run : m.edge_runs)
        edge_indices = std::max(edge_indices, (size_t)run.first + run.count);
    std::vector<uint32_t> edges(edge_indices);
    read_back(GL_ELEMENT_ARRAY_BUFFER, m.buffers.edges, &edges);
    pair_buckets selected;
    make_pair_buckets(
        m.vertices,
        [&](auto pair) {
            for (const auto &r : rings)
                for (int i = 0; i < r.second; i++)
                    pair(m.rings[r.first + i], m.rings[r.first + (i + 1) % r.second]);
        },
        &selected);
    std::vector<uint32_t> rest;
    for (size_t e = 0; e + 1 < edges.size(); e += 2) {
        const bool taken = edges[e] < m.vertices && edges[e + 1] < m.vertices && selected.has(edges[e], edges[e + 1]);
        (taken ? out->indices : rest).insert(taken ? out->indices.end() : rest.end(), {edges[e], edges[e + 1]});
    }
    out->edges = (uint32_t)out->indices.size();
    out->segments = (uint32_t)segments.size();
    out->rest = (uint32_t)rest.size();
    out->indices.insert(out->indices.end(), segments.begin(), segments.end());
    out->indices.insert(out->indices.end(), rest.begin(), rest.end());
    out->vertices = m.vertices;
    return true;
}

bool gl_mesh_elements_drawable(object_t *obj, int view, uint32_t vertices)
{
    kept_mesh &m = mesh_for(obj, view);
    if (!m.built || m.vertices != vertices)
        return false;
    return !manipulation || gl_mesh_show_drawn_places(obj, view, draw_cache_current_drag_step());
}

bool gl_mesh_draw_elements(object_t *obj, int view, uint32_t vertices, unsigned buffer, unsigned mode, uint32_t first,
                           uint32_t count)
{
    if (!gl_mesh_elements_drawable(obj, view, vertices))
        return false;
    if (count == 0)
        return true;
    use_positions(mesh_for(obj, view), buffer);
    gl_draw_elements_paced(mode, count, first);
    stop_arrays();
    return true;
}

bool gl_mesh_show_drawn_places(object_t *obj, int view, unsigned step)
{
    kept_mesh &m = mesh_for(obj, view);
    if (!m.built || m.tessellated)
        return false;
    if (m.dragged && m.drag_step == step)
        return true;
    std::vector<float> positions;
    positions.reserve(3 * (size_t)m.vertices);
    std::vector<char> moves;  // per vertex number
    moves.reserve(m.vertices);
    bool whole = true;
    for (listitem *l = obj->vertices; l; l = l->next) {
        const vertex_t *v = static_cast<vertex_t *>(l->data);
        const bool moving = vertex_moves_in_drag(v);
        whole = whole && moving;
        moves.push_back(moving);
        point3_t p = vertex_draw_position(v);
        positions.push_back(p.x);
        positions.push_back(p.y);
        positions.push_back(p.z);
    }
    send_places(m, positions);
    m.places.swap(positions);
    m.dragged_whole = whole;
    m.moving_chunks.clear();
    if (!whole)
        mesh_moving_chunks(m.chunks, m.rings, moves, &m.moving_chunks);
    m.vertex_moves.swap(moves);
    m.dragged = true;
    m.drag_step = step;
    return true;
}

long gl_mesh_surfaces_to_check(int view)
{
    if (!world || !view_has_widget(view))
        return 0;
    int group = gl_context_group(view);
    long n = 0;
    std::vector<object_t *> stack = {world};
    while (!stack.empty()) {
        object_t *obj = stack.back();
        stack.pop_back();
        for (listitem *k = obj->kids; k; k = k->next)
            stack.push_back(static_cast<object_t *>(k->data));
        if (!obj->surfaces)
            continue;
        auto it = meshes.find(mesh_key{obj, obj->serial, group});
        if (it == meshes.end() || !it->second.built || it->second.checked != model_geometry_generation)
            n += obj->numsurf;
    }
    return n;
}

// Objects gone (a model replaced, say) give their buffers back at the next
// frame. Objects go only with a change of the model; meshes unused for a
// long while are looked for now and then.
void gl_mesh_frame_start(int view)
{
    static unsigned swept_at = 0;
    frames++;
    if (swept_at != model_geometry_generation || frames % 64 == 0) {
        swept_at = model_geometry_generation;
        sweep(view);
    }
}

void gl_mesh_clear()
{
    for (auto &it : meshes)
        if (view_has_widget(it.first.group)) {
            platform_make_window_current(it.first.group);
            delete_buffers(it.second);
        }
    meshes.clear();
    tcl_delete_timer(spare_timer);
    release_spare(nullptr);
    for (int &g : group_of_view)
        g = -1;
}

int gl_mesh_count() { return (int)meshes.size(); }

bool gl_mesh_edges_as_made_whole(object_t *obj, int view)
{
    platform_make_window_current(view);
    kept_mesh &m = mesh_for(obj, view);
    if (!m.built)
        return false;
    mesh_edges whole;
    mesh_build_edges(obj, &whole);
    scratch_vector<uint32_t> indices(whole.indices.size()), border(whole.border.size());
    read_back(GL_ELEMENT_ARRAY_BUFFER, m.buffers.edges, &indices);
    read_back(GL_ELEMENT_ARRAY_BUFFER, m.buffers.border, &border);
    bool same = indices.size() == whole.indices.size() && std::equal(indices.begin(), indices.end(), whole.indices.begin()) &&
                std::equal(border.begin(), border.end(), whole.border.begin()) &&
                m.edge_chunk_first == whole.chunk_first && m.border_chunk_first == whole.border_chunk_first &&
                m.edge_runs.size() == whole.runs.size();
    for (size_t r = 0; same && r < whole.runs.size(); r++)
        same = m.edge_runs[r].material == whole.runs[r].material && m.edge_runs[r].first == whole.runs[r].first &&
               m.edge_runs[r].count == whole.runs[r].count;
    if (same && m.edge_owners.owned)
        same = std::equal(m.edge_owners.owner.begin(), m.edge_owners.owner.end(), whole.owner.begin(),
                          whole.owner.end()) &&
               std::equal(m.edge_owners.corner.begin(), m.edge_owners.corner.end(), whole.corner.begin(),
                          whole.corner.end()) &&
               std::equal(m.edge_owners.border_owner.begin(), m.edge_owners.border_owner.end(),
                          whole.border_owner.begin(), whole.border_owner.end());
    return same;
}
