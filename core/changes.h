// Counters that tell the views, in constant time, whether the model's
// geometry or its selection may have changed since they last drew it. They
// only ever grow; whoever changes the model says so here.
#pragma once

// Bumped whenever the geometry of some object may have changed (positions,
// surfaces, corners, texture coordinates, normals, an object's texture);
// every such bump also bumps the selection counter.
extern unsigned model_geometry_generation;
// Bumped whenever what is selected may have changed.
extern unsigned model_selection_generation;

// The geometry (and so perhaps the selection) may have changed.
void model_geometry_changed();
// Only the selection may have changed.
void model_selection_changed();

// A change that is about to be made, for instance by the caller of a
// record-before helper: the counter is bumped now and once more at the next
// settling point, so that a frame drawn in between (a progress bar runs the
// event loop) does not keep what it saw.
void model_geometry_changing();
// The settling points: the end of a command, of a mouse or key event, and
// every redraw request from the model's layers. The record pools give back
// there what an edit freed (memory_pools_settle).
void model_changes_settle();
