// Duplicate, with its offset taken from the view under the pointer, and the
// copy of the 3D view's picture.
#include "shell/edit_commands.h"

#include <cstdio>

#include "core/hooks.h"
#include "ops/clipboard.h"
#include "view/ui/window.h"

void selected_duplicate()
{
    int view = current_window;
    if (view != VIEW_FRONT && view != VIEW_SIDE)
        view = VIEW_PLAN;
    const float scale = winview[view] ? winview[view]->scale : 0.0f;
    const point3_t offset = duplicate_offset(view, scale);
    duplicate_selection(&offset);
}

// The X clipboard of Tk holds text only, so there is no image to put there;
// the user is told so on the status line as well as on the terminal.
void copy_3d_win_to_clipboard()
{
    printf("copy_3d_win_to_clipboard = only works under windows\n");
    fflush(stdout);
    display_message("Copying the 3D view to the clipboard is not available here");
}
