// Boxes around runs of an object's surfaces and of its vertices, for the
// picking pass on the CPU: a run whose box lies wholly outside the volume a
// pick looks into can make no hit, and is passed over without sending any
// of its corners to the recorder. On a model of a million surfaces a click
// then looks at the few runs under the pointer instead of every surface.
#pragma once

#include <cstddef>
#include <vector>

#include "core/types.h"

// Surfaces and vertices go in runs of this many, in list order.
const size_t PICK_RUN = 256;

struct pick_box {
    point3_t max, min;
    bool bounded;  // false where a place is not a finite number: never passed over
};

// A box a run: of the places of the corners of each run of surfaces, and of
// each run of vertices, as they are stored. Made on first use after a
// change of the model's geometry; empty for an object of a single run.
struct pick_runs {
    std::vector<pick_box> surfaces, vertices;
};
const pick_runs &pick_runs_of(const object_t *obj);

// 1 (the default): picking passes on the CPU pass runs over; 0 sends every
// item (for comparing the two).
extern int pick_runs_enabled;
// Runs passed over so far (for tests).
extern unsigned long pick_runs_passed_over;

// Whether this pass may pass runs over: a picking pass on the CPU, with the
// vertices drawn at their stored places (no live drag).
bool pick_runs_usable();

// Whether the run of `boxes` that begins at item `index` (a multiple of
// PICK_RUN) lies outside what the pick looks into; false for an index past
// the boxes.
bool pick_run_outside(const std::vector<pick_box> &boxes, size_t index);
