// The flat views' tools as a tool test starts them: no press, drag, paint or
// cursor drag left from before, no line being drawn, nothing on the
// overlays, grid snapping off, and a tool chosen.
#pragma once

#include "core/prefs.h"
#include "view/ui/tool_overlay.h"
#include "view/ui/tools.h"

// Chooses `tool` (a drag returns to it) and clears every other tool state.
inline void start_tools_afresh(int tool)
{
    flat_press = flat_press_state();
    flat_press.lastmode = tool;
    selection_drag = selection_drag_state();
    paint_selection = paint_selection_state();
    cursor_drag = cursor_drag_state();
    mode = tool;
    drawmode_preserve = 0;
    drawing_tool.lastvertexadded = nullptr;
    drawing_tool.lastlinedrawn = 0;
    overlay_forget_all();
    prefs.gridsnap = 0;
    prefs.snap_near = 0;
}
