// Saving the settings from the user interface: the views' places are taken
// from the windows first, then the preferences file is written.
#include "shell/prefs.h"

#include "core/prefs.h"
#include "tk/tcl_interp.h"
#include "view/ui/window.h"

// The views' places, so that the scripts lay them out the same way next
// time. Without views (no user interface) the saved layout is kept.
static void store_window_geometry()
{
    struct geometry_prefs {
        int view;
        int *x, *y, *width, *height;
    };
    const geometry_prefs rows[] = {
        {VIEW_PLAN, &prefs.planwin_x, &prefs.planwin_y, &prefs.planwin_width, &prefs.planwin_height},
        {VIEW_SIDE, &prefs.sidewin_x, &prefs.sidewin_y, &prefs.sidewin_width, &prefs.sidewin_height},
        {VIEW_FRONT, &prefs.frontwin_x, &prefs.frontwin_y, &prefs.frontwin_width, &prefs.frontwin_height},
        {VIEW_3D, &prefs._3dwin_x, &prefs._3dwin_y, &prefs._3dwin_width, &prefs._3dwin_height},
        {VIEW_MAIN, &prefs.cpwin_x, &prefs.cpwin_y, &prefs.cpwin_width, &prefs.cpwin_height},
    };
    bool stored = false;
    for (const geometry_prefs &r : rows) {
        bool exists = r.view == VIEW_MAIN ? tkmainwindow != nullptr : winview[r.view] != nullptr;
        if (!exists)
            continue;
        stored = true;
        window_geom_t geom;
        win_get_geom(r.view, &geom);
        *r.x = geom.x;
        *r.y = geom.y;
        *r.width = geom.width;
        *r.height = geom.height;
    }
    if (stored)
        prefs_changed(nullptr);
}

int save_prefs()
{
    store_window_geometry();
    const char *path = prefs_get_prefs_filename();
    return path ? save_prefs_file(path) : 0;
}
