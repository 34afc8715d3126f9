// A fresh world with an empty history for the text commands' tests, running
// commands as the `zorv` word does, and measures of the text they leave.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "core/command_result.h"
#include "core/hooks_headless.h"
#include "core/object.h"
#include "core/world.h"
#include "ops/ops_fixture.h"
#include "shell/commands.h"

class TextTest : public OpsTest {
protected:
    void TearDown() override
    {
        command_result_clear();
        OpsTest::TearDown();
    }

    // Runs a command as the `zorv` word would, and answers what it printed.
    static std::string run(std::vector<std::string> words)
    {
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(&w[0]);
        return stdout_of([&] { do_command((int)argv.size(), argv.data()); });
    }

    // The objects the world holds.
    static std::vector<object_t *> world_objects() { return list_items<object_t>(world->kids); }

    static std::vector<object_t *> kids(object_t *obj) { return list_items<object_t>(obj->kids); }

    // The box of a tree's vertices: {min x, min y, min z, max x, max y, max z}.
    static std::vector<double> box_of(object_t *obj)
    {
        std::vector<double> b = {1e30, 1e30, 1e30, -1e30, -1e30, -1e30};
        add_to_box(obj, b);
        return b;
    }

    // Six times the signed volume a closed mesh encloses (positive when its
    // surfaces face outwards).
    static double signed_volume(object_t *obj)
    {
        double v = 0.0;
        for (surface_t *s : list_items<surface_t>(obj->surfaces)) {
            std::vector<vertex_t *> ring = corner_vertices(s);
            for (size_t i = 1; i + 1 < ring.size(); i++) {
                const vertex_t *a = ring[0], *b = ring[i], *c = ring[i + 1];
                v += a->x * ((double)b->y * c->z - (double)b->z * c->y) -
                     a->y * ((double)b->x * c->z - (double)b->z * c->x) +
                     a->z * ((double)b->x * c->y - (double)b->y * c->x);
            }
        }
        return v;
    }

    // Twice the signed area of a flat surface seen from +z.
    static double signed_area(surface_t *s)
    {
        std::vector<vertex_t *> ring = corner_vertices(s);
        double a = 0.0;
        for (size_t i = 0; i < ring.size(); i++) {
            const vertex_t *p = ring[i], *q = ring[(i + 1) % ring.size()];
            a += (double)p->x * q->y - (double)q->x * p->y;
        }
        return a;
    }

private:
    static void add_to_box(object_t *obj, std::vector<double> &b)
    {
        for (vertex_t *v : list_items<vertex_t>(obj->vertices)) {
            const double p[3] = {v->x, v->y, v->z};
            for (int k = 0; k < 3; k++) {
                b[k] = std::min(b[k], p[k]);
                b[k + 3] = std::max(b[k + 3], p[k]);
            }
        }
        for (object_t *k : list_items<object_t>(obj->kids))
            add_to_box(k, b);
    }
};
