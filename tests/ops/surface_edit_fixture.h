// A fixture for the surface edits: small flat models, selecting surfaces by
// position, and the undo round trip every edit must survive (undo gives the
// model before, redo the model after, and a second undo the first undo's).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops_fixture.h"
#include "world_dump.h"

class SurfaceEditTest : public OpsTest {
protected:
    void SetUp() override
    {
        OpsTest::SetUp();
        saved_levels = prefs.undo_levels2;
        prefs.undo_levels2 = 500;
        headless_set_echo(false);
    }
    void TearDown() override
    {
        headless_set_echo(true);
        prefs.undo_levels2 = saved_levels;
        OpsTest::TearDown();
    }

    // The unit square at height z facing +z.
    object_t *unit_square(float z = 0)
    {
        return make_polys(world, "square", {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}}, {{0, 1, 2, 3}});
    }
    // Two unit quads side by side sharing the edge 1-4, facing +z.
    object_t *two_quads()
    {
        return make_polys(world, "two", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                          {{0, 1, 4, 3}, {1, 2, 5, 4}});
    }

    static surface_t *surface_at(object_t *obj, int i) { return object_get_surface_at(obj, i); }
    static vertex_t *vertex_at(object_t *obj, int i) { return object_get_vertex_at(obj, i); }

    // Surface mode with exactly these surfaces selected.
    void select_only(std::initializer_list<surface_t *> surfaces)
    {
        select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces(surfaces); });
    }
    // Vertex mode with exactly these vertices selected.
    void select_only_vertices(std::initializer_list<vertex_t *> vertices)
    {
        select_in_mode(SELECT_MODE_VERTEX, [&] {
            for (vertex_t *v : vertices)
                select_vertex(v);
        });
    }

    // Runs the command, which must record one step named `name`, then
    // undoes, redoes and undoes it again, comparing the model field by field,
    // corner normals included (the model starts with its normals in place, as
    // a loaded or made one has them).
    void expect_round_trip(const std::string &name, const std::function<void()> &command)
    {
        object_calc_normals_only(world);
        const std::string before = describe_world();
        const int records = undo_count;
        command();
        ASSERT_EQ(undo_count, records + 1) << "no step recorded";
        EXPECT_EQ(undo_label(), name);
        EXPECT_TREE_VALID(world);
        const std::string applied = describe_world();
        UNDO();
        const std::string undone = describe_world();
        EXPECT_EQ(lines_sorted(undone), lines_sorted(before));
        EXPECT_TREE_VALID(world);
        REDO();
        EXPECT_EQ(lines_sorted(describe_world()), lines_sorted(applied));
        EXPECT_TREE_VALID(world);
        UNDO();
        EXPECT_EQ(describe_world(), undone);
        REDO();
    }

    // Refused: the model is as it was, nothing recorded.
    void expect_refused(const std::function<void()> &command)
    {
        const std::string before = describe_world();
        const int records = undo_count;
        command();
        EXPECT_EQ(undo_count, records);
        EXPECT_EQ(describe_world(), before);
    }

    // Surfaces of an object with this many corners.
    static int count_with_corners(object_t *obj, int corners)
    {
        int n = 0;
        for (surface_t *s : list_items<surface_t>(obj->surfaces))
            n += s->numvert == corners;
        return n;
    }

    // The signed volume of a closed object (divergence theorem over fans).
    static double signed_volume(object_t *obj)
    {
        double sum = 0;
        for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
            std::vector<vertex_t *> c = corner_vertices(s);
            for (size_t i = 1; i + 1 < c.size(); i++) {
                const vertex_t *a = c[0], *b = c[i], *d = c[i + 1];
                sum += (double)a->x * ((double)b->y * d->z - (double)b->z * d->y) -
                       (double)a->y * ((double)b->x * d->z - (double)b->z * d->x) +
                       (double)a->z * ((double)b->x * d->y - (double)b->y * d->x);
            }
        }
        return sum / 6;
    }

    int saved_levels = 500;
};
