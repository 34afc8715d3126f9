// An object's geometry kept in GL buffer objects: sent once per change of the
// geometry and drawn from there by every view, as indexed triangles over the
// shared vertices, each distinct edge once, and the vertex marks. What the
// selection changes (colours, offsets) is set around the drawing, never kept
// in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/types.h"

// What the filled drawing of an object does, surface after surface: runs of
// surfaces that GL draws with the same state are one step.
enum mesh_step_kind : uint8_t {
    STEP_TRIANGLES,    // lit polygons: first/count in the triangle indices
    STEP_FAILED,       // a polygon the tessellator refused: its red ring, as segments
    STEP_LINES,        // line and closed-line surfaces, as segments
    STEP_CYAN_POINTS,  // one-corner polygons
    STEP_CYAN_LINES,   // two-corner polygons, as segments
};

struct mesh_step {
    mesh_step_kind kind;
    uint8_t smooth;    // triangles: smooth shading
    uint8_t twosided;  // triangles: never culled
    uint16_t material;
    uint32_t first, count;  // in the triangle indices (STEP_TRIANGLES) or the position indices
};

// The outlines of the surfaces as the primitives GL outlines in polygon line
// mode, surface after surface: what an outline drawing needs where GL's
// handling of polygons in line mode shows (a polygon offset applies to
// them, not to segments).
enum outline_kind : uint8_t {
    OUTLINE_TRIANGLES,  // GL_TRIANGLES in line mode
    OUTLINE_QUADS,      // GL_QUADS in line mode
    OUTLINE_SEGMENTS,   // line and closed-line surfaces, as segments
    OUTLINE_POLYGONS,   // larger polygons, one GL_POLYGON each
};

struct outline_step {
    outline_kind kind;
    uint16_t material;
    uint32_t first, count;  // in the outline indices; polygons: in the polygon list
};

struct mesh_outlines {
    std::vector<uint32_t> indices;  // position indices
    std::vector<outline_step> steps;
    std::vector<uint32_t> polygon_first, polygon_count;  // per larger polygon, in the indices
};

// A run of edges of one material in a view's edge list.
struct edge_run {
    uint16_t material;
    uint32_t first, count;
};

// The surfaces of an object in chunks of this many, in list order: where a
// flat view shows a chunk's edges or vertex marks denser than its pixels, the
// chunk is drawn as the solid area they make (see gl_mesh.cpp).
const uint32_t MESH_CHUNK_SURFACES = 2048;

// The edges GL outlines of an object's surfaces: each distinct vertex pair
// once, in the direction the first surface that has it runs, grouped by
// that surface's material.
struct mesh_edges {
    std::vector<uint32_t> indices;  // pairs of position indices
    std::vector<edge_run> runs;
    // Per run, where each chunk's edges (those a surface of the chunk has
    // first) begin in the indices, and where the run ends: chunks + 1
    // entries a run.
    std::vector<uint32_t> chunk_first;
    // The edges of one polygon only (the border of a sheet) and those of
    // lines, which a chunk drawn as an area still needs: pairs of position
    // indices, with where each chunk's begin (chunks + 1 entries).
    std::vector<uint32_t> border;
    std::vector<uint32_t> border_chunk_first;
};

// A chunk of surfaces: its triangles, and its longest edge as each flat view
// sees it (view 0 in x and y, view 1 in z and y, view 2 in x and z) and in
// space (3).
struct mesh_chunk {
    uint32_t triangles_first, triangles_end;  // in the triangle indices
    float longest_edge[4];
};

// The arrays a mesh is made of, before they go to GL.
struct mesh_arrays {
    // Per model vertex, in list order: x, y, z.
    std::vector<float> positions;
    // Per GL vertex of the triangles: x, y, z, normal x, y, z, u, v.
    std::vector<float> corners;
    std::vector<uint32_t> triangles;  // three GL vertices each, the provoking one last
    std::vector<uint32_t> position_indices;  // what the steps other than triangles draw
    std::vector<mesh_step> steps;
    std::vector<mesh_chunk> chunks;
    mesh_edges edges;
    // The model vertex of each GL vertex, and the vertex numbers of every
    // surface's corners, surface after surface: what moving the vertices
    // alone needs.
    std::vector<uint32_t> corner_vertex, rings;
    bool textured = false;     // corners carry texture coordinates
    bool tessellated = false;  // some polygon went through the tessellator
};

// Makes the arrays of obj's filled drawing and its edges, and sets each
// surface's centre as drawing it does. triangulate_quads: quads go through
// the tessellator.
void mesh_build_arrays(object_t *obj, bool triangulate_quads, mesh_arrays *out);
// The edges of obj's surfaces.
void mesh_build_edges(const object_t *obj, mesh_edges *out);
// The outline primitives of obj's surfaces.
void mesh_build_outlines(const object_t *obj, mesh_outlines *out);
// Hashes of everything the arrays and edges are made from, not the
// selection: the places of the vertices, and the rest (the vertices
// themselves, surfaces, corners, texture coordinates and normals, the
// object's texture placement).
struct mesh_hashes {
    uint64_t shape, places;
    bool operator==(const mesh_hashes &o) const { return shape == o.shape && places == o.places; }
    bool operator!=(const mesh_hashes &o) const { return !(*this == o); }
};
mesh_hashes mesh_geometry_hashes(const object_t *obj);

// ---- drawing, inside a frame ----

// The parts of render_object and render_object_surfaces a frame draws from
// the buffers. `selected`: the object's drawing as selected.
void gl_mesh_draw_body(object_t *obj, int view, int selected, int filled);
void gl_mesh_draw_over(object_t *obj, int view, int selected, int filled);
void gl_mesh_draw_surfaces(object_t *obj, int view, int selected, int filled);
void gl_mesh_draw_edges(object_t *obj, int view, int selected);

// The views whose contexts share buffer objects and display lists with the
// front view's (the scripts make them so) answer 0; any other its own number.
int gl_context_group(int view);

// The surfaces of the objects a frame of the view would look at again
// (their geometry may have changed) or send to GL for the first time.
long gl_mesh_surfaces_to_check(int view);

// Called as each frame starts: now and then the meshes of objects that are
// gone are dropped.
void gl_mesh_frame_start(int view);
// 1 (the default): a flat view draws the chunks of surfaces whose vertex
// marks or edges are denser than its pixels as the solid area they make; 0
// draws every face and edge (for comparing the two).
extern int draw_dense_as_areas;

// During a live drag that moves some of obj's own vertices: the places the
// drag shows go into the buffers once for this step of it, and the object
// is drawn from there. False, with nothing changed, for an object whose
// polygons the tessellator splits (they may split otherwise once moved):
// it is then drawn directly.
bool gl_mesh_show_drawn_places(object_t *obj, int view, unsigned step);

// Forgets every mesh (their buffers are deleted where their contexts live).
void gl_mesh_clear();

// Counters for tests and benchmarks: how many times an object's geometry was
// sent to GL, how many chunks a frame's body or edges drew as an area, and
// how many meshes are kept.
extern unsigned long gl_mesh_uploads;
extern unsigned long gl_mesh_chunks_as_areas;
int gl_mesh_count();
