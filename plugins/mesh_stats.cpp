// Sample plug-in: one command. `mesh_stats` counts the model's objects,
// vertices and surfaces by kind and answers them as one line; the Tools menu
// gets an entry that shows the line on the status bar.
//
// Build: g++ -std=c++17 -fPIC -shared -I<zorv source> mesh_stats.cpp -o mesh_stats.p
// and copy mesh_stats.p into the plugins folder of the ZORV home directory.
#include <cstdio>
#include <vector>

#include "core/command_result.h"
#include "core/list.h"
#include "core/object.h"
#include "core/surface.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "shell/plugins.h"

namespace {

struct counts {
    int objects = 0, vertices = 0, triangles = 0, quads = 0, polygons = 0, lines = 0;
};

// Every object below the world, walked with a stack: a tree may be deep.
counts count_model()
{
    counts c;
    std::vector<object_t *> stack = {zv_get_world()};
    while (!stack.empty()) {
        object_t *obj = stack.back();
        stack.pop_back();
        if (zv_object_get_type(obj) != OBJECT_WORLD)
            c.objects++;
        c.vertices += zv_object_get_num_vertices(obj);
        for (listitem *p = zv_object_get_surfacelist(obj); p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            int type = zv_surface_get_flags(s) & 0x0f;
            if (type != 0)
                c.lines++;
            else if (s->numvert == 3)
                c.triangles++;
            else if (s->numvert == 4)
                c.quads++;
            else
                c.polygons++;
        }
        for (listitem *p = zv_object_get_childrenlist(obj); p; p = p->next)
            stack.push_back(static_cast<object_t *>(p->data));
    }
    return c;
}

void mesh_stats()
{
    counts c = count_model();
    command_result_appendf("objects %d vertices %d triangles %d quads %d polygons %d lines %d", c.objects,
                           c.vertices, c.triangles, c.quads, c.polygons, c.lines);
}

}  // namespace

extern "C" {

int ZORVPluginInit(void *info)
{
    zv_add_command_full("mesh_stats", reinterpret_cast<void *>(mesh_stats), 0, nullptr, nullptr,
                        "count the model's objects, vertices and surfaces by kind");
    zv_add_tools_menu_item("Mesh statistics", "display_message [zorv mesh_stats]",
                           "count the objects, vertices, triangles, quads, polygons and lines of the model");
    return 1;
}

void ZORVPluginExit(void) {}

char *ZORVPluginAbout(void)
{
    static char about[] = "Mesh statistics 1.0 - counts the surfaces of the model by kind";
    return about;
}

char *ZORVPluginInfo(void)
{
    static char info[] =
        "Adds the command mesh_stats and the entry Tools > Mesh statistics. The answer is one line: "
        "objects, vertices, triangles, quads, other polygons and lines (open or closed).";
    return info;
}
}
