// The arrays of an object's drawing, made from its geometry: the GL vertices
// and triangles of its filled surfaces with the steps that draw them, its
// distinct edges, its outline primitives, its chunks, and hashes that tell
// when any of them would come out otherwise. No GL is called here (the
// tessellator is GLU's), so the arrays can be made and tested anywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/scratch_vector.h"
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
// chunk is drawn as the solid area they make (see gl_mesh_draw.cpp).
const uint32_t MESH_CHUNK_SURFACES = 2048;

// The edges GL outlines of an object's surfaces: each distinct vertex pair
// once, in the direction the first surface that has it runs, grouped by
// that surface's material.
struct mesh_edges {
    scratch_vector<uint32_t> indices;  // pairs of position indices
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
    // Per edge of indices (and of border): the number in the list of the
    // surface that has it first, with EDGE_ON_BORDER set where the edge is
    // also in border (indices only), and where in that surface's ring of
    // corners it begins: what mesh_edges_after_edit needs. `owned`: they
    // hold (no ring is longer than corner can say).
    scratch_vector<uint32_t> owner, border_owner;
    scratch_vector<uint16_t> corner, border_corner;
    bool owned = false;
};
const uint32_t EDGE_ON_BORDER = 0x80000000u;

// A chunk of surfaces: its triangles; its polygons' longest edge as each
// flat view sees it (view 0 in x and y, view 1 in z and y, view 2 in x and z)
// and in space (3), and the most corners one of them has (those of three
// corners or more); and whether the tessellator refused one of them (drawn
// as its red ring, which a picture of the chunk's area would cover).
struct mesh_chunk {
    uint32_t triangles_first = 0, triangles_end = 0;  // in the triangle indices
    size_t rings_first = 0;                           // the first corner's entry in the rings
    float longest_edge[4] = {0, 0, 0, 0};
    uint32_t most_corners = 0;
    bool refused = false;
};

// The arrays a mesh is made of, before they go to GL.
struct mesh_arrays {
    // Per model vertex, in list order: x, y, z.
    std::vector<float> positions;
    // Per GL vertex of the triangles: x, y, z, normal x, y, z, u, v.
    scratch_vector<float> corners;  // big: made of huge pages (see scratch_vector)
    scratch_vector<uint32_t> triangles;  // three GL vertices each, the provoking one last
    std::vector<uint32_t> position_indices;  // what the steps other than triangles draw
    std::vector<mesh_step> steps;
    std::vector<mesh_chunk> chunks;
    mesh_edges edges;
    // The model vertex of each GL vertex, and the vertex numbers of every
    // surface's corners, surface after surface: what moving the vertices
    // alone needs. A corner whose vertex is not in the object's list has
    // MESH_NO_VERTEX.
    scratch_vector<uint32_t> corner_vertex, rings;
    // Where each surface's triangles begin in the triangle indices, one
    // entry more than the surfaces: where the last ends.
    scratch_vector<uint32_t> surface_triangles;
    bool textured = false;     // corners carry texture coordinates
    bool tessellated = false;  // some polygon went through the tessellator
};

const uint32_t MESH_NO_VERTEX = 0xffffffffu;

// Empties every array, keeping its storage for the next build.
void mesh_arrays_clear(mesh_arrays *a);
// Makes the arrays of obj's filled drawing and its edges, and sets each
// surface's centre as drawing it does. triangulate_quads: quads go through
// the tessellator. What *out held goes; its storage is used again.
void mesh_build_arrays(object_t *obj, bool triangulate_quads, mesh_arrays *out);
// From this many surfaces up (never where negative), mesh_build_arrays makes
// the triangles, the measures and the edges on threads side by side; the
// arrays come out the same either way.
extern int mesh_threads_from;
// Making the edges keeps its arrays over the corners for the next making
// (see mesh_edges.cpp); this gives them back.
void mesh_edges_release_scratch();
// The edges of obj's surfaces.
void mesh_build_edges(const object_t *obj, mesh_edges *out);
// The steps every making of the edges has taken so far (a look at an edge,
// a corner or a vertex): tests read it to see the work follow the corners,
// however often the surfaces repeat a pair of vertices.
extern unsigned long mesh_edge_steps;
// The same for the GL vertices of the triangles: a look at a GL vertex kept
// for a model vertex, or a lookup of one.
extern unsigned long mesh_corner_steps;
// The outline primitives of obj's surfaces, over the corners' vertex numbers
// its arrays were made with (mesh_arrays::rings).
void mesh_build_outlines(const object_t *obj, const scratch_vector<uint32_t> &rings, mesh_outlines *out);
// Hashes of everything the arrays and edges are made from, not the
// selection: the places of the vertices, the normals of the surfaces and
// corners, and the rest (the vertices themselves, surfaces, corners,
// texture coordinates, the object's texture placement).
struct mesh_hashes {
    uint64_t shape, normals, places;
    bool operator==(const mesh_hashes &o) const
    {
        return shape == o.shape && normals == o.normals && places == o.places;
    }
    bool operator!=(const mesh_hashes &o) const { return !(*this == o); }
};
// With `keys`, each surface's key (see mesh_surface_keys) into it, in list
// order, from the same walk.
mesh_hashes mesh_geometry_hashes(const object_t *obj, scratch_vector<uint64_t> *keys = nullptr);

// ---- what a small edit changes ----

// Per surface, in list order: one key of everything its triangles are made
// from but its vertices' places (the surface, its look, its corners'
// vertices, normals and texture coordinates: mesh_geometry_hashes gives
// them), and where its corners' numbers begin in the rings (one entry more than the surfaces: where the
// last ends); triangles_first is the caller's, as mesh_arrays'
// surface_triangles. `simple`: every surface is a polygon of three corners
// or more or draws nothing, so that its triangles depend on it alone and on
// its corners' places. `tessellated`: one of them goes through the
// tessellator. mesh_key_surfaces sets the rest beside keys the caller put
// in `key`; `simple` is false where they are not one a surface.
struct mesh_surface_keys {
    scratch_vector<uint64_t> key;
    scratch_vector<uint32_t> rings_first, triangles_first;
    // Per surface: its type, shading and sidedness flags in the low byte,
    // its material in the high half.
    scratch_vector<uint32_t> looks;
    bool simple = false, tessellated = false;
};
void mesh_key_surfaces(const object_t *obj, bool triangulate_quads, const scratch_vector<uint32_t> &rings,
                       mesh_surface_keys *out);
// The steps of the filled drawing of a simple object (see mesh_surface_keys),
// from its surfaces' looks with no walk of its list, whose surfaces'
// triangles begin where triangles_first says.
void mesh_steps_of(const scratch_vector<uint32_t> &looks, const scratch_vector<uint32_t> &triangles_first,
                         std::vector<mesh_step> *out);

// The vertices' places (out->positions) and every surface's corner numbers
// (out->rings), as mesh_build_arrays makes them; the rest of *out emptied.
// With `keys` (their `key` given), the rest of them too, as
// mesh_key_surfaces sets it, from the same walk.
void mesh_number_vertices(const object_t *obj, mesh_arrays *out, mesh_surface_keys *keys = nullptr,
                          bool triangulate_quads = false);

// The triangles of the surfaces `make` sets (an entry a surface), one after
// another, over GL vertices of their own numbered from `base`: into
// out->triangles, out->corners and out->corner_vertex, with where each
// surface's begin in out->surface_triangles (those not made: none), and
// out->positions and out->rings as mesh_number_vertices made them. False
// where one of them is not a polygon or the tessellator refused it. With
// `measures` (an entry a surface), those of the surfaces made are taken,
// with their centres (see mesh_measure_surface).
struct surface_measure;
bool mesh_build_surfaces(object_t *obj, bool triangulate_quads, const std::vector<char> &make, uint32_t base,
                         mesh_arrays *out, scratch_vector<surface_measure> *measures = nullptr);

// The edges of obj's surfaces over their corner numbers (rings) and this
// many vertices.
void mesh_edges_of(const object_t *obj, const scratch_vector<uint32_t> &rings, uint32_t vertices, mesh_edges *out);

// The edges of an object after an edit of a few of its surfaces, as
// mesh_edges_of would make them, from those made before (`was`, with their
// owners, and its runs) and what the edit changed: `from` gives each
// surface now its number before (where kept), `changed` sets those made
// anew, `renumber` gives each vertex before its number now (where a kept
// surface has it); old_rings and old_rings_first are the corners' numbers
// before, rings and keys (rings_first, looks) those now. Only the edges with
// both ends on a changed surface, before or now, are looked at again. False,
// *out then unusable, where the edges before do not have their owners.
bool mesh_edges_after_edit(const mesh_edges &was, const std::vector<edge_run> &was_runs,
                           const scratch_vector<uint32_t> &old_rings, const scratch_vector<uint32_t> &old_rings_first,
                           const std::vector<uint32_t> &from, const std::vector<char> &changed,
                           const std::vector<uint32_t> &renumber, const scratch_vector<uint32_t> &rings,
                           const mesh_surface_keys &keys, uint32_t vertices, mesh_edges *out);

// After only the vertices moved (positions: their places in list order),
// each surface's centre and each chunk's longest edges, taken again; rings
// and chunks as mesh_build_arrays made them. With `only` (an entry a chunk,
// as mesh_moving_chunks gives them), only the chunks it sets: the others
// have no corner on a vertex that moved.
void mesh_remeasure(object_t *obj, const std::vector<float> &positions, const scratch_vector<uint32_t> &rings,
                    std::vector<mesh_chunk> *chunks, const std::vector<char> *only = nullptr);

// One surface's part of its chunk's measures (see mesh_chunk), kept per
// surface so that an edit of a few surfaces of a big object measures those
// alone and takes each chunk's from its surfaces'.
struct surface_measure {
    float longest_edge[4] = {0, 0, 0, 0};
    uint32_t most_corners = 0;
};
// A surface's measures, its corners' numbers ring[0 .. numvert), and its
// centre set as mesh_remeasure sets it.
void mesh_measure_surface(surface_t *s, const std::vector<float> &positions, const uint32_t *ring,
                          surface_measure *out);
// Every surface's, in list order.
void mesh_measure_surfaces(object_t *obj, const std::vector<float> &positions, const scratch_vector<uint32_t> &rings,
                           scratch_vector<surface_measure> *out);
// Each chunk's measures from its surfaces' (its triangle and ring ranges
// left alone; chunks made or dropped for the count of surfaces).
void mesh_chunks_of_surfaces(const scratch_vector<surface_measure> &surfaces, std::vector<mesh_chunk> *chunks);

// The chunks a drag changes: one entry a chunk, set where a corner of one of
// its surfaces is on a vertex that `moves` marks (one entry a vertex, in
// list order); chunks and rings as mesh_build_arrays made them. Reads the
// rings alone, not the model.
void mesh_moving_chunks(const std::vector<mesh_chunk> &chunks, const scratch_vector<uint32_t> &rings,
                        const std::vector<char> &moves, std::vector<char> *out);

// After the vertices moved and their normals were taken again (the shape
// hash unchanged), arrays made before are brought to the new places and
// normals in place: positions holds the vertices' places in list order;
// rings, triangles, corners and corner_vertex are the arrays as they were
// made (or last brought up). Every GL vertex takes its vertex's place, and
// the normal of the corners that use it where that normal shows (a corner
// of a smooth triangle or the provoking corner of a flat one); a corner
// whose new normal parts ways with another's at its GL vertex gets a GL
// vertex of its own, appended. False, the arrays then unusable, where the
// triangles did not come from the surfaces alone (a polygon went through
// the tessellator) or do not match them: the arrays must be made again.
bool mesh_renormal(const object_t *obj, bool triangulate_quads, const scratch_vector<uint32_t> &rings,
                   const std::vector<float> &positions, scratch_vector<uint32_t> *triangles, scratch_vector<float> *corners,
                   scratch_vector<uint32_t> *corner_vertex);
// The same on arrays GL holds, written where they are: triangle_count
// triangle indices, and the corners of corner_vertex.size() GL vertices.
// False where a corner's new normal parts ways with another's at its GL
// vertex (mesh_renormal, which appends a GL vertex, is then needed) as well
// as where mesh_renormal fails; the corners may then be partly brought up.
bool mesh_renormal_in_place(const object_t *obj, bool triangulate_quads, const scratch_vector<uint32_t> &rings,
                            const std::vector<float> &positions, const uint32_t *triangles, size_t triangle_count,
                            float *corners, const scratch_vector<uint32_t> &corner_vertex);
