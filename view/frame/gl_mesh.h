// An object's geometry kept in GL buffer objects: sent once per change of the
// geometry and drawn from there by every view, as indexed triangles over the
// shared vertices, each distinct edge once, and the vertex marks. What the
// selection changes (colours, offsets) is set around the drawing, never kept
// in it. What it is kept on, and who must say when it is stale: see the
// contract in view/frame/draw_cache.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/types.h"
#include "view/frame/drag_image.h"
#include "view/gl/mesh_arrays.h"

// ---- drawing, inside a frame ----

// The parts of render_object and render_object_surfaces a frame draws from
// the buffers. `selected`: the object's drawing as selected.
void gl_mesh_draw_body(object_t *obj, int view, int selected, int filled);
void gl_mesh_draw_over(object_t *obj, int view, int selected, int filled);
void gl_mesh_draw_surfaces(object_t *obj, int view, int selected, int filled);
void gl_mesh_draw_edges(object_t *obj, int view, int selected);

// bytes of data into the GL buffer *name (a GLuint, made when 0) bound at
// `target` (a GLenum): into the storage it has where that holds them and is
// not more than twice their size, else into new storage.
void gl_buffer_fill(unsigned target, unsigned *name, const void *data, size_t bytes);

// The views whose contexts share buffer objects and display lists with the
// front view's (the scripts make them so) answer 0; any other its own number.
int gl_context_group(int view);

// The surfaces of the objects a frame of the view would look at again
// (their geometry may have changed) or send to GL for the first time.
long gl_mesh_surfaces_to_check(int view);

// Called as each frame starts: now and then the meshes of objects that are
// gone are dropped.
void gl_mesh_frame_start(int view);
// Counting the objects a frame leaves undrawn for want of memory: begin
// answers the count of a frame under way (a frame may draw another), end
// answers the frame's own and puts that back.
int gl_mesh_undrawn_begin();
int gl_mesh_undrawn_end(int before);
// 1 (the default): a flat view draws the chunks of surfaces whose vertex
// marks or edges are denser than its pixels as the solid area they make (see
// gl_mesh_draw.cpp); 0 draws every face and edge (for comparing the two).
extern int draw_dense_as_areas;
// 1 (the default): where a flat view's highlight of an object whose every
// surface is selected fills the faces of a dense chunk, the object's own
// faces there, which it covers, are left out; 0 draws them (for comparing
// the two).
extern int faces_under_highlight_left_out;
// 1 (the default): an object's edges drawn over its faces are left out
// where the highlight of its every surface, drawn before it, drew the same
// lines; 0 draws them (for comparing the two).
extern int edges_under_highlight_left_out;

// The highlight of an object whose every surface is selected, in the colour,
// line width and state the caller set: each distinct edge once, as the
// object's own edges are drawn; where a flat view's chunk of surfaces is so
// dense that the highlight's edges light every pixel of it, its faces filled
// and the edges of its border. During a live drag the places it shows are drawn ones
// (see gl_mesh_show_drawn_places), taken at the drag's step. False, having
// drawn nothing, where they cannot be had: the caller then draws the
// highlight itself.
bool gl_mesh_draw_highlight(object_t *obj, int view);

// The outlines of obj's selected surfaces over its mesh's places, as the
// selection's highlight draws them: the edges of its selected triangles and
// quads, each distinct one once as the object's own edges run (what GL
// draws of their outlines in line mode), then the ends of the segments of
// its lines, by the numbers its mesh gives their vertices (polygons of more
// corners are not taken); after them, the object's other edges (see
// gl_mesh_edges_highlighted). False where a selected surface has a corner
// off the object's own vertices, which the mesh does not number. Drawn as
// segments, they take no polygon offset.
struct selected_outlines {
    std::vector<uint32_t> indices;
    uint32_t edges = 0, segments = 0, rest = 0;  // indices of each
    uint32_t vertices = 0;                       // the mesh's vertices then
};
bool gl_mesh_selected_outlines(object_t *obj, int view, selected_outlines *out);

// Said by the highlight of most of obj's surfaces, drawn before the object
// in this frame of the view with the edges of selected_outlines: the
// object's other edges are `count` indices of the element buffer (a GLuint)
// from `first`. Where the object's edges drawn over it would be the same
// lines (no chunk drawn otherwise, the line widths alike, no polygon offset)
// it draws those alone.
void gl_mesh_edges_highlighted(object_t *obj, int view, unsigned buffer, uint32_t first, uint32_t count);

// Draws count indices of the element buffer (a GLuint), from first, as the
// primitives `mode` (a GLenum) over obj's mesh places, in the colour, line
// width and polygon mode the caller set; during a live drag at the places
// it shows (see gl_mesh_show_drawn_places). False, having drawn nothing,
// where the mesh no longer has `vertices` vertices or cannot show the drag.
bool gl_mesh_draw_elements(object_t *obj, int view, uint32_t vertices, unsigned buffer, unsigned mode, uint32_t first,
                           uint32_t count);
// Whether gl_mesh_draw_elements can draw over obj's mesh places now.
bool gl_mesh_elements_drawable(object_t *obj, int view, uint32_t vertices);

// During a live drag that moves some of obj's own vertices: the places the
// drag shows go into the buffers once for this step of it, and the object
// is drawn from there. False, with nothing changed, for an object whose
// polygons the tessellator splits (they may split otherwise once moved):
// it is then drawn directly.
bool gl_mesh_show_drawn_places(object_t *obj, int view, unsigned step);

// During a live drag that moves some of obj's own vertices (after
// gl_mesh_show_drawn_places): whether its filled drawing parts into the
// chunks of surfaces the drag moves and those it leaves in place. Such an
// object's body and edges then draw the chunks of gl_mesh_chunk_layer alone
// (LAYER_ALL, the default: every chunk).
bool gl_mesh_parts_in_drag(object_t *obj, int view);
extern drag_layer gl_mesh_chunk_layer;

// Forgets every mesh (their buffers are deleted where their contexts live).
void gl_mesh_clear();

// Counters for tests and benchmarks: how many times an object's geometry was
// sent to GL, how many chunks a frame's body or edges drew as an area (of
// their marks or of their edges), and how many meshes are kept.
extern unsigned long gl_mesh_uploads;
// Of those: the meshes made again whole, and the small edits sent as the
// part of the buffers they changed (see update_part in gl_mesh_build.cpp); the
// bytes sent to GL buffers for meshes so far.
extern unsigned long gl_mesh_rebuilds;
extern unsigned long gl_mesh_part_updates;
extern unsigned long gl_mesh_bytes_sent;
// The surfaces whose measures such an update took afresh.
extern unsigned long gl_mesh_surfaces_measured;
// Such updates that took out and put in the edges of the surfaces they
// changed, the others' kept, instead of making them whole.
extern unsigned long gl_mesh_edges_updated;
// From this many surfaces up (never where negative), an edit of a few of an
// object's surfaces sends the part of its buffers it changed.
extern int gl_mesh_part_from;
extern unsigned long gl_mesh_chunks_as_areas;
// Chunks whose faces a frame left out under a highlight that covers them.
extern unsigned long gl_mesh_chunks_under_highlight;
// Objects whose edges a frame left out under such a highlight, or under
// that of most of their surfaces.
extern unsigned long gl_mesh_edges_under_highlight;
int gl_mesh_count();
// For tests: whether the edges GL holds for obj in the view's context (their
// indices, runs, chunks' starts and borders, and who has each) are those a
// whole making of them gives now.
bool gl_mesh_edges_as_made_whole(object_t *obj, int view);
