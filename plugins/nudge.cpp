// Sample plug-in: a preference. `nudge_distance` (a number, 0.1 unless the
// preferences file says otherwise) is how far the command `nudge` moves the
// selection along an axis; the Tools menu gets one entry per direction and
// the settings dialog a field for the distance.
//
// A plug-in's preference is appended to the program's table during Init;
// the program reads the preferences file again after loading the plug-ins,
// so the saved value arrives then, and Save settings writes it.
#include <cstdio>
#include <cstdlib>

#include "core/hooks.h"
#include "core/prefs.h"
#include "ops/transform.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "shell/plugins.h"
#include "shell/tcl_setup.h"

namespace {

double nudge_distance = 0.1;
prefspec nudge_spec = {"nudge_distance", PREF_DOUBLE, &nudge_distance};

// Steps along x, y and z: -1, 0 or 1 each.
void nudge(int x, int y, int z)
{
    point3_t v = {(float)(x * nudge_distance), (float)(y * nudge_distance), (float)(z * nudge_distance)};
    move_selection(&v);
}

struct direction {
    const char *label, *command;
};

const direction directions[] = {
    {"Nudge +X", "zorv nudge 1 0 0"},  {"Nudge -X", "zorv nudge -1 0 0"}, {"Nudge +Y", "zorv nudge 0 1 0"},
    {"Nudge -Y", "zorv nudge 0 -1 0"}, {"Nudge +Z", "zorv nudge 0 0 1"},  {"Nudge -Z", "zorv nudge 0 0 -1"},
};

}  // namespace

extern "C" {

int ZORVPluginInit(void *info)
{
    prefs_append_prefspec(&nudge_spec);
    zv_tcl_link_pref(&nudge_spec);
    zv_add_command_full("nudge", reinterpret_cast<void *>(nudge), 3, "ddd", "<int x> <int y> <int z>",
                        "move the selection by nudge_distance along each axis given 1 or -1");
    for (const direction &d : directions)
        zv_add_tools_menu_item(d.label, d.command, "move the selection by the nudge distance (see Settings)");
    // The settings dialog's procedure for fields of plug-ins; without the
    // interface nothing is sent.
    tcl_call({"prefs_add_setting", "Plug-ins", "double", "nudge_distance", "Nudge distance"});
    return 1;
}

void ZORVPluginExit(void) {}

char *ZORVPluginAbout(void)
{
    static char about[] = "Nudge 1.0 - moves the selection by a set distance";
    return about;
}

char *ZORVPluginInfo(void)
{
    static char info[] =
        "Adds the preference nudge_distance, the command nudge with three steps (-1, 0 or 1 per axis) and "
        "six Tools entries. The distance is set in Settings > Plug-ins and saved with the other settings.";
    return info;
}
}
