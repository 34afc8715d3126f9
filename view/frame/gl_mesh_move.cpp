// A kept mesh brought to new places of the same vertices (a move, a scale,
// a live drag, an undo of either): the places, and the normals where they
// changed, written into the buffers GL holds instead of making them again.
#define GL_GLEXT_PROTOTYPES 1
#include "view/frame/gl_mesh.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "view/frame/gl_mesh_kept.h"
#include "view/gl/mesh_arrays.h"

namespace gl_mesh_kept {

// The vertices whose places differ from those GL holds (m.places), by
// number, into *moved; false where there are too many of them for sending
// them one by one to pay, or the count of vertices changed.
static bool few_moved(const kept_mesh &m, const std::vector<float> &positions, std::vector<uint32_t> *moved)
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
static void send_some_places(const std::vector<uint32_t> &which, const std::vector<float> &positions)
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
static bool send_positions(kept_mesh &m, const std::vector<float> &positions, std::vector<uint32_t> *corners)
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
static bool send_places_and_normals(kept_mesh &m, object_t *obj, const std::vector<float> &positions)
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
    if (!mesh_renormal(obj, m.state.triangulate_quads, m.rings, positions, &triangles, &corners, &m.corner_vertex))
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
static bool moved_since_sent(kept_mesh &m, const std::vector<float> &positions, std::vector<char> *moves)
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
static bool send_normals_in_place(kept_mesh &m, object_t *obj, const std::vector<float> &positions)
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
                      mesh_renormal_in_place(obj, m.state.triangulate_quads, m.rings, positions, triangles,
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
    const bool told = m.state.places_measured && moved_since_sent(m, positions, &moves);
    if (!m.state.normals_changed(hashes))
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
    m.places.swap(positions);
    m.state.moved(hashes);
    gl_mesh_uploads++;
    return true;
}

}  // namespace gl_mesh_kept
