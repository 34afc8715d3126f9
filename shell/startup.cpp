// The start-up sequence. Its order is fixed: the preferences exist before
// they are linked to Tcl, the scripts have made the view widgets before the
// views attach to them, the registries exist before plug-ins add to them, and
// the preferences file is read again after the plug-ins so that their
// preferences take their saved values.
#include "shell/startup.h"

#include <tk.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/filenames.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/texture.h"
#include "formats/images/images.h"
#include "core/world.h"
#include "ops/subdivide.h"
#include "shell/plugins.h"
#include "shell/registry.h"
#include "shell/tcl_setup.h"
#include "tk/tcl_bridge.h"
#include "tk/tcl_interp.h"
#include "view/ui/fit.h"
#include "view/frame/renderer.h"
#include "view/ui/tools.h"
#include "view/ui/window.h"

static void print_usage(const char *program)
{
    printf("%s for %s\n", get_version_string(), zv_get_platform());
    printf("Build %s %s\n\n", build_date, build_time);
    printf("usage: %s [-debug] [-debugmem] [-dynamic] [file ...] \n\n", program);
}

command_line parse_command_line(int argc, char **argv)
{
    command_line cl;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "-debug") == 0) {
            debug = 1;
            printf("DEBUG mode enabled\n");
        } else if (strcmp(arg, "-debugmem") == 0) {
            debugmem = 1;
            printf("DEBUG MEMORY mode enabled\n");
        } else if (strcmp(arg, "-dynamic") == 0) {
            use_dynamic_tcl = 1;
            printf("DYNAMIC TCL enabled\n");
        } else if (strcmp(arg, "-help") == 0) {
            print_usage(argc > 0 ? argv[0] : "zorv");
            cl.help = true;
            return cl;
        } else if (arg[0] == '-') {
            printf("unknown argument '%s'\n", arg);
        } else {
            cl.files.push_back(arg);
        }
    }
    return cl;
}

std::string command_line_file_path(const std::string &name, const std::string &startup_dir)
{
    return filename_has_abs_path(name) ? name : filename_concat_path_file(startup_dir, name);
}

void import_command_line_files(const std::vector<std::string> &files, const std::string &startup_dir)
{
    for (const std::string &file : files) {
        // Outside any command: a file too big for the memory is reported
        // here, and the next file is tried.
        try {
            std::string path = command_line_file_path(file, startup_dir);
            printf("importing %s\n", path.c_str());
            if (!zv_world_import_file(&path[0]))
                continue;
            char *copy = static_cast<char *>(myalloc((int)path.size() + 1));
            memcpy(copy, path.c_str(), path.size() + 1);
            if (filename)
                myfree(filename);
            filename = copy;
        } catch (const std::bad_alloc &) {
            out_of_memory_report("importing a file named on the command line");
        }
    }
}

void startup_tell_ui()
{
    if (filename) {
        zv_unbackslash_string(filename);
        tcl_call({"update_savefile_name", filename});
    }
    display_status();
    tcl_update();
    // The files were read before the views were on screen, when they had no
    // size to fit anything into: what was read last is fitted now.
    if (filename && prefs.fit_view_after_load && currentselection->valid)
        fit_selected_all();
    if (prefs.show_startup_tips)
        tcl_call({"show_tip"});
    // For the scripts that wait until start-up is over.
    tcl_set_string("zorv_started", "1");
}

// Saved window sizes that do not fit the screen would stop the start (or
// stop the GL library): they are brought within it each time the file is
// read.
static void keep_window_sizes_on_screen()
{
    if (tkmainwindow)
        clamp_window_size_prefs(WidthOfScreen(Tk_Screen(tkmainwindow)), HeightOfScreen(Tk_Screen(tkmainwindow)));
}

void zorv_mainloop()
{
    for (;;) {
        win_mainloop();
        // Tk's loop returns once the last main window is gone; nothing can
        // bring one back, so the program is done.
        if (Tk_GetNumMainWindows() <= 0)
            exit(0);
    }
}

void zorv_main(int argc, char **argv)
{
    // Past a file-size limit (ulimit -f) a write fails with "File too large",
    // which every save reports, instead of the signal ending the program in
    // the middle of a save.
    signal(SIGXFSZ, SIG_IGN);
    std::string startup_dir = current_directory();
    command_line cl = parse_command_line(argc, argv);
    if (cl.help)
        exit(0);

    set_zorv_home();
    printf("%s starting\n", get_version_string());
    printf("ZORV_HOME is %s\n", ZORV_HOME ? ZORV_HOME : "");
    world = new_world();
    // The core rebuilds subdivision previews with the operations' step.
    set_subdivision_step(zv_object_subdivide);

    if (!init_tcl_stuff(argc, argv)) {
        printf("failed to start TCL/TK - exiting\n");
        exit(1);
    }
    const char *prefs_path = prefs_get_prefs_filename();
    printf("Loading settings from %s.\n", prefs_path ? prefs_path : "");
    init_prefs();
    load_prefs_file(1);
    keep_window_sizes_on_screen();
    link_c_and_ui_vars();
    read_zorvtcl_files();
    create_ui(argc, argv);
    init_view3d();
    // Making the views' GL contexts took the room it needs; the driver's
    // drawing from now on has the reserve's.
    memory_reserve_start();

    create_palette();
    watch_selection_under_drags();
    set_new_select_mode(0);
    set_new_draw_mode(0);

    zv_register_builtin_texture_loaders();
    zv_register_internal_file_importers();
    zv_register_internal_file_exporters();
    load_all_plugins();
    debugf("reloading prefs file to see if there are any prefs that may have been added by plugins\n");
    // The first reading came before the scripts; this one reads every line
    // again, and the interface can show what it refuses.
    load_prefs_file_telling();
    keep_window_sizes_on_screen();

    import_command_line_files(cl.files, startup_dir);
    startup_tell_ui();
    zorv_mainloop();
}
