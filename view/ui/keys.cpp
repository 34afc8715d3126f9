// The keys of the views: the letter and special-key tables of the flat views
// and of the 3D view, and the keypress command that the scripts send for
// every key pressed over a view.
#include "view/ui/keys.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "core/command_result.h"
#include "core/hidelock.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "ops/bevel.h"
#include "ops/delete.h"
#include "ops/divide.h"
#include "ops/surface_attributes.h"
#include "view/frame/background.h"
#include "view/ui/fit.h"
#include "view/ui/redraw.h"
#include "view/ui/tools.h"
#include "view/ui/viewer3d.h"
#include "view/ui/viewer_mouse.h"
#include "view/ui/window.h"
#include "view/ui/zoom.h"

namespace {

// A switch of the settings: flipped, shown to the scripts, and said.
void toggle(int *pref, const char *on, const char *off)
{
    *pref = !*pref;
    ui_update_linked_var(pref);
    display_message("%s", *pref ? on : off);
}

void tool_mode(int m, const char *message)
{
    set_new_draw_mode(m);
    redraw_orth();
    display_message("%s", message);
}

void select_mode(int m)
{
    set_new_select_mode(m);
    redraw_all();
}

bool is_letter(const char *key) { return std::isalpha((unsigned char)key[0]) != 0; }

// Whether a key may change the model, the selection or the tool: every
// character but those that only change the look of the views (the display
// switches, zooming and fitting, the 3D viewer's modes and printout), the
// named keys that edit, and any key with control or alt, which may be a
// shortcut of the program that the views pass on (undo, paste). The arrows
// only pan, zoom, turn or walk; other named keys (F5, a key without a
// character) are not the views' to judge.
bool key_may_edit(const char *key, int qualifiers)
{
    static const char *const arrows[] = {"Up", "Down", "Left", "Right"};
    for (const char *arrow : arrows)
        if (strcmp(key, arrow) == 0)
            return false;
    if (qualifier_control(qualifiers) || qualifier_alt(qualifiers))
        return true;
    if (strlen(key) == 1)
        return strchr("DdGgLlNnTtWwXxZzFf12Pp", key[0]) == nullptr;
    static const char *const editing[] = {"Delete",    "BackSpace",  "bracketright", "bracketleft",
                                          "braceright", "braceleft", "plus",         "minus"};
    for (const char *name : editing)
        if (strcmp(key, name) == 0)
            return true;
    return false;
}

// The keys both kinds of view read the same way: the size brackets, plus
// and minus, Delete and BackSpace. The flat views redraw after scaling.
int shared_special_key(const char *key, bool redraw_after)
{
    static const struct {
        const char *name, *command;
    } scales[] = {
        {"bracketright", "zorv scale 1.1 1.1 1.1"},
        {"bracketleft", "zorv scale 0.9 0.9 0.9"},
        {"braceright", "zorv scale 2 2 2"},
        {"braceleft", "zorv scale 0.5 0.5 0.5"},
    };
    for (const auto &s : scales) {
        if (strcmp(key, s.name) == 0) {
            if (redraw_after)
                tcl_command("%s ; zorv redraw_all", s.command);
            else
                tcl_command("%s", s.command);
            return 1;
        }
    }
    if (strcmp(key, "plus") == 0) {
        selected_move_surfaces_forward((float)prefs.move_normal_distance);
        return 1;
    }
    if (strcmp(key, "minus") == 0) {
        selected_move_surfaces_forward((float)-prefs.move_normal_distance);
        return 1;
    }
    if (strcmp(key, "Delete") == 0 || strcmp(key, "BackSpace") == 0) {
        delete_all_selected();
        return 1;
    }
    return 0;
}

void zoom_flat(int view, float factor, bool in)
{
    if (prefs.independent_scaling) {
        in ? scale_win(view, factor) : scale_win2(view, factor);
        return;
    }
    for (int v : {0, 2, 1})
        in ? scale_win(v, factor) : scale_win2(v, factor);
}

// The alt-arrow keys move a flat view's background image by a pixel, or
// with shift scale it.
void nudge_background(int view, int dx, int dy, int zoom)
{
    const double factor = prefs.background_image_zoom_factor;
    if (zoom != 0 && !(factor > 0 && std::isfinite(factor))) {
        // A factor of 0 would shrink the image to nothing, and the way back
        // divide by it.
        display_message("the background image zoom factor %g is not a positive number", factor);
        return;
    }
    if (zoom > 0)
        background_image_scale[view] *= (float)prefs.background_image_zoom_factor;
    else if (zoom < 0)
        background_image_scale[view] /= (float)prefs.background_image_zoom_factor;
    else {
        background_image_xoffset[view] += dx;
        background_image_yoffset[view] += dy;
    }
    redraw(view);
}

}  // namespace

// ---- the flat views ----

int handle_special_key_press(int view, const char *key, int qualifiers)
{
    if (view < 0 || view > 2)
        return 0;
    const int shift = qualifier_shift(qualifiers), control = qualifier_control(qualifiers);
    const int alt = qualifier_alt(qualifiers);
    const float step = shift ? 50.0f : 20.0f, factor = shift ? 1.5f : 1.1f;
    bool up = strcmp(key, "Up") == 0, down_key = strcmp(key, "Down") == 0;
    bool left = strcmp(key, "Left") == 0, right = strcmp(key, "Right") == 0;
    if (up || down_key) {
        if (control)
            zoom_flat(view, factor, up);
        else if (alt)
            nudge_background(view, 0, up ? -1 : 1, shift ? (up ? 1 : -1) : 0);
        else
            move_view(view, 0, up ? step : -step);
        return 1;
    }
    if (left || right) {
        if (alt)
            nudge_background(view, left ? 1 : -1, 0, 0);
        else if (control)
            return 0;
        else
            move_view(view, left ? step : -step, 0);
        return 1;
    }
    return shared_special_key(key, true);
}

int handle_key_press(int view, const char *key, int qualifiers)
{
    if (!key || !key[0])
        return 0;
    // Escape ends a drag held in any view, which then commits nothing.
    const bool escape = strcmp(key, "\x1b") == 0 || strcmp(key, "Escape") == 0;
    const bool drag_3d = view3d_drag.buttons3d != 0 || view3d_drag.selecting3d;
    if (escape && (flat_press.down || drag_3d)) {
        if (flat_press.down)
            cancel_mouse_drag();
        if (drag_3d)
            cancel_mouse_drag_3d();
        return 1;
    }
    // A key that may edit, pressed while a button is held in a flat view,
    // ends that drag first, its box back where it was: the edit then records
    // the selection as it stands, and the release has nothing left to
    // commit.
    if (flat_drag_held() && key_may_edit(key, qualifiers))
        cancel_mouse_drag();
    if (view == 3)
        return handle_key_3d(key, qualifier_shift(qualifiers), qualifier_control(qualifiers),
                             qualifier_alt(qualifiers));
    if (strlen(key) >= 2)
        return handle_special_key_press(view, key, qualifiers);
    // Shift makes the characters it reaches ("?"); it turns letters off.
    if (qualifier_control(qualifiers) || (qualifier_shift(qualifiers) && is_letter(key)))
        return 0;
    switch (std::toupper((unsigned char)key[0])) {
    case 8:
    case 127: delete_all_selected(); break;
    case 27:
        clear_selection();
        redraw_all();
        break;
    case '?': list_objects(); break;
    case 'B': selected_surfaces_bevel(); break;
    case 'C': selected_combine_surfaces(); break;
    case 'D':
        toggle(&prefs.preview_subdivisions_orth, "subdivision preview on", "subdivision preview off");
        redraw_orth();
        break;
    case 'E': tool_mode(MODE_EXTRUDE, "drag selection in orth window to extrude"); break;
    case 'F': fit_selected(view); break;
    case 'G':
        toggle(&prefs.show_drawgrid, "grid ON", "grid OFF");
        redraw_orth();
        break;
    case 'H': hide_selected(); break;
    case 'I': selected_surfaces_indent(); break;
    case 'L':
        toggle(&prefs.orth_headlight, "headlight ON", "headlight OFF");
        redraw_orth();
        break;
    case 'M': tool_mode(MODE_MOVE, "move/resize"); break;
    case 'N':
        toggle(&prefs.show_normals_orth, "display of normals ON", "display of normals OFF");
        redraw_orth();
        break;
    case 'O': select_mode(SELECT_MODE_OBJECT); break;
    case 'R': tool_mode(MODE_ROTATE, "rotate"); break;
    case 'S': select_mode(SELECT_MODE_SURFACE); break;
    case 'T':
        toggle(&prefs.orth_textures, "textures ON", "textures OFF");
        redraw_orth();
        break;
    case 'V': select_mode(SELECT_MODE_VERTEX); break;
    case 'W':
        toggle(&prefs.filled_orth, "filled view", "wireframe view");
        redraw_orth();
        break;
    case 'X': zoom_out_win(view); break;
    case 'Z': zoom_in_win(view); break;
    default: return 0;
    }
    display_status();
    return 1;
}

// ---- the 3D view ----

int handle_special_key_3d(const char *key, int shift, int control, int alt)
{
    const float a = shift ? 5 * person.move : person.move;
    const float b = shift ? 3 * person.move_angle : person.move_angle;
    const float d = (float)prefs.key_rotate_degs_3d;
    const bool walk = person.walk != 0;
    if (strcmp(key, "Left") == 0) {
        if (!walk)
            person.rot.y -= d;
        else if (alt)
            viewer_move_left(a);
        else
            viewer_turn_left(b);
    } else if (strcmp(key, "Right") == 0) {
        if (!walk)
            person.rot.y += d;
        else if (alt)
            viewer_move_right(a);
        else
            viewer_turn_right(b);
    } else if (strcmp(key, "Up") == 0) {
        if (!walk)
            control ? zv_person_scale_mult(1.1f) : (void)(person.rot.x -= d);
        else if (alt)
            viewer_move_up(a);
        else if (control)
            viewer_turn_up(b);
        else
            viewer_move_forward(a);
    } else if (strcmp(key, "Down") == 0) {
        if (!walk)
            control ? zv_person_scale_div(1.1f) : (void)(person.rot.x += d);
        else if (alt)
            viewer_move_down(a);
        else if (control)
            viewer_turn_down(b);
        else
            viewer_move_back(a);
    } else {
        return shared_special_key(key, false);
    }
    redraw_3d();
    return 1;
}

int handle_key_3d(const char *key, int shift, int control, int alt)
{
    if (!key || !key[0])
        return 0;
    if (strlen(key) >= 2)
        return handle_special_key_3d(key, shift, control, alt);
    // Taken and left alone with control, or with shift on a letter.
    if (control || (shift && is_letter(key)))
        return 1;
    bool redraw_view = true;
    switch (std::toupper((unsigned char)key[0])) {
    case '1': person_set_spin(); break;
    case '2': person_set_walk(); break;
    case '?':
        list_objects();
        redraw_view = false;
        break;
    case 'B':
        selected_surfaces_bevel();
        redraw_view = false;
        break;
    case 'C':
        selected_combine_surfaces();
        redraw_view = false;
        break;
    case 'D':
        toggle(&prefs.preview_subdivisions_3d, "subdivision preview ON in 3D window",
               "subdivision preview OFF in 3D window");
        break;
    case 'E':
        tool_mode(MODE_EXTRUDE, "drag selection in an orth window to extrude");
        redraw_view = false;
        break;
    case 'F':
        set_3d_view_selection();
        redraw_view = false;
        break;
    case 'G': toggle(&prefs.grid3d_show, "grid ON", "grid OFF"); break;
    case 'I':
        selected_surfaces_indent();
        redraw_view = false;
        break;
    case 'L': toggle(&prefs.headlight, "headlight ON in 3D window", "headlight OFF in 3D window"); break;
    case 'M':
        tool_mode(MODE_MOVE, "move/resize");
        redraw_view = false;
        break;
    case 'N':
        toggle(&prefs.show_3d_normals, "display of normals ON in 3D window", "display of normals OFF in 3D window");
        break;
    case 'O':
        select_mode(SELECT_MODE_OBJECT);
        redraw_view = false;
        break;
    case 'P':
        person_print();
        redraw_view = false;
        break;
    case 'R':
        tool_mode(MODE_ROTATE, "rotate");
        redraw_view = false;
        break;
    case 'S':
        select_mode(SELECT_MODE_SURFACE);
        redraw_view = false;
        break;
    case 'T': toggle(&prefs.view3dtextures, "textures ON in 3D window", "textures OFF in 3D window"); break;
    case 'V':
        select_mode(SELECT_MODE_VERTEX);
        redraw_view = false;
        break;
    case 'W':
        prefs.view3dmode = prefs.view3dmode == 1 ? 0 : 1;
        ui_update_linked_var(&prefs.view3dmode);
        display_message("%s", prefs.view3dmode == 0 ? "filled view" : "wireframe view");
        break;
    default: return 0;
    }
    if (redraw_view)
        redraw_3d();
    return 1;
}

// ---- the command ----

void cmd_keypress(int view, char *key, int qualifiers)
{
    if (view < -1 || view > 3) {
        display_message("keypress: there is no view %d (views are -1 to 3)", view);
        command_result_set("0");
        return;
    }
    int used = handle_key_press(view, key, qualifiers);
    command_result_set(used ? "1" : "0");
}
