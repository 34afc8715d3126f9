// Starting Tcl and Tk, the `zorv` command word and reading the
// user-interface scripts.
#include "shell/tcl_setup.h"

#include <sys/stat.h>
#include <togl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/command_result.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/prefs.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "tk/tcl_bridge.h"
#include "tk/tcl_interp.h"

// Relative to the home directory, in reading order.
static const char *const zorvtcl_files[] = {
    "tcl/zorvkeys.tcl",    "tcl/zorvutil.tcl",   "tcl/combobox.tcl",   "tcl/zorvops.tcl",
    "tcl/zorvobject.tcl",  "tcl/zorvhier.tcl",   "tcl/zorvpalette.tcl", "tcl/zorvprefs.tcl",
    "tcl/zorvfsbox.tcl",   "tcl/zorvview.tcl",   "tcl/zorv.tcl",       "tcl/zorvuvedit.tcl",
    "tcl/zorvplugins.tcl", "tcl/zorvtips.tcl",   "tcl/zorvrender.tcl", "tcl/zorvttfont.tcl",
    "tcl/zorvobjlib.tcl",
};

static bool path_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

static void print_home_message(const char *missing)
{
    printf("\nCan't find %s.  Please set the environment variable ZORV_HOME\nto the directory that "
           "contains ZORV.\n  e.g.  (tcsh and csh) setenv ZORV_HOME /home/me/zorv\n        (bash and "
           "sh)  export ZORV_HOME=/home/me/zorv\n\n",
           missing);
}

// The words after `zorv` go to the dispatcher as copies, since handlers may
// change a string argument in place and Tcl's own strings may be shared.
// A handler may make the scripts run another `zorv` command (a hook whose
// procedure asks the core something). That command needs the result buffer
// for its own answer; the outer command's text is put back afterwards, so
// its answer is not replaced by the inner one's.
static int zorv_command(ClientData, Tcl_Interp *ip, int objc, Tcl_Obj *const objv[])
{
    static int depth = 0;
    // No failure may unwind into Tcl: one the dispatcher could not report
    // (copying the words, putting back the outer result) is reported here.
    try {
        const bool nested = depth > 0;
        const char *outer = command_result_get();
        const bool had_outer = outer != nullptr;
        std::string outer_text = had_outer ? outer : "";

        std::vector<std::string> words;
        for (int i = 1; i < objc; i++)
            words.emplace_back(Tcl_GetString(objv[i]));
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        depth++;
        try {
            do_command((int)words.size(), argv.data());
        } catch (...) {
            depth--;
            throw;
        }
        depth--;
        const char *result = command_result_get();
        Tcl_SetObjResult(ip, Tcl_NewStringObj(result ? result : "", -1));
        if (nested) {
            if (had_outer)
                command_result_set(outer_text.c_str());
            else
                command_result_clear();
        }
    } catch (const std::bad_alloc &) {
        out_of_memory_report("the zorv command");
        Tcl_SetObjResult(ip, Tcl_NewStringObj("out of memory", -1));
    }
    return TCL_OK;
}

void tcl_bridge_attach(Tcl_Interp *ip)
{
    interp = ip;
    Tcl_CreateObjCommand(ip, "zorv", zorv_command, nullptr, nullptr);
    set_ui_hooks(tcl_ui_hooks());
    prefs_changed_notify = tcl_mirror_prefs;
    linked_var_changed_notify = tcl_update_linked_var;
}

void tcl_bridge_detach()
{
    set_ui_hooks(nullptr);
    prefs_changed_notify = nullptr;
    linked_var_changed_notify = nullptr;
    interp = nullptr;
    tkmainwindow = nullptr;
    display = nullptr;
}

// The installation may carry its own script libraries; otherwise Tcl's and
// Tk's own stand.
static void use_home_library(const char *variable, const char *folder)
{
    if (path_exists(folder))
        Tcl_SetVar(interp, variable, folder, TCL_GLOBAL_ONLY);
}

// Tcl's own `exit` has Tk destroy every window first, one by one, in time
// that grows with the square of their number: minutes with tens of thousands
// of palette buttons. Nothing needs the windows gone, so `exit` flushes what
// the channels hold and ends the process as the C library does.
static void exit_without_teardown(ClientData status)
{
    if (interp && Tcl_GetChannelNamesEx(interp, nullptr) == TCL_OK) {
        Tcl_Obj *names = Tcl_DuplicateObj(Tcl_GetObjResult(interp));
        Tcl_IncrRefCount(names);
        int count = 0;
        Tcl_Obj **items = nullptr;
        Tcl_ListObjGetElements(nullptr, names, &count, &items);
        for (int i = 0; i < count; i++) {
            Tcl_Channel channel = Tcl_GetChannel(interp, Tcl_GetString(items[i]), nullptr);
            if (channel)
                Tcl_Flush(channel);
        }
        Tcl_DecrRefCount(names);
    }
    fflush(nullptr);
    exit((int)(intptr_t)status);
}

int init_tcl_stuff(int argc, char **argv)
{
    debugf("initializing TCL stuff\n");
    char cwd[PATH_MAX];
    const char *old_dir = getcwd(cwd, sizeof cwd) ? cwd : "";
    const char *library = getenv("TCL_LIBRARY");
    debugf("old dir %s, changing to %s TCL_LIBRARY=%s\n", old_dir, ZORV_HOME ? ZORV_HOME : "",
           library ? library : "");
    if (ZORV_HOME && chdir(ZORV_HOME) != 0)
        printf("can't change to the home directory %s\n", ZORV_HOME);

    Tcl_FindExecutable(nullptr);
    Tcl_Interp *ip = Tcl_CreateInterp();
    if (!ip) {
        printf("unable to create TCL interpreter\n");
        exit(1);
    }
    interp = ip;
    use_home_library("tcl_library", "lib/tcl8.4");
    use_home_library("tk_library", "lib/tk8.4");

    if (use_dynamic_tcl) {
        printf("Initializing dynamic TCL\n");
        if (Tcl_Init(interp) != TCL_OK) {
            printf("TCL failed\n");
            tcl_trace_error("initing dynamic TCL");
            return 0;
        }
    }
    Tcl_SetVar(interp, "tcl_interactive", "1", TCL_GLOBAL_ONLY);
    Tcl_StaticPackage(interp, "zorv", Tk_Init, nullptr);
    if (use_dynamic_tcl && Tk_Init(interp) != TCL_OK) {
        printf("TK failed\n");
        tcl_trace_error("initing dynamic TK");
        return 0;
    }
    Tcl_SetExitProc(exit_without_teardown);
    tkmainwindow = Tk_MainWindow(interp);
    display = tkmainwindow ? Tk_Display(tkmainwindow) : nullptr;

    tcl_bridge_attach(interp);
    int code = Togl_Init(interp);
    debugf("togl code %d  %s\n", code, Tcl_GetStringResult(interp));
    return 1;
}

int eval_tcl_file(const char *path)
{
    debugf("eval_tcl_file %s\n", path);
    std::string found = path;
    if (!path_exists(found)) {
        std::string other = std::string(ZORV_HOME ? ZORV_HOME : "") + "/" + path;
        if (!path_exists(other)) {
            printf("can't eval TCL file '%s', tried %s too - file not found\nZORV may have been "
                   "installed incorectly.",
                   path, other.c_str());
            return 0;
        }
        found = other;
    }
    if (!interp || Tcl_EvalFile(interp, found.c_str()) != TCL_OK) {
        if (interp)
            tcl_trace_error(path);
        return 0;
    }
    return 1;
}

int read_zorvtcl_files()
{
    if (!use_dynamic_tcl)
        return 1;
    if (!path_exists("tcl/zorv.tcl")) {
        print_home_message("tcl/zorv.tcl");
        return 0;
    }
    for (const char *file : zorvtcl_files)
        if (!eval_tcl_file(file))
            return 0;
    return 1;
}

