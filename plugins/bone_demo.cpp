// Sample plug-in: bones. `bone_demo` builds a two-bone arm (a shoulder at
// the origin and an elbow one unit along x) whose joints swing over the
// animation's sixty time units; the animation bar under the views appears
// once there are bones, and the 3D view draws them.
//
// Bones are made with zv_new_bone, named, placed at rest relative to their
// parent, given timed position and rotation keys (rotations in radians),
// added to the animator, linked to their parents by name, and initialised.
#include <cmath>

#include "core/hooks.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "shell/plugins.h"
#include "view/ui/animator.h"

namespace {

bool built = false;

ZVBone *make_bone(const char *name, const char *parent, point3_t at)
{
    ZVBone *bone = zv_new_bone();
    zv_bone_set_name(bone, name);
    zv_bone_set_parent_name(bone, parent);
    point3_t rest_turn = {0, 0, 0};
    zv_bone_set_position(bone, &at);
    zv_bone_set_rotation(bone, &rest_turn);
    return bone;
}

// Turns about z through the given angles at times 0, 30 and 60.
void swing(ZVBone *bone, float a0, float a30, float a60)
{
    const float times[] = {0, 30, 60}, angles[] = {a0, a30, a60};
    for (int i = 0; i < 3; i++) {
        point3_t r = {0, 0, angles[i]};
        zv_bone_add_rotation_key(bone, times[i], &r);
    }
}

void bone_demo()
{
    // Bones live for the run: one arm is enough.
    if (built) {
        display_message("the demo arm is there already");
        return;
    }
    const float quarter = (float)M_PI / 2;
    ZVBone *shoulder = make_bone("shoulder", "", {0, 0, 0});
    ZVBone *elbow = make_bone("elbow", "shoulder", {1, 0, 0});
    swing(shoulder, 0, quarter, 0);
    swing(elbow, 0, -quarter, 0);
    animator_add_bone(shoulder);
    animator_add_bone(elbow);
    if (!animator_link_bones()) {
        display_message("the demo arm's bones could not be linked");
        return;
    }
    animator_init_bones();
    animator_set_current_time(animator_get_current_time());
    built = true;
    redraw_3d();
    display_message("added a two-bone arm: play it with the animation bar");
}

}  // namespace

extern "C" {

int ZORVPluginInit(void *info)
{
    zv_add_command_full("bone_demo", reinterpret_cast<void *>(bone_demo), 0, nullptr, nullptr,
                        "add a two-bone arm that swings over the animation's time");
    zv_add_tools_menu_item("Demo arm of two bones", "zorv bone_demo",
                           "add a two-bone arm that the animation bar plays");
    return 1;
}

void ZORVPluginExit(void) {}

char *ZORVPluginAbout(void)
{
    static char about[] = "Bone demo 1.0 - a two-bone arm for the animation bar";
    return about;
}

char *ZORVPluginInfo(void)
{
    static char info[] =
        "Adds the command bone_demo and a Tools entry, which build a shoulder and an elbow bone with "
        "rotation keys at times 0, 30 and 60. Bones cannot be removed, so the arm is built once.";
    return info;
}
}
