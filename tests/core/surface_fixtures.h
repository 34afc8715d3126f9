// Polygon models for the surface and geometry tests: an object under the
// world with its vertices by index, and faces given as index lists with
// distinct texture coordinates per corner.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/memory.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/types.h"
#include "core/vertex.h"
#include "core/world.h"
#include "support/model_fixtures.h"

struct poly_model {
    object_t *obj = nullptr;
    std::vector<vertex_t *> v;  // in the object's list order at build time

    // Appends the points as vertices of a new object that becomes a child of
    // `parent` (the world when null).
    void build(std::initializer_list<point3_t> points, object_t *parent = nullptr)
    {
        build(std::vector<point3_t>(points), parent);
    }
    void build(const std::vector<point3_t> &points, object_t *parent = nullptr)
    {
        obj = new_object(OBJECT_POLY);
        object_add_child(parent ? parent : world, obj);
        for (const point3_t &p : points)
            v.push_back(object_add_new_vertex(obj, &p));
    }
    // A surface over the vertices at these indices, appended to the object.
    surface_t *face(std::initializer_list<int> corners) { return face(std::vector<int>(corners)); }
    surface_t *face(const std::vector<int> &corners)
    {
        surface_t *s = new_surface();
        for (int i : corners)
            surface_add_vertex(s, v[i], 0.1f * i, 0.2f * i);
        object_add_surface(obj, s);
        return s;
    }
};

// A fresh world per test, released to the last block at its end.
using ModelTest = WorldTest;
