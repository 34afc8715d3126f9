// The still picture of each view. Through a live drag: what the drag leaves
// in place, drawn and read back at its first step; every later step puts it
// back and draws only what moves over it. At rest, on a big model: the
// whole frame but the highlights of what is selected; the next frame puts it
// back when only the selection within objects has changed (a click in
// surface or vertex mode), and draws the highlights over it. What it is kept
// on: see the contract in view/frame/draw_cache.h.
#pragma once

// Which part of the model a frame draws. During a drag that moves some
// vertices of an object, the object's chunks of surfaces without such a
// vertex stay in place and go with the rest into the still picture.
enum drag_layer {
    LAYER_ALL,     // everything: any frame but a drag's
    LAYER_STILL,   // what the drag leaves in place
    LAYER_MOVING,  // what it moves
};
extern drag_layer current_drag_layer;
// Above 0 while the tree's drawing is inside an object the drag moves whole
// (by the manipulation matrix around its drawing).
extern int drag_inside_moved_object;

// 1 (the default): drags keep their still picture; 0 draws every step whole
// (for comparing the two).
extern int drag_images_enabled;

// The models of at least this many surfaces keep their picture at rest (the
// reading back costs a few milliseconds a frame).
extern long rest_pictures_from_surfaces;

// Whether this frame of the view (a step of a live drag that leaves some of
// the model in place, or any frame of a big model at rest; a flat view
// filled and drawn in the back buffer) is drawn as
// the still picture and what moves over it. What a drag moves: the chunks
// with a moved vertex of the objects whose own surfaces or vertices it
// moves, and the objects it moves whole (selected objects and groups, with
// their children). At rest nothing moves.
bool drag_image_usable(int view);
// Puts a kept still picture back (colours and depths) and answers true, or
// answers false where none is kept for this drag (or this rest), view,
// model and the view's matrices as they are set now. A view keeps two
// pictures: a click that selects where nothing was selected pushes the
// faces back, and one that clears the selection brings them forward. Called
// once a frame that may keep a picture, with the view's matrices set.
bool drag_image_restore(int view);
// After a restore that failed: whether this frame keeps its picture. A
// drag's first step does; a frame at rest does when one of the view's two
// frames before it drew the same model (only the selection within objects
// changed, as more clicks are likely to change it), not after a turn of the
// view, a change of mode or of the model: reading the picture back in the
// middle of the frame makes the rest of it wait for the model to be drawn.
bool drag_image_worth_keeping(int view);
// Reads the view's picture back as a still picture, under the key that
// drag_image_restore took earlier in the same frame, in the place of the
// one put back or kept longest ago.
void drag_image_keep(int view);
// A frame that keeps no picture forgets the view's pictures.
void drag_image_forget(int view);

// Counters for tests: pictures kept and put back, of drags and at rest.
extern unsigned long drag_images_kept, drag_images_restored, rest_pictures_kept, rest_pictures_restored;
