// The ints the drawing computes with, read from a settings file at the ends
// of their type: the file's value is refused with a message, the one the
// setting had stays, and a frame in every view draws with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/prefs.h"
#include "display_fixture.h"
#include "support/scratch_folder.h"

namespace {

class SettingsFileFrames : public DisplayTest, protected scratch_folder {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(make_scratch("zorv-settings"));
        const char *home = getenv("HOME");
        saved_home = home ? home : "";
        had_home = home != nullptr;
        setenv("HOME", dir.c_str(), 1);
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        if (had_home)
            setenv("HOME", saved_home.c_str(), 1);
        else
            unsetenv("HOME");
        remove_scratch();
        DisplayTest::TearDown();
    }

    // Reads the text as the settings file; answers what it printed.
    std::string load(const std::string &text)
    {
        write_file(".zorvprefs", text);
        return stdout_of([] { EXPECT_EQ(load_prefs_file(0), 1); });
    }

    std::string saved_home;
    bool had_home = false;
};

}  // namespace

TEST_F(SettingsFileFrames, drawing_ints_at_the_ends_of_their_type_are_refused_and_frames_draw)
{
    // Something of everything these settings size: vertex marks, a selected
    // box with its handles, object centres, the 3D view's perspective.
    prefs.show_vertices = 1;
    prefs.show_vertices_3d = 1;
    prefs.show_objectcentres = 1;
    object_t *box = add_box(mats.red);
    add_surface_object({{-1.5f, -1, 0}, {-0.8f, -1, 0}, {-0.8f, 0.5f, 0}}, mats.green);
    select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(box); });

    // The value each had before the file, none of them its default.
    const struct {
        const char *name;
        int before;
    } settings[] = {{"vert_size", 7}, {"handle_size", 9}, {"object_centre_size", 6}, {"fov", 60}};
    const char *extremes[] = {"-2147483648", "2147483647", "-1", "0", "1000000000"};
    for (const auto &s : settings)
        for (const char *value : extremes) {
            SCOPED_TRACE(std::string(s.name) + " " + value);
            ASSERT_EQ(zv_prefs_set_int(s.name, s.before), 1);
            const std::string said = load(std::string("ZVPR 12\n") + s.name + " " + value + "\n");
            EXPECT_NE(said.find(std::string("prefs file line 2: '") + value + "' is not a valid value for " + s.name),
                      std::string::npos)
                << said;
            EXPECT_EQ(zv_prefs_get_int(s.name), s.before);
            for (int view = 0; view < 4; view++) {
                view_pixels pic = draw(view);
                EXPECT_EQ(pic.width, VIEW_W) << "view " << view;
            }
        }
}
