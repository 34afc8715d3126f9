// The Edit commands that need the views: duplicating by an offset measured
// in the view under the pointer, and copying the 3D view's picture.
#pragma once

// Command duplicate: the copies move 20 pixels right and down in the view
// under the pointer (the plan view's scale when the pointer is in no flat
// view).
void selected_duplicate();
// Command copy_3d_win_to_clipboard.
void copy_3d_win_to_clipboard();
