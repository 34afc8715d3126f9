// Bone animation as the views show it.
#pragma once

// Draws the animator's bones in the 3D view.
void render_bones();
