// The parts of the view windows that need no display: which views are
// shown, the pointer's view, cursors by code and mode, keyboard qualifiers,
// and redraw requests while no view is attached.
#include <gtest/gtest.h>

#include <string>

#include "view/ui/redraw.h"
#include "view/ui/window.h"
#include "view/frame/window_label.h"

namespace {

// Gives viewsetting a value for one test and puts the old one back.
class viewsetting_as {
  public:
    explicit viewsetting_as(const char *value) : saved_(viewsetting), text_(value ? value : "")
    {
        viewsetting = value ? &text_[0] : nullptr;
    }
    ~viewsetting_as() { viewsetting = saved_; }

  private:
    char *saved_;
    std::string text_;
};

}  // namespace

TEST(view_window, visible_views_follow_viewsetting)
{
    const struct {
        const char *setting;
        int visible[4];
    } cases[] = {
        {"all", {1, 1, 1, 1}}, {"xy", {1, 0, 0, 0}}, {"zy", {0, 1, 0, 0}}, {"xz", {0, 0, 1, 0}},
        {"xyz", {0, 0, 0, 1}}, {"XZ", {0, 0, 0, 0}}, {"", {0, 0, 0, 0}},   {"front", {0, 0, 0, 0}},
        {nullptr, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(null)");
        viewsetting_as setting(c.setting);
        for (int view = 0; view < 4; view++)
            EXPECT_EQ(window_is_visible(view), c.visible[view]) << "view " << view;
    }
}

TEST(view_window, pointer_view_follows_enter_and_leave)
{
    for (int view = 0; view < 4; view++) {
        enter_window(view);
        EXPECT_EQ(current_window, view);
        leave_window(view);
        EXPECT_EQ(current_window, -1);
    }
}

TEST(view_window, cursor_by_handle_code)
{
    const struct {
        int code;
        const char *cursor;  // null: the default cursor
        bool keep;
    } cases[] = {
        {0, nullptr, false},
        {1, "fleur", false},
        {2, "exchange", false},
        {5, "top_left_corner", false},
        {6, "bottom_left_corner", false},
        {9, "top_right_corner", false},
        {10, "bottom_right_corner", false},
        {17, "top_side", false},
        {18, "bottom_side", false},
        {20, "left_side", false},
        {24, "right_side", false},
        {3, nullptr, true},
        {16, nullptr, true},
        {-1, nullptr, true},
    };
    for (const auto &c : cases) {
        bool keep = !c.keep;
        const char *cursor = cursor_for_code(c.code, &keep);
        EXPECT_EQ(keep, c.keep) << c.code;
        EXPECT_STREQ(cursor, c.cursor) << c.code;
    }
}

TEST(view_window, cursor_by_tool_mode)
{
    EXPECT_STREQ(cursor_for_mode(0), "fleur");
    EXPECT_STREQ(cursor_for_mode(1), "exchange");
    EXPECT_STREQ(cursor_for_mode(2), "diamond_cross");
    EXPECT_EQ(cursor_for_mode(3), nullptr);
    EXPECT_EQ(cursor_for_mode(-1), nullptr);
}

TEST(view_window, qualifiers_read_the_x_state_bits)
{
    const struct {
        int state, shift, control, alt;
    } cases[] = {
        {0, 0, 0, 0}, {1, 1, 0, 0}, {4, 0, 1, 0}, {8, 0, 0, 1}, {13, 1, 1, 1}, {2, 0, 0, 0}, {0x100 | 4, 0, 1, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(qualifier_shift(c.state), c.shift) << c.state;
        EXPECT_EQ(qualifier_control(c.state), c.control) << c.state;
        EXPECT_EQ(qualifier_alt(c.state), c.alt) << c.state;
    }
}

// Without widgets (before start-up has attached them, or after they were
// destroyed) requests and geometry queries are harmless.
TEST(view_window, requests_without_views_do_nothing)
{
    request_redisplay(-1);
    request_redisplay(0);
    request_redisplay(7);
    view_redraw(0);
    view_redraw(3);
    view_redraw(9);
    view_redraw_all();
    redraw_view(3);
    platform_make_window_current(2);

    window_geom_t geom = {1, 2, 3, 4};
    win3d_get_geom(&geom);
    EXPECT_EQ(geom.x + geom.y + geom.width + geom.height, 0);
    window_geom[1] = {5, 6, 70, 80};
    win_get_geom(1, &geom);
    EXPECT_EQ(geom.width, 70);
    EXPECT_EQ(geom.height, 80);
    win_get_geom(4, &geom);  // no main window: nothing known
    EXPECT_EQ(geom.x + geom.y + geom.width + geom.height, 0);
}

TEST(view_window, label_text_in_the_font_codes)
{
    EXPECT_EQ(label_to_latin1("Front (XY)"), "Front (XY)");
    EXPECT_EQ(label_to_latin1("Fa\xc3\xa7" "ade"), "Fa\xe7" "ade");  // c cedilla
    EXPECT_EQ(label_to_latin1("\xe2\x82\xac 1"), "? 1");           // the euro sign is not in the font
    EXPECT_EQ(label_to_latin1("a\tb"), "a?b");
    EXPECT_EQ(label_to_latin1("\x80x"), "?x");                     // a stray continuation byte
    EXPECT_EQ(label_to_latin1(""), "");
    EXPECT_EQ(label_to_latin1(nullptr), "");
}
