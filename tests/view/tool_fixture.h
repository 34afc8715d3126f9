// The flat views' mouse tools without widgets: views of 400 x 300 pixels at
// 100 pixels per unit (model (0, 0) at the window centre), drags watching
// the selection as at start-up, the tool state cleared, grid snapping off, and
// helpers that press, drag and release at window pixels or model points.
#pragma once

#include <string>
#include <vector>

#include "core/bounds.h"
#include "core/selection_bounds.h"
#include "support/tool_state.h"
#include "view/ui/tool_overlay.h"
#include "view/ui/tools.h"
#include "view/ui/viewer_mouse.h"
#include "view_fixture.h"

class ToolTest : public ViewTest {
protected:
    void SetUp() override
    {
        // The callback's registration stays for the run: made before the
        // fixture counts the blocks the test leaves behind.
        watch_selection_under_drags();
        ViewTest::SetUp();
        prefs.realtime_manipulation = 1;
        prefs.rotate_about_object_centre = 0;
        prefs.mouse_rotate_degs = 5;
        prefs.handle_size = 10;
        reset_tool_state();
    }
    void TearDown() override
    {
        cancel_draw_object();
        reset_tool_state();
        ViewTest::TearDown();
    }

    static void reset_tool_state() { start_tools_afresh(0); }

    // Window pixel of a model point in a flat view, and back.
    static void pixel_of(const point3_t &p, int view, int *x, int *y) { point2xy(&p, x, y, view); }

    static void press(int view, int x, int y, int button = 1, int qualifiers = 0)
    {
        handle_mouse_down(view, x, y, button, qualifiers);
    }
    static void drag(int view, int x, int y) { handle_mouse_move(view, x, y); }
    static void release(int view, int x, int y, int button = 1) { handle_mouse_up(view, x, y, button); }
    // A press, one motion per listed pixel, and the release at the last.
    static void drag_path(int view, const std::vector<std::pair<int, int>> &path, int button = 1, int qualifiers = 0)
    {
        press(view, path.front().first, path.front().second, button, qualifiers);
        for (size_t i = 1; i < path.size(); i++)
            drag(view, path[i].first, path[i].second);
        release(view, path.back().first, path.back().second, button);
    }
    static void click(int view, int x, int y, int button = 1, int qualifiers = 0)
    {
        press(view, x, y, button, qualifiers);
        release(view, x, y, button);
    }

    // Selects one object alone, with its box.
    static void select_only(object_t *obj)
    {
        clear_selection();
        zv_select_object(obj);
        find_bounding_box();
    }

    struct box {
        point3_t max, min;
    };
    static box bounds_of(object_t *obj)
    {
        box b{};
        bound_init(&b.max, &b.min);
        find_object_bound(obj, &b.max, &b.min);
        return b;
    }

    static std::vector<std::string> draw_mode_names_sent()
    {
        std::vector<std::string> out;
        for (const hook_call &c : headless_calls_named("set_draw_mode_ui"))
            out.push_back(c.size() > 1 ? c[1] : "");
        return out;
    }
};
