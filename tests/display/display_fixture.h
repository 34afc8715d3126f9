// Frames of real views over a fresh world: the views opened once per test
// program, settings that keep pixels predictable (no grids, labels, vertex
// marks or edges unless a test asks), flat-coloured materials, and helpers
// to build polygons, draw a view and probe its pixels.
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/changes.h"
#include "core/geometry.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/material.h"
#include "display_views.h"
#include "ops/ops_fixture.h"
#include "support/program_state.h"
#include "view/frame/coords.h"
#include "view/gl/materials_gl.h"
#include "view/frame/renderer.h"
#include "view/frame/pick.h"
#include "view/ui/viewer3d.h"
#include "view/ui/window.h"

constexpr int VIEW_W = 200, VIEW_H = 160;

// Palette entries lit only by their diffuse colour, so a face turned to the
// light shows exactly that colour.
struct test_materials {
    int red = 0, green = 0, blue = 0, yellow = 0;
};

class DisplayTest : public OpsTest {
  protected:
    static void SetUpTestSuite()
    {
        static bool opened = false;
        if (opened)
            return;
        opened = true;
        ready = open_test_views(VIEW_W, VIEW_H, &why);
        if (!ready)
            return;
        create_palette();
        mats.red = flat_material(1, 0, 0);
        mats.green = flat_material(0, 1, 0);
        mats.blue = flat_material(0, 0, 1);
        mats.yellow = flat_material(1, 1, 0);
        // The views and these materials serve every test of the program.
        keep_program_state_as_start();
    }

    void SetUp() override
    {
        if (!ready)
            GTEST_SKIP() << why;
        OpsTest::SetUp();
        prefs.show_drawgrid = 0;
        prefs.grid3d_show = 0;
        prefs.show_window_labels = 0;
        prefs.show_vertices = 0;
        prefs.show_surfaces = 0;
        for (int view = 0; view < 4; view++) {
            winview[view]->scale = 100;
            for (int k = 0; k < 3; k++)
                winview[view]->pan[k] = 0;
        }
        person_reset();
        person.walk = 0;
        cursor = point3_t{1000, 1000, 1000};  // off every view
        palette_at_start = num_palette;
    }

    void TearDown() override
    {
        if (!ready)
            return;
        // The select buffer is kept between picks; the world's accounts
        // expect it back.
        if (selectbuf)
            myfree(selectbuf);
        selectbuf = nullptr;
        selectbufsize = 64;
        // Materials a test made for itself go before the world's accounts.
        cut_palette_back(palette_at_start);
        OpsTest::TearDown();
    }

    // Frames with something of most of what the views draw: the grid,
    // window labels, edges and vertex marks shown, the cursor and the 3D
    // view's turn where they show, the flat views at `scale` pixels a unit.
    static void show_view_furniture(float scale)
    {
        prefs.show_drawgrid = 1;
        prefs.show_vertices = 1;
        prefs.show_surfaces = 1;
        prefs.show_window_labels = 1;
        cursor = point3_t{0.2f, 0.1f, 0};
        person.rot = point3_t{25, 30, 0};
        for (int view = 0; view < 3; view++)
            winview[view]->scale = scale;
    }

    static int flat_material(float r, float g, float b)
    {
        material_t *m = new_material();
        const float diffuse[4] = {r, g, b, 1}, none[4] = {0, 0, 0, 1};
        for (int i = 0; i < 4; i++) {
            m->rgb[i] = diffuse[i];
            m->amb[i] = none[i];
            m->spec[i] = none[i];
            m->emis[i] = none[i];
        }
        m->shi = 0;
        m->trans = 0;
        return zv_palette_append_material(m);
    }

    // A new object under the world with one surface over the points.
    static object_t *add_surface_object(const std::vector<point3_t> &points, int material, int type = SURFACE_POLYGON,
                                        int flags = 0)
    {
        object_t *obj = new_object(OBJECT_POLY);
        add_surface(obj, points, material, type, flags);
        object_add_child(world, obj);
        return obj;
    }

    static surface_t *add_surface(object_t *obj, const std::vector<point3_t> &points, int material,
                                  int type = SURFACE_POLYGON, int flags = 0)
    {
        surface_t *s = new_surface();
        for (const point3_t &p : points)
            surface_add_vertex(s, object_add_new_vertex_reuse(obj, &p), 0, 0);
        surface_set_type(s, type);
        s->flags |= flags;
        s->material = (uint16_t)material;
        surface_calc_normal(s);
        object_add_surface(obj, s);
        return s;
    }

    // The unit cube centred on the origin, in one material.
    static object_t *add_box(int material)
    {
        object_t *cube = make_unit_cube(world);
        for (listitem *l = cube->vertices; l; l = l->next) {
            vertex_t *v = static_cast<vertex_t *>(l->data);
            v->x -= 0.5f, v->y -= 0.5f, v->z -= 0.5f;
        }
        object_set_col_index(cube, material);
        object_calc_normals_force(cube);
        return cube;
    }

    // Draws the view at once and reads what its window shows.
    // The view as it shows what the test has just changed (the program's own
    // changes say so through their commands, records and redraw requests).
    static view_pixels draw(int view)
    {
        model_geometry_changed();
        redraw_view(view);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << "after a frame of view " << view;
        return read_view(view);
    }

    // The window pixel of a model point in a flat view.
    static void pixel_of(const point3_t &p, int view, int *x, int *y) { point2xy(&p, x, y, view); }

    // A colour as a face of a material lit only by its diffuse colour shows
    // it at this share of the light (the cosine of the light's angle to it).
    static rgb scaled(int colour, float share)
    {
        rgb c = rgb_of(colour);
        auto part = [share](unsigned char v) { return (unsigned char)std::lround(std::min(255.0f, v * share)); };
        return rgb{part(c.r), part(c.g), part(c.b)};
    }

    static rgb background() { return rgb_of(prefs.col_background); }
    // Within a few steps per channel: lighting in perspective is not exact.
    static bool close_to(const rgb &a, const rgb &b, int steps = 4)
    {
        return std::abs(a.r - b.r) <= steps && std::abs(a.g - b.g) <= steps && std::abs(a.b - b.b) <= steps;
    }
    // Some pixel of the picture has the colour.
    static bool shows(const view_pixels &pic, const rgb &colour)
    {
        for (const rgb &p : pic.pixels)
            if (p == colour)
                return true;
        return false;
    }
    static rgb background_3d() { return rgb_of(prefs.col_3dbackground); }

    // Any pixel of the square of this half-size around (x, y) has the colour.
    static bool colour_near(const view_pixels &pic, int x, int y, int half, const rgb &colour, int steps = 0)
    {
        for (int dy = -half; dy <= half; dy++)
            for (int dx = -half; dx <= half; dx++) {
                int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < pic.width && py < pic.height && close_to(pic.at(px, py), colour, steps))
                    return true;
            }
        return false;
    }

    int palette_at_start = 0;
    static inline bool ready = false;
    static inline std::string why;
    static inline test_materials mats;
};

#define EXPECT_PIXEL(pic, x, y, colour) \
    EXPECT_EQ(describe((pic).at(x, y)), describe(colour)) << "pixel " << (x) << ", " << (y)
#define EXPECT_PIXEL_CLOSE(pic, x, y, colour) \
    EXPECT_TRUE(close_to((pic).at(x, y), colour)) << describe((pic).at(x, y)) << " at " << (x) << ", " << (y)
