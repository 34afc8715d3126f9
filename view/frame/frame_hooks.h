// What the frames draw for the interaction above them: the files that hold
// it set these as they load. Unset, a frame draws none of it.
#pragma once

struct frame_hooks_t {
    // Over a flat view's model: what the tool of the mode shows that is not
    // in the model yet.
    void (*tool_feedback)(int view);
    // Over every view's frame: the outlines the mouse tools keep on screen.
    void (*overlays)(int view);
    // In the 3D frame: the animator's bones.
    void (*bones)();
};

extern frame_hooks_t frame_hooks;
