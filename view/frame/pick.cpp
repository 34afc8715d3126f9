// Picking: a pass of the view's frame that draws only what can be picked,
// each item under a key on the name stack, and the hits turned into a
// change of the selection.
#include "view/frame/pick.h"

#include <GL/glu.h>

#include <vector>

#include "core/hooks.h"
#include "core/lights.h"
#include "core/memory.h"
#include "core/selection.h"
#include "core/world.h"
#include "view/gl/draw2d.h"
#include "view/gl/gl_capture.h"
#include "view/frame/renderer.h"
#include "view/frame/view_frame.h"
#include "view/gl/view_records.h"

pick_matrix_info_t pick_matrix_info = {0, 0, 1, 1, {0, 0, 1, 1}};
GLuint *selectbuf = nullptr;
int selectbufsize = 64;

namespace {

// Key k names records[k - 1]; the table is started afresh by every pass.
std::vector<void *> records;

}  // namespace

GLuint pick_key(void *record)
{
    records.push_back(record);
    return (GLuint)records.size();
}

void *pick_record(GLuint key) { return key >= 1 && key <= records.size() ? records[key - 1] : nullptr; }

void pick_keys_clear() { records.clear(); }

void apply_pick_matrix()
{
    const pick_matrix_info_t &p = pick_matrix_info;
    GLint viewport[4] = {p.viewport[0], p.viewport[1], p.viewport[2], p.viewport[3]};
    gl_capture::gluPickMatrix(p.x, p.y, p.width, p.height, viewport);
}

void start_select_pass()
{
    gl_capture::glSelectBuffer(selectbufsize, selectbuf);
    gl_capture::glRenderMode(GL_SELECT);
    gl_capture::glInitNames();
}

listitem *hits_to_list(int hits, const GLuint *buffer, int nearest_only)
{
    listitem *list = nullptr;
    void *nearest = nullptr;
    const GLuint *record = buffer;
    GLuint min_depth = hits > 0 ? record[1] : 0;
    for (int h = 0; h < hits; h++) {
        GLuint names = record[0], depth = record[1];
        for (GLuint n = 0; n < names; n++) {
            void *item = pick_record(record[3 + n]);
            if (!item)
                continue;
            if (!nearest_only)
                list_add_item_head(&list, item);
            if (depth <= min_depth) {
                nearest = item;
                min_depth = depth;
            }
        }
        record += 3 + names;
    }
    if (nearest_only && nearest)
        list_add_item_head(&list, nearest);
    return list;
}

void processHits(int hits, GLuint *buffer, int add, int remove, int nearest_only)
{
    listitem *list = hits_to_list(hits, buffer, nearest_only);
    bool was_empty = nothing_is_selected();
    if (list || (!add && !remove))
        selection_alter(list, add, remove);
    // A click beside everything with nothing selected changes no view.
    if (!(was_empty && nothing_is_selected()))
        redraw_all();
    display_status();
    list_free(&list);
}

// Keys the pass may hand out below obj in the current select mode.
static long pickable_items(const object_t *obj)
{
    long n = 0;
    switch (selectmode) {
    case SELECT_MODE_SURFACE: n = obj->numsurf; break;
    case SELECT_MODE_VERTEX: n = obj->numvert; break;
    default: n = 1; break;
    }
    if (obj->subdivision)
        n += pickable_items(obj->subdivision);
    for (listitem *k = obj->kids; k; k = k->next)
        n += pickable_items(static_cast<object_t *>(k->data));
    return n;
}

// Room for a record per key (each may be hit in the world and in its
// mirror, with one name) and a few nameless ones, so that one pass
// suffices; the buffer only grows.
static bool ensure_select_buffer()
{
    long keys = (world ? pickable_items(world) : 0) + list_count(lights);
    long words = 2 * keys * 4 + 64;
    if (words > (1L << 28))
        words = 1L << 28;
    if (selectbuf && selectbufsize >= words)
        return true;
    if (selectbuf) {
        myfree(selectbuf);
        selectbuf = nullptr;  // the larger one may not be had
    } else
        debugf("select: allocating select buffer\n");
    if (words > selectbufsize)
        selectbufsize = (int)words;
    selectbuf = static_cast<GLuint *>(myalloc((int)(selectbufsize * sizeof(GLuint))));
    return selectbuf != nullptr;
}

// The pick region of a picking pass around window pixel (x, y) of the view,
// with the view's window selected for drawing and the keys started afresh.
static void start_pick(int x, int y, int width, int height, int view)
{
    set_draw_win(view);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    debugf("viewport %d %d %d %d\n", viewport[0], viewport[1], viewport[2], viewport[3]);
    pick_keys_clear();
    pick_matrix_info = pick_matrix_info_t{(double)x, (double)(viewport[3] - y), (double)width, (double)height,
                                          {viewport[0], viewport[1], viewport[2], viewport[3]}};
}

// The picking pass drawn into the software recorder: the same frame, the
// same names, no GL select mode and no buffer to outgrow.
static int pick_on_the_cpu(int x, int y, int width, int height, int view, std::vector<GLuint> *records)
{
    start_pick(x, y, width, height, view);
    capture_start();
    gl_capture_on = true;
    render_mode = GL_SELECT;
    try {
        redraw_view(view);
    } catch (...) {
        // A pass that ran out of memory leaves the views drawing as before.
        render_mode = GL_RENDER;
        gl_capture_on = false;
        throw;
    }
    render_mode = GL_RENDER;
    gl_capture_on = false;
    return capture_finish(records);
}

// The picking pass in GL's select mode, in a buffer sized for every key the
// pass can hand out; it doubles (and the pass runs again) only should GL
// still need more.
static int pick_in_gl(int x, int y, int width, int height, int view, std::vector<GLuint> *records)
{
    for (;;) {
        if (!ensure_select_buffer())
            return 0;
        start_pick(x, y, width, height, view);
        render_mode = GL_SELECT;
        try {
            redraw_view(view);
        } catch (...) {
            render_mode = GL_RENDER;
            gl_capture::glRenderMode(GL_RENDER);
            throw;
        }
        glFlush();
        render_mode = GL_RENDER;
        int hits = gl_capture::glRenderMode(GL_RENDER);
        if (hits != -1) {
            const GLuint *p = selectbuf;
            for (int h = 0; h < hits; h++)
                p += 3 + p[0];
            records->assign(static_cast<const GLuint *>(selectbuf), p);
            return hits;
        }
        selectbufsize *= 2;
        debugf("doubling select buffer to %d\n", selectbufsize);
        myfree(selectbuf);
        selectbuf = nullptr;
    }
}

int pick_hits(int x, int y, int width, int height, int view, std::vector<GLuint> *records)
{
    records->clear();
    if (view < 0 || view > 3 || !view_has_widget(view))
        return 0;
    return pick_on_cpu ? pick_on_the_cpu(x, y, width, height, view, records)
                       : pick_in_gl(x, y, width, height, view, records);
}

void select_orth(int x, int y, int width, int height, int view, int add, int remove, int nearest_only)
{
    if (view < 0 || view > 3 || !view_has_widget(view))
        return;
    debugf("select_orth %d %d %d %d\n", x, y, width, height);
    std::vector<GLuint> records;
    int hits = pick_hits(x, y, width, height, view, &records);
    debugf("hits %d\n", hits);
    processHits(hits, records.data(), add, remove, nearest_only);
}
