// Core variables and preferences that the scripts read and write as Tcl
// variables, and the notices that tell Tcl when C has changed one of them.
#include <cstdio>
#include <string>

#include "core/prefs.h"
#include "core/undo.h"
#include "core/world.h"
#include "shell/startup.h"
#include "shell/tcl_setup.h"
#include "tk/tcl_bridge.h"
#include "tk/tcl_interp.h"
#include "tk/tcl_string.h"
#include "view/frame/gl_mesh.h"
#include "view/ui/tools.h"
#include "view/ui/viewer3d.h"
#include "view/ui/window.h"

int unsaved_changes = 0;
int escape_pressed = 0;

// Read-only in Tcl, so Tcl never frees or replaces it.
static char *version_string = const_cast<char *>(get_version_string());

struct linkvar {
    const char *name;
    void *address;
    int type;
};

static const linkvar linkvars[] = {
    {"zorv_version_string", &version_string, TCL_LINK_STRING | TCL_LINK_READ_ONLY},
    {"zorv_version_number", &version_number, TCL_LINK_DOUBLE | TCL_LINK_READ_ONLY},
    {"ZORV_HOME", &ZORV_HOME, TCL_LINK_STRING},
    {"viewsetting", &viewsetting, TCL_LINK_STRING},
    {"undo_count", &undo_count, TCL_LINK_INT | TCL_LINK_READ_ONLY},
    {"objects_are_hidden", &objects_are_hidden, TCL_LINK_BOOLEAN | TCL_LINK_READ_ONLY},
    {"objects_are_locked", &objects_are_locked, TCL_LINK_BOOLEAN | TCL_LINK_READ_ONLY},
    {"person_walk_vehicle", &person_walk_vehicle, TCL_LINK_BOOLEAN},
    {"unsaved_changes", &unsaved_changes, TCL_LINK_BOOLEAN},
    {"escape_pressed", &escape_pressed, TCL_LINK_INT},
    {"drawmode_preserve", &drawmode_preserve, TCL_LINK_BOOLEAN},
    // What the views have drawn: frames per view, and how many times an
    // object's geometry went to GL.
    {"zorv_frames_drawn(xy)", &frames_drawn[0], TCL_LINK_ULONG | TCL_LINK_READ_ONLY},
    {"zorv_frames_drawn(zy)", &frames_drawn[1], TCL_LINK_ULONG | TCL_LINK_READ_ONLY},
    {"zorv_frames_drawn(xz)", &frames_drawn[2], TCL_LINK_ULONG | TCL_LINK_READ_ONLY},
    {"zorv_frames_drawn(xyz)", &frames_drawn[3], TCL_LINK_ULONG | TCL_LINK_READ_ONLY},
    {"zorv_geometry_uploads", &gl_mesh_uploads, TCL_LINK_ULONG | TCL_LINK_READ_ONLY},
    {nullptr, nullptr, 0},
};

static void link_var(const char *name, void *address, int type)
{
    if (Tcl_LinkVar(interp, name, static_cast<char *>(address), type) != TCL_OK)
        tcl_trace_error(name);
}

// The ranges the settings file is read with, as the dict zorv_pref_ranges
// (name {min max}), so that the settings window holds its fields to them.
static void publish_pref_ranges()
{
    Tcl_Obj *ranges = Tcl_NewDictObj();
    for (size_t i = 0; i < num_pref_ranges; i++) {
        const pref_range &r = pref_ranges[i];
        Tcl_Obj *ends[2] = {Tcl_NewStringObj(r.min, -1), Tcl_NewStringObj(r.max, -1)};
        Tcl_DictObjPut(nullptr, ranges, Tcl_NewStringObj(r.name, -1), Tcl_NewListObj(2, ends));
    }
    if (!Tcl_SetVar2Ex(interp, "zorv_pref_ranges", nullptr, ranges, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG))
        tcl_trace_error("zorv_pref_ranges");
}

void link_c_and_ui_vars()
{
    if (!interp)
        return;
    for (const linkvar *v = linkvars; v->name; v++)
        link_var(v->name, v->address, v->type);
    prefs_link_to_tcl();
    publish_pref_ranges();
}

static std::string pref_variable(const prefspec *spec) { return std::string("prefs_") + spec->name; }

// A key is one byte: linked as anything wider, a script's assignment would
// overwrite whatever the plug-in keeps next to it.
static int pref_link_type(int flags)
{
    if (flags & PREF_HEX)
        return TCL_LINK_INT;
    if (flags & PREF_DOUBLE)
        return TCL_LINK_DOUBLE;
    if (flags & PREF_BOOLEAN)
        return TCL_LINK_BOOLEAN;
    if (flags & PREF_INT)
        return TCL_LINK_INT;
    if (flags & PREF_STRING)
        return TCL_LINK_STRING;
    if (flags & PREF_KEY)
        return TCL_LINK_UCHAR;
    return -1;
}

void zv_tcl_link_pref(prefspec *spec)
{
    int type = spec ? pref_link_type(spec->flags) : -1;
    if (!interp || type < 0)
        return;
    // Tcl frees and replaces the string of a linked variable.
    if (type == TCL_LINK_STRING)
        prefs_use_string_allocator(&tcl_string_allocator);
    link_var(pref_variable(spec).c_str(), spec->address, type);
}

void prefs_link_to_tcl()
{
    for (listitem *item = pref_list; item; item = item->next)
        zv_tcl_link_pref(static_cast<prefspec *>(item->data));
}

void tcl_update_linked_pref(const prefspec *spec)
{
    if (interp && spec)
        Tcl_UpdateLinkedVar(interp, pref_variable(spec).c_str());
}

void tcl_update_linked_prefs()
{
    for (listitem *item = pref_list; item; item = item->next)
        tcl_update_linked_pref(static_cast<prefspec *>(item->data));
}

void tcl_mirror_prefs(const prefspec *spec)
{
    if (spec)
        tcl_update_linked_pref(spec);
    else
        tcl_update_linked_prefs();
}

void tcl_update_linked_var(void *address)
{
    if (!interp)
        return;
    for (const linkvar *v = linkvars; v->name; v++) {
        if (v->address == address) {
            Tcl_UpdateLinkedVar(interp, v->name);
            return;
        }
    }
    for (listitem *item = pref_list; item; item = item->next) {
        prefspec *spec = static_cast<prefspec *>(item->data);
        if (spec->address == address) {
            tcl_update_linked_pref(spec);
            return;
        }
    }
    printf("ui_update_linked_var - variable not found\n");
}

static void update_linkvars(bool print_names)
{
    if (!interp)
        return;
    for (const linkvar *v = linkvars; v->name; v++) {
        if (print_names)
            printf("%s\n", v->name);
        Tcl_UpdateLinkedVar(interp, v->name);
    }
}

void ui_update_linked_vars() { update_linkvars(true); }

// Run before every interface refresh, so it stays silent: widgets bound to
// a linked variable only see what C changed once Tcl has been told.
void ui_update_linked_vars_quietly() { update_linkvars(false); }
