// Opening and saving a big native model as a whole process does it, for
// bench/load_save.py, which runs it side by side with a reference reader:
//   load_save_bench write TRIANGLES file.zv file.obj   a wavy grid in both formats
//   load_save_bench load file.zv                        read it
//   load_save_bench save file.zv out.zv                 read it, then write it
//   load_save_bench reopen file.zv                      read it three times as
//       Open does (the next model read before the last one is freed) and
//       time the third read, which finds the memory the first one freed
//   load_save_bench                                     runs bench/load_save.py with itself
// Each prints one line of key=value figures: the time of the step alone, the
// peak resident memory of the process and what stays resident after the
// read, per triangle.
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_models.h"
#include "core/hierarchy.h"
#include "core/hooks_headless.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "formats/native/native.h"

namespace {

// The place and texture coordinates of grid point (i, j) of w x h cells.
// The steps are not round decimals at any size, so every size writes
// numbers of about the same length: with 100 / 1000 the 10^6 grid wrote
// "12.3" where others wrote "12.3457", and its file was a fifth shorter per
// triangle than the others'.
point3_t grid_point(int i, int j, int w, int h)
{
    float x = 97.3f * i / w, y = 48.7f * j / h;
    return {x, y, std::sin(x * 0.7f) * std::cos(y * 0.3f)};
}
float grid_u(int i, int w) { return 0.973f * i / w; }
float grid_v(int j, int h) { return 0.987f * j / h; }

// w x h cells of two triangles, heights following a wave, in a world.
object_t *make_wavy_grid(long triangles, int *w_out, int *h_out)
{
    int h = (int)std::lround(std::sqrt((double)triangles / 4.0));
    if (h < 1)
        h = 1;
    int w = (int)std::lround((double)triangles / 2.0 / h);
    *w_out = w;
    *h_out = h;
    object_t *root = new_world();
    object_t *grid = new_object(OBJECT_POLY);
    object_set_name(grid, "wave");
    object_add_child(root, grid);
    std::vector<vertex_t *> v;
    v.reserve((size_t)(w + 1) * (h + 1));
    listitem *vertex_tail = nullptr, *surface_tail = nullptr;
    for (int j = 0; j <= h; j++)
        for (int i = 0; i <= w; i++) {
            point3_t p = grid_point(i, j, w, h);
            v.push_back(object_add_new_vertex_tail(grid, &p, &vertex_tail));
        }
    // Each corner has the texture coordinates of its place on the grid.
    auto corner = [&](surface_t *s, int i, int j) {
        surface_add_vertex(s, v[(size_t)j * (w + 1) + i], grid_u(i, w), grid_v(j, h));
    };
    const int tri[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            for (auto &t : tri) {
                surface_t *s = new_surface();
                for (auto &c : t)
                    corner(s, i + c[0], j + c[1]);
                object_add_surface_tail(grid, s, &surface_tail);
            }
    return root;
}

// The same grid as a plain OBJ file: positions, texture coordinates and
// faces.
bool write_obj(const char *path, int w, int h)
{
    FILE *f = fopen(path, "w");
    if (!f)
        return false;
    for (int j = 0; j <= h; j++)
        for (int i = 0; i <= w; i++) {
            point3_t p = grid_point(i, j, w, h);
            fprintf(f, "v %g %g %g\n", p.x, p.y, p.z);
        }
    for (int j = 0; j <= h; j++)
        for (int i = 0; i <= w; i++)
            fprintf(f, "vt %g %g\n", grid_u(i, w), grid_v(j, h));
    auto at = [&](int i, int j) { return (long)j * (w + 1) + i + 1; };
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            fprintf(f, "f %ld/%ld %ld/%ld %ld/%ld\n", at(i, j), at(i, j), at(i + 1, j), at(i + 1, j),
                    at(i + 1, j + 1), at(i + 1, j + 1));
            fprintf(f, "f %ld/%ld %ld/%ld %ld/%ld\n", at(i, j), at(i, j), at(i + 1, j + 1), at(i + 1, j + 1),
                    at(i, j + 1), at(i, j + 1));
        }
    return fclose(f) == 0;
}

// A read as Open makes it: the reader, then the import's giving back of
// the pool pages that no record has used yet.
object_t *open_model(const char *path)
{
    object_t *root = readfile_zv2(path);
    memory_pools_release_tails();
    return root;
}

int usage()
{
    fprintf(stderr, "usage: load_save_bench write TRIANGLES file.zv file.obj | load file.zv | save file.zv out.zv"
                    " | reopen file.zv\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    // Alone (as make bench runs it), it hands over to the script that runs
    // it side by side with the reference.
    if (argc == 1) {
        char self[4096];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            self[n] = 0;
            execlp("python3", "python3", ZORV_BENCH_DIR "/load_save.py", "--tool", self, (char *)nullptr);
        }
        perror("load_save_bench: python3 " ZORV_BENCH_DIR "/load_save.py");
        return 2;
    }
    if (argc < 3)
        return usage();
    headless_set_echo(false);
    const std::string mode = argv[1];
    if (mode == "write" && argc == 5) {
        int w, h;
        object_t *root = make_wavy_grid(atol(argv[2]), &w, &h);
        bool ok = write_zv_object(argv[3], root) && write_obj(argv[4], w, h);
        printf("triangles=%ld\n", 2L * w * h);
        return ok ? 0 : 1;
    }
    if (mode == "reopen" && argc == 3) {
        object_t *last = open_model(argv[2]);
        object_t *next = last ? open_model(argv[2]) : nullptr;
        if (!next)
            return 1;
        object_free(last);
        double t0 = now_seconds();
        object_t *third = open_model(argv[2]);
        double t_reopen = now_seconds() - t0;
        if (!third)
            return 1;
        printf("reopen_s=%.4f triangles=%ld\n", t_reopen, (long)tree_surfaces(third));
        fflush(stdout);
        _exit(0);
    }
    if ((mode == "load" && argc == 3) || (mode == "save" && argc == 4)) {
        const double rss_before = proc_status_kb("VmRSS");
        double t0 = now_seconds();
        object_t *root = open_model(argv[2]);
        double t_load = now_seconds() - t0;
        if (!root)
            return 1;
        const double peak_load = proc_status_kb("VmHWM");
        const double rss_after = proc_status_kb("VmRSS");
        const long tris = (long)tree_surfaces(root);
        char line[512];
        int n = snprintf(line, sizeof line, "load_s=%.4f peak_mib=%.1f resident_b_per_tri=%.1f triangles=%ld",
                         t_load, peak_load / 1024, (rss_after - rss_before) * 1024 / (double)tris, tris);
        if (mode == "save") {
            t0 = now_seconds();
            int ok = write_zv_object(argv[3], root);
            double t_save = now_seconds() - t0;
            if (!ok)
                return 1;
            snprintf(line + n, sizeof line - (size_t)n, " save_s=%.4f save_peak_mib=%.1f", t_save,
                     proc_status_kb("VmHWM") / 1024);
        }
        // The writer's own line goes first; this one is the last.
        printf("%s\n", line);
        fflush(stdout);
        _exit(0);  // the model is not freed: a process ends without it
    }
    return usage();
}
