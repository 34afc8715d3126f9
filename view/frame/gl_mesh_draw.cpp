// Drawing from the kept meshes inside a frame: an object's body, its edges
// and what goes over it, the selection's highlight, and the chunks a flat
// view shows as the solid area their marks or edges make.
#define GL_GLEXT_PROTOTYPES 1
#include "view/frame/gl_mesh.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/prefs.h"
#include "core/selection.h"
#include "view/gl/draw2d.h"
#include "view/frame/draw_cache.h"
#include "view/frame/draw_objects.h"
#include "view/frame/gl_mesh_kept.h"
#include "view/gl/gl_paced.h"
#include "view/gl/materials_gl.h"
#include "view/gl/point_thinning.h"
#include "view/frame/renderer.h"
#include "view/gl/view_records.h"

using namespace gl_mesh_kept;

namespace {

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
// view/frame/drag_image.h).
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
    const bool partly = m.state.dragged_in_part();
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
    bool textured = begin_object_surfaces(obj, view, filled) && m.state.textured;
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

// render_object_vertices: every vertex as a point. Points take no polygon
// mode and no polygon offset, so the marks set neither: changing them for
// each object costs the driver a new rasterizer state twice an object. They
// leave both as a frame has them between objects, filled and not offset.
void draw_vertices(const kept_mesh &m, int selected)
{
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
    if (!m.state.built || !m.state.dragged_in_part() || m.moving_chunks.size() != m.chunks.size())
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
    if (!m.state.built || (manipulation && !gl_mesh_show_drawn_places(obj, view, draw_cache_current_drag_step())))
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
    if (!m.state.built)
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
    if (!m.state.built || m.vertices != vertices)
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
