// What the benchmarks share: generated grids of quads and of triangles,
// scratch file names, and a way to keep the writers' lines off the table.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/hierarchy.h"
#include "core/object.h"
#include "core/surface.h"

// n x n unit quads in the plane z = 0, wound to face +z, over (n + 1)^2
// shared vertices numbered row by row; normals are not computed.
inline object_t *make_grid(int n)
{
    object_t *obj = new_object(OBJECT_POLY);
    std::vector<vertex_t *> v;
    listitem *vertex_tail = nullptr, *surface_tail = nullptr;
    for (int y = 0; y <= n; y++)
        for (int x = 0; x <= n; x++) {
            point3_t p = {(float)x, (float)y, 0.0f};
            v.push_back(object_add_new_vertex_tail(obj, &p, &vertex_tail));
        }
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            const int a = y * (n + 1) + x;
            surface_t *s = new_surface();
            surface_add_quad_refs(s, v[a], v[a + 1], v[a + n + 2], v[a + n + 1]);
            object_add_surface_tail(obj, s, &surface_tail);
        }
    return obj;
}

// A root holding one object of n x n quads, each split into two triangles:
// (n + 1)^2 vertices and 2 n^2 triangles, with texture coordinates.
inline object_t *make_triangle_grid(int n)
{
    object_t *root = new_world();
    object_t *grid = new_object(OBJECT_POLY);
    object_set_name(grid, "grid");
    object_add_child(root, grid);
    std::vector<vertex_t *> v;
    listitem *vertex_tail = nullptr, *surface_tail = nullptr;
    for (int j = 0; j <= n; j++) {
        for (int i = 0; i <= n; i++) {
            point3_t p = {i * 0.01f, j * 0.01f, ((i * 7 + j * 13) % 17) * 0.001f};
            v.push_back(object_add_new_vertex_tail(grid, &p, &vertex_tail));
        }
    }
    auto at = [&](int i, int j) { return v[(size_t)(j * (n + 1) + i)]; };
    const float step = 1.0f / (float)n;
    for (int j = 0; j < n; j++) {
        for (int i = 0; i < n; i++) {
            const int tri[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
            for (auto &t : tri) {
                surface_t *s = new_surface();
                for (auto &c : t)
                    surface_add_vertex(s, at(i + c[0], j + c[1]), (i + c[0]) * step, (j + c[1]) * step);
                object_add_surface_tail(grid, s, &surface_tail);
            }
        }
    }
    return root;
}

// The writer reports each file on standard output, where the benchmark
// writes its table.
class quiet_stdout {
public:
    quiet_stdout()
    {
        fflush(stdout);
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~quiet_stdout()
    {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};

// The surfaces of a tree.
inline long long tree_surfaces(const object_t *obj)
{
    long long n = obj->numsurf;
    for (listitem *k = obj->kids; k; k = k->next)
        n += tree_surfaces(static_cast<object_t *>(k->data));
    return n;
}

// A scratch file name for one benchmark size.
inline std::string bench_file(const char *kind, int n, const char *suffix)
{
    const char *dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/zorv-" + kind + "-bench-" + std::to_string(getpid()) + "-" +
           std::to_string(n) + suffix;
}

inline long long file_size(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : 0;
}


// The grid of n written once to a scratch file by `write(path, root)`; the
// path of the file.
template <typename W>
std::string write_grid_file(const char *kind, int n, const char *suffix, W write)
{
    std::string path = bench_file(kind, n, suffix);
    object_t *root = make_triangle_grid(n);
    {
        quiet_stdout quiet;
        write(path, root);
    }
    object_delete(root);
    return path;
}

// A field of /proc/self/status (VmRSS, VmHWM, ...) in kB; 0 when missing.
// Seconds on a steady clock, for timing a step of a whole process.
inline double now_seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The kB of field `field` of a /proc file of this process (status or
// smaps_rollup).
inline double proc_field_kb(const char *path, const char *field)
{
    FILE *f = fopen(path, "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    const size_t n = strlen(field);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, field, n) == 0 && line[n] == ':')
            kb = atof(line + n + 1);
    fclose(f);
    return kb;
}

inline double proc_status_kb(const char *field) { return proc_field_kb("/proc/self/status", field); }
