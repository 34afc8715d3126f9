// The boxes of runs of surfaces and vertices that the picking pass passes
// over where the pick cannot reach them.
#include "view/frame/pick_runs.h"

#include <cmath>
#include <unordered_map>

#include "core/bounds.h"
#include "core/changes.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "view/gl/pick_cpu.h"
#include "view/frame/renderer.h"

int pick_runs_enabled = 1;
unsigned long pick_runs_passed_over = 0;

namespace {

// The runs kept for one object, with the serial and the surface and vertex counts they were made
// for; a difference in any of these remakes them.
struct kept_runs {
    bool made = false;
    int serial = 0;
    int surfaces = 0, vertices = 0;
    pick_runs runs;
};

// Keyed by the object's address; the whole map is dropped when the model's geometry generation
// moves on, so an entry lasts only within one generation.
std::unordered_map<const object_t *, kept_runs> kept;
unsigned kept_generation = 0;

struct box_maker {
    pick_box box;
    void start()
    {
        bound_init(&box.max, &box.min);
        box.bounded = true;
    }
    void add(const vertex_t *v)
    {
        const point3_t *p = reinterpret_cast<const point3_t *>(v);
        bound_add_point(p, &box.max, &box.min);
        // Once any corner of a run is not finite, the box stays unbounded and that run is never
        // passed over.
        box.bounded = box.bounded && std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z);
    }
};

// The boxes of a list's runs, the places of each item taken by `add`; none
// for a list of a single run.
template <typename Add>
std::vector<pick_box> run_boxes(const listitem *list, Add add)
{
    std::vector<pick_box> boxes;
    box_maker m;
    size_t index = 0;
    for (const listitem *l = list; l; l = l->next, index++) {
        // A run starts at every multiple of PICK_RUN, and the box of the run before it is stored
        // then; for 600 items that stores boxes at 256 and 512 and the last after the loop, three
        // in all.
        if (index % PICK_RUN == 0) {
            if (index > 0)
                boxes.push_back(m.box);
            m.start();
        }
        add(m, l->data);
    }
    // With 256 items or fewer there is a single run, and no boxes; 257 items give two boxes.
    if (index <= PICK_RUN)
        return {};
    boxes.push_back(m.box);
    return boxes;
}

void make(const object_t *obj, pick_runs *out)
{
    out->surfaces = run_boxes(obj->surfaces, [](box_maker &m, const void *data) {
        for (const listitem *c = static_cast<const surface_t *>(data)->corners; c; c = c->next)
            m.add(static_cast<const svertex_t *>(c->data)->vertex);
    });
    out->vertices =
        run_boxes(obj->vertices, [](box_maker &m, const void *data) { m.add(static_cast<const vertex_t *>(data)); });
}

}  // namespace

const pick_runs &pick_runs_of(const object_t *obj)
{
    if (kept_generation != model_geometry_generation) {
        kept.clear();
        kept_generation = model_geometry_generation;
    }
    kept_runs &k = kept[obj];
    // A serial or count that changed without a generation change still remakes this object's
    // boxes.
    if (!k.made || k.serial != obj->serial || k.surfaces != obj->numsurf || k.vertices != obj->numvert) {
        k.made = true;
        k.serial = obj->serial;
        k.surfaces = obj->numsurf;
        k.vertices = obj->numvert;
        // Cleared first so that make fills fresh vectors.
        k.runs = pick_runs();
        make(obj, &k.runs);
    }
    return k.runs;
}

bool pick_runs_usable() { return pick_runs_enabled && gl_capture_on && !manipulation; }

bool pick_run_outside(const std::vector<pick_box> &boxes, size_t index)
{
    // The item's run, e.g. index 512 is run 2; an object with no boxes gives false here.
    const size_t run = index / PICK_RUN;
    if (run >= boxes.size() || !boxes[run].bounded)
        return false;
    const pick_box &b = boxes[run];
    if (!capture_box_outside(b.min, b.max))
        return false;
    // Counted only when the run really is passed over.
    pick_runs_passed_over++;
    return true;
}
