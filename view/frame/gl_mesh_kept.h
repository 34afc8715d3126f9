// The kept meshes of gl_mesh.h as the files that make, move and draw them
// share them: the record of one object's buffers in one context group, and
// the work each file does on it. Private to view/gl_mesh*.cpp, which define
// GL_GLEXT_PROTOTYPES before their first include.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <vector>

#include "core/scratch_vector.h"
#include "core/types.h"
#include "view/frame/kept_mesh_state.h"
#include "view/gl/mesh_arrays.h"

namespace gl_mesh_kept {

struct gl_buffers {
    GLuint positions = 0, corners = 0, triangles = 0, position_indices = 0, edges = 0, outlines = 0, border = 0;
};

struct kept_mesh {
    int group = 0;
    // What it was made from, and what the next change asks of it.
    kept_mesh_state state;
    uint32_t vertices = 0;
    // The vertices' places GL holds, for thinning their marks (see
    // point_thinning.h).
    std::vector<float> places;
    size_t triangle_count = 0;  // the triangles' GL vertex numbers, three a triangle
    // Kept for moving the vertices alone: see move_vertices.
    scratch_vector<uint32_t> corner_vertex, rings;
    // During a live drag that moves some of the vertices: moving_chunks[c] is
    // set for each chunk with a vertex the drag moves.
    std::vector<char> moving_chunks;
    std::vector<char> vertex_moves;  // by vertex number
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
    // The outline primitives, made on first use (state.outlines_made).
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
    unsigned undrawn_frame = 0;  // the frame that last counted it undrawn
};

// Frames begun so far (gl_mesh_frame_start).
extern unsigned frames;

// ---- gl_mesh.cpp: the meshes kept ----

// The object's mesh in the view's context, made or made again when its
// geometry changed.
kept_mesh &mesh_for(object_t *obj, int view);
bool partly_updatable(const object_t *obj);

// ---- gl_mesh_build.cpp: making the buffers ----

// The keys of the surfaces of the object being looked at, from the walk of
// mesh_geometry_hashes, for an object that may be updated in part.
extern scratch_vector<uint64_t> fresh_keys;
void build(kept_mesh &m, object_t *obj, const mesh_hashes &hashes);
bool update_part(kept_mesh &m, object_t *obj, const mesh_hashes &hashes);
void make_outlines(kept_mesh &m, const object_t *obj);
void delete_buffers(kept_mesh &m);
// The spare arrays of the builds given back now.
void release_spare_now();

// ---- gl_mesh_move.cpp: new places for the same mesh ----

bool move_vertices(kept_mesh &m, object_t *obj, const mesh_hashes &hashes);
void send_places(kept_mesh &m, const std::vector<float> &positions);

// The GL buffer `name` bound at `target` read back into *out, as many
// elements as it has.
template <typename Array> void read_back(GLenum target, GLuint name, Array *out)
{
    if (out->empty())
        return;
    glBindBuffer(target, name);
    glGetBufferSubData(target, 0, (GLsizeiptr)(out->size() * sizeof((*out)[0])), out->data());
    glBindBuffer(target, 0);
}

}  // namespace gl_mesh_kept
