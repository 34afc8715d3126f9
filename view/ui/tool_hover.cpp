// The pointer over a flat view without a button: its shape says what a
// press there would do (a handle's, the tool's over the selection's box),
// and the status line shows its position with the size of the selection.
#include <string>

#include "core/changes.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "tk/tcl_bridge.h"
#include "view/ui/coor_display.h"
#include "view/ui/tool_parts.h"
#include "view/ui/tools.h"
#include "view/ui/window.h"

namespace {

struct hover_readout_state {
    bool shown = false;         // the pointer has shown its readout once
    unsigned generation = 0;    // of the selection it showed
};
hover_readout_state hover_readout;

// The pointer's position with the selection's size (or its two vertices'
// distance, or its one vertex).
void show_pointer_and_selection(const point3_t &p)
{
    ZVSelection *sel = currentselection;
    if (!sel->valid)
        show_coors(&p);
    else if (sel->num_vertices == 2)
        show_coors_and_len(&p, &sel->bbmax, &sel->bbmin);
    else if (sel->num_vertices == 1)
        show_coors_and_point(&p, &sel->centre);
    else
        show_coors_and_bb(&p, &sel->bbmax, &sel->bbmin);
}

}  // namespace

void hover_motion(int view, int x, int y, const point3_t &p)
{
    ZVSelection *sel = currentselection;
    hover_readout.shown = true;
    if (!sel->valid) {
        win_set_handle_cursor(view, 0);
        show_pointer_and_selection(p);
        return;
    }
    int code = 0;
    float offset[2];
    if (mode == MODE_MOVE && prefs.pov_active_pointer && is_in_handle(x, y, view, &code, offset) &&
        sel->view_extent[view])
        win_set_handle_cursor(view, code);
    else if (is_in_bb(x, y, view))
        win_set_mode_cursor(view, mode);
    else
        win_set_handle_cursor(view, 0);
    show_pointer_and_selection(p);
}

void refresh_selection_readout()
{
    hover_readout_state &h = hover_readout;
    if (!h.shown || flat_press.down || drawing_mode(mode) || h.generation == model_selection_generation)
        return;
    h.generation = model_selection_generation;
    // The selection's part follows; the pointer's position stays as shown.
    const char *shown = tcl_get_string("coors");
    std::string coors = shown ? shown : "";
    show_pointer_and_selection(flat_press.lastpoint);
    tcl_set_string("coors", coors.c_str());
}
