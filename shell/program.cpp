// What the program knows about itself: its version and platform, the home
// directory it was installed in, and the options it was started with.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/undo.h"
#include "shell/startup.h"
#include "tk/tcl_string.h"

int use_dynamic_tcl = 1;
char *filename = nullptr;
double version_number = 4.0;
const char build_date[] = __DATE__;
const char build_time[] = __TIME__;

double zv_get_version_number() { return version_number; }

const char *zv_get_platform() { return "Linux"; }

void set_zorv_home()
{
    if (ZORV_HOME)
        Tcl_Free(ZORV_HOME);
    ZORV_HOME = nullptr;
    const char *home = getenv("ZORV_HOME");
    if (home) {
        ZORV_HOME = tcl_strdup(home);
        return;
    }
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd))
        ZORV_HOME = tcl_strdup(cwd);
    else
        printf("can't get current working directory \n");
}

void exiting()
{
    printf("exiting\n");
    clear_all_undos();
    clear_all_redos();
}

void got_signal(int) { printf("got signal\n"); }
