// The change counters the views read to know whether they must look at the
// model again.
#include "core/changes.h"

#include "core/memory.h"

unsigned model_geometry_generation = 1;
unsigned model_selection_generation = 1;

namespace {
bool pending = false;  // a change was announced and may still be under way
}

void model_geometry_changed()
{
    model_geometry_generation++;
    model_selection_generation++;
}

void model_selection_changed() { model_selection_generation++; }

void model_geometry_changing()
{
    model_geometry_changed();
    pending = true;
}

void model_changes_settle()
{
    // An edit is done here: what it freed in the pools goes back to the
    // system, past a small reserve.
    memory_pools_settle();
    if (!pending)
        return;
    pending = false;
    model_geometry_changed();
}
