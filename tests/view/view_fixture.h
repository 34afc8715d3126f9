// Views without widgets for the view maths: four view records sized as a
// reshape would size them, over a fresh world, with the view records, the
// camera, the 3D cursor and viewsetting put back afterwards.
#pragma once

#include <string>

#include "ops/ops_fixture.h"
#include "view/coords.h"
#include "view/viewer3d.h"
#include "view/window.h"
#include "view/zoom.h"

class ViewTest : public OpsTest {
protected:
    void SetUp() override
    {
        OpsTest::SetUp();
        for (int view = 0; view < 4; view++) {
            saved_views[view] = winview[view];
            saved_geom[view] = window_geom[view];
            winview[view] = new ZVView();
        }
        saved_viewsetting = viewsetting;
        viewsetting = &setting[0];
        saved_person = person;
        saved_cursor = cursor;
        cursor = point3_t{0, 0, 0};
        size_views(400, 300);
    }
    void TearDown() override
    {
        for (int view = 0; view < 4; view++) {
            delete winview[view];
            winview[view] = saved_views[view];
            window_geom[view] = saved_geom[view];
        }
        viewsetting = saved_viewsetting;
        person = saved_person;
        cursor = saved_cursor;
        OpsTest::TearDown();
    }

    static void size_views(int width, int height)
    {
        for (int view = 0; view < 4; view++)
            handle_resize(view, width, height);
    }

    static ZVView &v(int view) { return *winview[view]; }

    // viewsetting's text for one test.
    void show(const char *which) { setting = which; viewsetting = &setting[0]; }

    std::string setting = "all";

  private:
    ZVView *saved_views[4] = {};
    window_geom_t saved_geom[4] = {};
    char *saved_viewsetting = nullptr;
    Person_t saved_person{};
    point3_t saved_cursor{};
};
