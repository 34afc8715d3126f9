// The buffer-object drawing of objects: each object's arrays (mesh_arrays.h)
// sent to GL once per change of its geometry and drawn from there by every
// view, with the same state changes, in the same order and with the same
// primitives as the surface-by-surface drawing, so that the picture is the
// same; what the selection changes is set around the drawing. This file
// keeps the meshes, one per object and context group, and decides from each
// mesh's state (kept_mesh_state.h) what a change of the model asks of it.
#define GL_GLEXT_PROTOTYPES 1
#include "view/frame/gl_mesh.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/changes.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/world.h"
#include "view/frame/draw_objects.h"
#include "view/frame/gl_mesh_kept.h"
#include "view/frame/renderer.h"
#include "view/gl/view_records.h"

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

using namespace gl_mesh_kept;

namespace gl_mesh_kept {
unsigned frames = 0;

bool partly_updatable(const object_t *obj) { return mesh_partly_updatable(obj->numsurf, gl_mesh_part_from); }
}  // namespace gl_mesh_kept

namespace {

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

namespace {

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

}  // namespace

// What the mesh's state asks for (see kept_mesh_state), done; the cheap
// ways fall back to making it again whole.
static void bring_up_to_date(kept_mesh &m, object_t *obj, bool quads)
{
    const mesh_hashes hashes = mesh_geometry_hashes(obj, partly_updatable(obj) ? &fresh_keys : nullptr);
    switch (m.state.work_for(hashes, quads)) {
    case MESH_KEEP:
        break;
    case MESH_BUILD:
        build(m, obj, hashes);
        break;
    case MESH_UPDATE_PART:
        if (!update_part(m, obj, hashes))
            build(m, obj, hashes);
        break;
    case MESH_MOVE_VERTICES:
        if (!move_vertices(m, obj, hashes))
            build(m, obj, hashes);
        break;
    }
}

namespace {

// What an object's arrays and the copies GL keeps of them take, about: the
// frame builds them only where that leaves the driver room to draw.
long long build_bytes(const object_t *obj) { return 2 * ((long long)obj->numsurf * 128 + (long long)obj->numvert * 64) + 4096; }

// Objects the frame under way left undrawn for want of memory, each once.
int undrawn_in_frame = 0;

void count_undrawn(kept_mesh &m)
{
    if (m.undrawn_frame != frames || frames == 0) {
        m.undrawn_frame = frames;
        undrawn_in_frame++;
    }
}

}  // namespace

int gl_mesh_undrawn_begin()
{
    const int before = undrawn_in_frame;
    undrawn_in_frame = 0;
    return before;
}

int gl_mesh_undrawn_end(int before)
{
    const int undrawn = undrawn_in_frame;
    undrawn_in_frame = before;
    return undrawn;
}

kept_mesh &gl_mesh_kept::mesh_for(object_t *obj, int view)
{
    int group = gl_context_group(view);
    kept_mesh &m = meshes[mesh_key{obj, obj->serial, group}];
    m.group = group;
    m.last_frame = frames;
    if (m.state.dragged && !manipulation)
        m.state.drag_ended();
    const bool quads = prefs.triangulate_quads != 0;
    const unsigned room = memory_room_generation();
    if (m.state.refused_at(model_geometry_generation, room)) {
        count_undrawn(m);
        return m;
    }
    if (!m.state.must_look(model_geometry_generation, quads))
        return m;
    try {
        // The frame's own arrays and GL storage come out of the room the
        // driver draws with: where they would leave it too little, nothing
        // is built.
        if (!memory_reserve_lets_build(build_bytes(obj)))
            throw std::bad_alloc();
        bring_up_to_date(m, obj, quads);
        m.state.refused = 0;
    } catch (const std::bad_alloc &) {
        // The object is left undrawn, with what it had in GL let go, until
        // the model changes or memory comes back; the views say so.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        delete_buffers(m);
        m.steps.clear();
        m.triangle_count = 0;
        m.vertices = 0;
        m.state.refuse(model_geometry_generation, room);
        printf("the view could not hold object %d: out of memory\n", obj->serial);
        count_undrawn(m);
    }
    m.state.looked_at(model_geometry_generation);
    return m;
}

bool gl_mesh_show_drawn_places(object_t *obj, int view, unsigned step)
{
    kept_mesh &m = mesh_for(obj, view);
    if (!m.state.drag_showable())
        return false;
    if (m.state.drag_step_shown(step))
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
    m.moving_chunks.clear();
    if (!whole)
        mesh_moving_chunks(m.chunks, m.rings, moves, &m.moving_chunks);
    m.vertex_moves.swap(moves);
    m.state.drag_shown(step, whole);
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
        if (it == meshes.end() || !it->second.state.built || it->second.state.checked != model_geometry_generation)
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
    release_spare_now();
    for (int &g : group_of_view)
        g = -1;
}

int gl_mesh_count() { return (int)meshes.size(); }

bool gl_mesh_edges_as_made_whole(object_t *obj, int view)
{
    platform_make_window_current(view);
    kept_mesh &m = mesh_for(obj, view);
    if (!m.state.built)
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
