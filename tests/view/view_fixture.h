// Views without widgets for the view maths: four view records sized as a
// reshape would size them, over a fresh world, with the view records, the
// camera, the 3D cursor and viewsetting put back afterwards.
#pragma once

#include <string>

#include "ops/ops_fixture.h"
#include "view/frame/coords.h"
#include "view/ui/viewer3d.h"
#include "view/ui/window.h"
#include "view/ui/zoom.h"

// Four view records in place of the program's while it lives, each sized
// width x height, with viewsetting "all"; the records, their sizes,
// viewsetting, the camera and the 3D cursor come back when it goes.
class stand_in_views {
  public:
    stand_in_views(int width, int height)
    {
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
        size(width, height);
    }
    ~stand_in_views()
    {
        for (int view = 0; view < 4; view++) {
            delete winview[view];
            winview[view] = saved_views[view];
            window_geom[view] = saved_geom[view];
        }
        viewsetting = saved_viewsetting;
        person = saved_person;
        cursor = saved_cursor;
    }
    stand_in_views(const stand_in_views &) = delete;
    stand_in_views &operator=(const stand_in_views &) = delete;

    static void size(int width, int height)
    {
        for (int view = 0; view < 4; view++)
            handle_resize(view, width, height);
    }

    // viewsetting's text from now on.
    void show(const char *which)
    {
        setting = which;
        viewsetting = &setting[0];
    }

  private:
    std::string setting = "all";
    ZVView *saved_views[4] = {};
    window_geom_t saved_geom[4] = {};
    char *saved_viewsetting = nullptr;
    Person_t saved_person{};
    point3_t saved_cursor{};
};

class ViewTest : public OpsTest {
protected:
    void SetUp() override
    {
        OpsTest::SetUp();
        views = new stand_in_views(400, 300);
    }
    void TearDown() override
    {
        delete views;
        views = nullptr;
        OpsTest::TearDown();
    }

    static void size_views(int width, int height) { stand_in_views::size(width, height); }

    static ZVView &v(int view) { return *winview[view]; }

    // viewsetting's text for one test.
    void show(const char *which) { views->show(which); }

  private:
    stand_in_views *views = nullptr;
};
