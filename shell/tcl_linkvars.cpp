// Core variables and preferences that the scripts read and write as Tcl
// variables, and the notices that tell Tcl when C has changed one of them.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/hooks.h"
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

// The ranges every way of setting a preference is held to, as the dict
// zorv_pref_ranges (name {min max}), so that the settings window and the
// dialogs hold their fields to them.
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

// A script's number for a numeric preference meets the check every other
// way of setting it meets. This trace runs before the link's (Tcl calls the
// newest trace first), so a refused number never reaches the program: the
// variable takes the preference's value back, the status line says why, and
// the assignment fails with the same words. A text that is no number is
// refused here too where the link would store 0 or 1 for it ("", "-", "+").
static char *check_pref_write(ClientData data, Tcl_Interp *ip, const char *, const char *, int)
{
    const prefspec *spec = static_cast<const prefspec *>(data);
    const std::string name = pref_variable(spec);
    Tcl_Obj *value = Tcl_GetVar2Ex(ip, name.c_str(), nullptr, TCL_GLOBAL_ONLY);
    if (!value)
        return nullptr;
    double number;
    bool is_number;
    if (spec->flags & PREF_DOUBLE) {
        is_number = Tcl_GetDoubleFromObj(nullptr, value, &number) == TCL_OK;
    } else {
        int i = 0;
        is_number = Tcl_GetIntFromObj(nullptr, value, &i) == TCL_OK;
        number = i;
        if (!is_number && !prefs_range(spec->name))
            return nullptr;  // the link refuses it, or takes it as any int
    }
    // The program telling Tcl of its own value changes nothing here (a
    // window's size from the file is fitted only after it is read).
    const double now = (spec->flags & PREF_DOUBLE) ? *static_cast<const double *>(spec->address)
                                                   : *static_cast<const int *>(spec->address);
    if (is_number && (number == now || prefs_value_in_range(spec, number)))
        return nullptr;
    const std::string refusal = prefs_refusal(spec, Tcl_GetString(value)) + " - it stays " + prefs_number_text(spec);
    Tcl_Obj *kept = (spec->flags & PREF_DOUBLE) ? Tcl_NewDoubleObj(now) : Tcl_NewIntObj((int)now);
    Tcl_SetVar2Ex(ip, name.c_str(), nullptr, kept, TCL_GLOBAL_ONLY);
    display_message("%s", refusal.c_str());
    char *said = Tcl_Alloc(refusal.size() + 1);  // Tcl frees it: a dynamic result
    memcpy(said, refusal.c_str(), refusal.size() + 1);
    return said;
}

static const int pref_write_flags = TCL_TRACE_WRITES | TCL_GLOBAL_ONLY | TCL_TRACE_RESULT_DYNAMIC;

// Only the numbers' links need the check: whatever else a script writes is
// a value of its type.
static void check_pref_writes(prefspec *spec, int type)
{
    const std::string name = pref_variable(spec);
    // Linked again, the check must still come first, and only once.
    ClientData old;
    while ((old = Tcl_VarTraceInfo2(interp, name.c_str(), nullptr, TCL_GLOBAL_ONLY, check_pref_write, nullptr)))
        Tcl_UntraceVar2(interp, name.c_str(), nullptr, pref_write_flags, check_pref_write, old);
    if (!(spec->flags & (PREF_INT | PREF_DOUBLE)) || (type != TCL_LINK_INT && type != TCL_LINK_DOUBLE))
        return;
    if (Tcl_TraceVar2(interp, name.c_str(), nullptr, pref_write_flags, check_pref_write, spec) != TCL_OK)
        tcl_trace_error(name.c_str());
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
    check_pref_writes(spec, type);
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
