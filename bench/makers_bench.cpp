// The round makers on many segments: a disk and a cylinder, whose centre and
// cap vertices are shared by every segment, so their cost per segment shows
// whether anything around a many-sided vertex grows with its degree. Each is
// made at the default crease angle and, as a yardstick for what the memory
// alone costs at each size, with flat corner normals (crease 0), which never
// look at the neighbours. Freeing the object is not timed.
#include <benchmark/benchmark.h>

#include "core/object.h"
#include "core/prefs.h"
#include "ops/primitives.h"

namespace {

// Sets a preference for the length of one benchmark.
struct kept_pref {
    int *slot;
    int was;
    kept_pref(int *slot, int value) : slot(slot), was(*slot) { *slot = value; }
    ~kept_pref() { *slot = was; }
};

template <class Maker>
void time_maker(benchmark::State &state, int *segments_pref, Maker make)
{
    const int segments = (int)state.range(0);
    kept_pref segments_kept(segments_pref, segments);
    const double crease_was = prefs.default_crease_angle;
    prefs.default_crease_angle = (double)state.range(1);
    for (auto _ : state) {
        object_t *obj = make();
        state.PauseTiming();
        object_free(obj);
        state.ResumeTiming();
    }
    prefs.default_crease_angle = crease_was;
    state.SetItemsProcessed(state.iterations() * segments);
}

void BM_Disk(benchmark::State &state)
{
    time_maker(state, &prefs.disk_segments, [] { return create_regular_disk(0); });
}

void BM_Cylinder(benchmark::State &state)
{
    time_maker(state, &prefs.cylinder_segments, [] { return new_cylinder(0); });
}

}  // namespace

BENCHMARK(BM_Disk)->ArgsProduct({{8000, 64000}, {45, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cylinder)->ArgsProduct({{8000, 64000}, {45, 0}})->Unit(benchmark::kMillisecond);
