// The POV-Ray export seen beside the 3D view: the view drawn, the export
// rendered by POV-Ray at the view's size, and the model's outline in the two
// pictures compared, after the camera was spun, zoomed, panned or walked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "display_fixture.h"
#include "formats/pov/pov_writer.h"
#include "support/outside_tools.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "view/ui/viewer_mouse.h"

namespace {

// Model or background, pixel by pixel.
struct mask {
    int width = 0, height = 0;
    std::vector<bool> model;
    int count() const { return (int)std::count(model.begin(), model.end(), true); }
};

// A pixel shows the model when it is not within a few steps of the
// background in every channel.
mask model_mask(const view_pixels &pic, const rgb &background)
{
    mask m{pic.width, pic.height, std::vector<bool>(pic.pixels.size())};
    for (size_t i = 0; i < pic.pixels.size(); i++) {
        const rgb &p = pic.pixels[i];
        m.model[i] = std::abs(p.r - background.r) > 8 || std::abs(p.g - background.g) > 8 ||
                     std::abs(p.b - background.b) > 8;
    }
    return m;
}

// Pixels both show as model over pixels either does.
double overlap(const mask &a, const mask &b)
{
    int both = 0, either = 0;
    for (size_t i = 0; i < a.model.size(); i++) {
        both += a.model[i] && b.model[i];
        either += a.model[i] || b.model[i];
    }
    return either ? (double)both / either : 1.0;
}

// The next number of a PPM header, past blanks and comment lines.
int ppm_number(FILE *f)
{
    int ch = fgetc(f);
    while (ch == '#' || isspace(ch)) {
        if (ch == '#')
            while (ch != '\n' && ch != EOF)
                ch = fgetc(f);
        ch = fgetc(f);
    }
    int n = 0;
    for (; isdigit(ch) && n < 100000; ch = fgetc(f))
        n = n * 10 + (ch - '0');
    return n;
}

// A binary PPM as POV-Ray writes it (8 bits a channel), rows from the top.
view_pixels read_ppm(const std::string &file)
{
    view_pixels pic;
    FILE *f = fopen(file.c_str(), "rb");
    if (!f)
        return pic;
    char magic[3] = {};
    int w = 0, h = 0, max = 0;
    if (fread(magic, 1, 2, f) == 2 && std::string(magic) == "P6" && (w = ppm_number(f)) > 0 &&
        (h = ppm_number(f)) > 0 && (max = ppm_number(f)) == 255 && w <= 4096 && h <= 4096) {
        std::vector<unsigned char> raw((size_t)w * h * 3);
        if (fread(raw.data(), 1, raw.size(), f) == raw.size()) {
            pic.width = w, pic.height = h;
            for (size_t i = 0; i < raw.size(); i += 3)
                pic.pixels.push_back(rgb{raw[i], raw[i + 1], raw[i + 2]});
        }
    }
    fclose(f);
    return pic;
}

class PovFrame : public DisplayTest, protected scratch_folder {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        povray = ZORV_POVRAY;
        ASSERT_AVAILABLE(missing_program(povray, "POV-Ray", "povray"));
        ASSERT_TRUE(make_scratch("pov_frame"));
        build_table();
    }
    void TearDown() override
    {
        if (!dir.empty())
            remove_scratch();
        DisplayTest::TearDown();
    }

    // A block between two corners, in one material.
    static void add_block(point3_t lo, point3_t hi, int material)
    {
        object_t *box = add_box(material);
        for (listitem *l = box->vertices; l; l = l->next) {
            vertex_t *v = static_cast<vertex_t *>(l->data);
            v->x = lo.x + (v->x + 0.5f) * (hi.x - lo.x);
            v->y = lo.y + (v->y + 0.5f) * (hi.y - lo.y);
            v->z = lo.z + (v->z + 0.5f) * (hi.z - lo.z);
        }
        object_calc_normals_force(box);
    }

    // A table standing on the ground, with a lamp at its back right corner:
    // nothing in it is symmetric about an axis or centred on the origin, so
    // a picture turned, mirrored or shifted has another outline.
    void build_table()
    {
        add_block({-1.0f, 0.7f, -0.6f}, {1.0f, 0.82f, 0.6f}, mats.red);
        for (float x : {-0.95f, 0.8f})
            for (float z : {-0.55f, 0.4f})
                add_block({x, 0, z}, {x + 0.15f, 0.7f, z + 0.15f}, mats.green);
        add_block({0.55f, 0.82f, -0.45f}, {0.65f, 1.5f, -0.35f}, mats.blue);
        add_block({0.3f, 1.45f, -0.7f}, {0.9f, 1.8f, -0.1f}, mats.yellow);
        centre = point3_t{0, 0.9f, -0.05f};  // the middle of its box
    }

    // A drag over the 3D view with one button, as the pointer gives it.
    static void drag_3d(int button, int x0, int y0, int x1, int y1)
    {
        int time = 100;
        handle_mouse_down_3d(x0, y0, button, 0, time);
        for (int step = 1; step <= 4; step++)
            handle_mouse_move_3d(x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4, time += 10);
        handle_mouse_up_3d(x1, y1, button, time + 500);
    }

    // The export rendered by POV-Ray at the size of the 3D view, with a
    // background of its own colour.
    view_pixels render_export(const std::string &name)
    {
        std::string scene = path(name + ".pov"), image = path(name + ".ppm");
        prefs.pov_file_header = const_cast<char *>("background { color rgb <1, 0, 1> }");
        stdout_of([&] { EXPECT_EQ(write_POV(const_cast<char *>(scene.c_str()), world), 1); });
        program_result r = run_program(povray + " +I" + scene + " +O" + image + " +W" + std::to_string(VIEW_W) +
                                       " +H" + std::to_string(VIEW_H) + " -D +FP +WT1 -V 2>&1");
        EXPECT_EQ(r.status, 0) << r.output;
        return read_ppm(image);
    }

    // The two pictures' outlines of the model agree but for the pixels along
    // it: the view, its export rendered, and their overlap.
    void expect_same_outline(const std::string &name)
    {
        view_pixels view = draw(3);
        view_pixels render = render_export(name);
        ASSERT_EQ(render.width, VIEW_W) << name;
        ASSERT_EQ(render.height, VIEW_H) << name;
        mask in_view = model_mask(view, background_3d()), in_render = model_mask(render, rgb{255, 0, 255});
        double agree = overlap(in_view, in_render);
        // The model fills a good part of the view, and leaves some of it. The
        // two may sample a pixel that an edge crosses differently; a picture
        // shifted by a pixel, or scaled by a hundredth, already differs on
        // more than one pixel in fifty.
        EXPECT_GT(in_view.count(), VIEW_W * VIEW_H / 20) << name;
        EXPECT_LT(in_view.count(), VIEW_W * VIEW_H * 3 / 4) << name;
        EXPECT_GT(agree, 0.98) << name << ": the view shows " << in_view.count() << " pixels of the model, the render "
                               << in_render.count() << keep_pictures(name, view, render);
    }

    // Where a failing case leaves its two pictures for a look.
    std::string keep_pictures(const std::string &name, const view_pixels &view, const view_pixels &render)
    {
        std::string keep = testing::TempDir() + "pov_frame_" + name;
        save_view_ppm(view, keep + "_view.ppm");
        save_view_ppm(render, keep + "_render.ppm");
        return "; the pictures are " + keep + "_view.ppm and " + keep + "_render.ppm";
    }

    std::string povray;
    point3_t centre{};
};

}  // namespace

TEST_F(PovFrame, the_render_of_the_export_frames_the_model_as_the_3d_view_shows_it)
{
    // POV-Ray's pixels are square when right over up is the picture's
    // width over its height.
    const double aspect = (double)VIEW_W / VIEW_H;
    struct camera_case {
        const char *name;
        int walk, fov;
        double up;
        std::function<void(const point3_t &)> set;
    };
    const camera_case cases[] = {
        {"spin_about_the_model", 0, 50, 1.0,
         [](const point3_t &c) {
             // The model turns about its centre, as after a file is opened.
             person_set_origin(&c);
             person.rot.x = 15;
             drag_3d(1, 100, 80, 130, 95);   // spin
             drag_3d(3, 100, 80, 100, 74);   // zoom in
             drag_3d(2, 100, 80, 112, 90);   // pan
         }},
        {"spin_about_the_world_origin", 0, 35, 0.8,
         [](const point3_t &) {
             drag_3d(1, 100, 80, 60, 60);
             drag_3d(3, 100, 80, 100, 88);  // zoom out
             drag_3d(2, 100, 80, 80, 70);
         }},
        {"spin_from_an_eye_off_the_axis", 0, 50, 1.0,
         [](const point3_t &c) {
             // The eye the start location preferences put above and beside
             // the axis still looks straight down -z.
             prefs.init3d_x = -0.4;
             prefs.init3d_y = 0.5;
             person_reset();
             person_set_origin(&c);
             drag_3d(1, 100, 80, 90, 100);
         }},
        {"walk", 1, 50, 1.0,
         [](const point3_t &) {
             viewer_move_up(2);
             viewer_turn_down(20);
             viewer_turn_left(25);
             viewer_move_right(1.5f);
             viewer_move_forward(0.5f);
         }},
        {"walk_past_vertical", 1, 50, 1.0,
         [](const point3_t &) {
             viewer_move_up(4);
             viewer_move_forward(6.6f);
             viewer_turn_down(120);
             viewer_turn_left(20);
         }},
        {"walk_straight_down", 1, 50, 1.0,
         [](const point3_t &) {
             viewer_move_up(4);
             viewer_move_forward(4.8f);
             for (int i = 0; i < 18; i++)
                 viewer_turn_down(5);
         }},
        {"walk_wide", 1, 80, 1.0,
         [](const point3_t &) {
             viewer_move_left(1);
             viewer_turn_right(10);
             viewer_turn_up(5);
             viewer_move_forward(2);
         }},
    };
    const prefs_t start = prefs;
    for (const camera_case &c : cases) {
        prefs = start;
        person.walk = c.walk;
        person_reset();
        prefs.fov = c.fov;
        prefs.pov_up_aspect = c.up;
        prefs.pov_right_aspect = -c.up * aspect;
        c.set(centre);
        expect_same_outline(c.name);
    }
}
