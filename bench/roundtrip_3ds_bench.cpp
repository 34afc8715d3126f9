// A 3DS file opened and exported again, twenty times in a row: each trip
// opens the same file (the model is replaced) and writes the model to a
// second one. The palette only grows: each open appends every material of
// the file, and each export writes every palette entry, so the writing grows
// by the file's materials from trip to trip while the reading should cost
// the same. The table gives each trip's time, its ratio to the first and the
// palette's length. (Opening the file the last trip wrote instead would
// double the palette at every trip.)
//   roundtrip_3ds_bench [TRIPS] [MATERIALS]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_models.h"
#include "core/hooks_headless.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/world.h"
#include "formats/3ds/format_3ds.h"
#include "shell/query_commands.h"
#include "shell/registry.h"

int main(int argc, char **argv)
{
    const int trips = argc > 1 ? atoi(argv[1]) : 20;
    const int materials = argc > 2 ? atoi(argv[2]) : 500;
    headless_set_echo(false);
    zv_register_internal_file_importers();
    if (!world)
        world = new_world();
    // A grid of 200 x 200 quads, its surfaces in `materials` colours.
    object_t *grid = make_grid(200);
    int i = 0;
    for (listitem *p = grid->surfaces; p; p = p->next, i++)
        surface_set_col(static_cast<surface_t *>(p->data), rgb_to_index(0x102030 + 7 * (i % materials)));
    object_add_child(world, grid);
    std::string a = bench_file("roundtrip", 0, ".3ds"), b = bench_file("roundtrip", 1, ".3ds");
    {
        quiet_stdout quiet;
        write_3ds(&a[0], world);
    }
    printf("trip   seconds  x first  palette\n");
    double first = 0;
    for (int t = 1; t <= trips; t++) {
        double t0 = now_seconds();
        {
            quiet_stdout quiet;
            cmd_open_zv(&a[0]);
            write_3ds(&b[0], world);
        }
        double dt = now_seconds() - t0;
        if (t == 1)
            first = dt;
        printf("%4d  %8.4f  %7.2f  %7d\n", t, dt, dt / first, num_palette);
        fflush(stdout);
        headless_clear();
    }
    unlink(a.c_str());
    unlink(b.c_str());
    return 0;
}
