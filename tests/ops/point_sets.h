// Point sets for the hull and Delaunay tests: selecting bare vertices,
// seeded random points in a cube, on a sphere and in a square, and qhull's
// programs run on the same points.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/object.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/vertex.h"
#include "support/run_program.h"

// Vertex mode with every vertex of the objects selected.
inline void select_all_vertices(std::initializer_list<object_t *> objects)
{
    selectmode = SELECT_MODE_VERTEX;
    clear_selection();
    for (object_t *obj : objects)
        zv_selection_select_vertexlist(obj->vertices);
    find_bounding_box();
}

inline std::vector<point3_t> random_in_cube(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<point3_t> out;
    for (int i = 0; i < n; i++) {
        const float x = u(gen), y = u(gen), z = u(gen);
        out.push_back(point3_t{x, y, z});
    }
    return out;
}

inline std::vector<point3_t> random_on_sphere(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<point3_t> out;
    while ((int)out.size() < n) {
        const double x = g(gen), y = g(gen), z = g(gen), r = std::sqrt(x * x + y * y + z * z);
        if (r > 1e-6)
            out.push_back(point3_t{(float)(x / r), (float)(y / r), (float)(z / r)});
    }
    return out;
}

// Points of the square [0, side]^2 in the plane z = 0.
inline std::vector<point3_t> random_in_square(int n, float side, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(0.0f, side);
    std::vector<point3_t> out;
    for (int i = 0; i < n; i++) {
        const float x = u(gen), y = u(gen);
        out.push_back(point3_t{x, y, 0.0f});
    }
    return out;
}

// ---- qhull ----

// Runs a qhull program on its input text and answers what it printed.
inline std::string run_qhull(const char *program, const std::string &options, const std::string &input)
{
    char name[] = "/tmp/zorv-qhull-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return "";
    FILE *f = fdopen(fd, "w");
    fputs(input.c_str(), f);
    fclose(f);
    program_result r = run_program(std::string(program) + " " + options + " < '" + name + "'");
    unlink(name);
    EXPECT_EQ(r.status, 0) << program << " " << options;
    return r.output;
}

// Input for qhull: the dimension, the count, then one point per line.
template <size_t D>
std::string qhull_input(const std::vector<std::array<double, D>> &points)
{
    std::ostringstream in;
    in.precision(17);
    in << D << "\n" << points.size() << "\n";
    for (const auto &p : points) {
        for (size_t k = 0; k < D; k++)
            in << (k ? " " : "") << p[k];
        in << "\n";
    }
    return in.str();
}

// The index triples of qhull's "i" output (first line their count).
inline std::vector<std::array<int, 3>> qhull_index_triples(const std::string &output)
{
    std::istringstream in(output);
    int n = 0;
    in >> n;
    std::vector<std::array<int, 3>> out;
    for (int i = 0; i < n; i++) {
        std::array<int, 3> t{};
        in >> t[0] >> t[1] >> t[2];
        out.push_back(t);
    }
    return out;
}
