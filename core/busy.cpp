// The busy state of long work: timed here, shown by the scripts' main_busy_show,
// which puts up the line and the cursor at once and takes the cursor away when
// the program is idle again.
#include "core/busy.h"

#include <chrono>

#include "core/hooks.h"

double busy_threshold_seconds = 0.5;

namespace {

int depth = 0;
bool shown = false;  // in this piece of work
std::chrono::steady_clock::time_point started;

void show(const char *message)
{
    shown = true;
    tcl_call({"main_busy_show", message ? message : ""});
}

}  // namespace

void busy_work_begin()
{
    if (depth++ == 0) {
        started = std::chrono::steady_clock::now();
        shown = false;
    }
}

void busy_work_end()
{
    if (depth > 0)
        depth--;
}

void busy_checkpoint(const char *message)
{
    if (depth == 0 || shown)
        return;
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    if (elapsed.count() >= busy_threshold_seconds)
        show(message);
}

void busy_announce(const char *message)
{
    if (!shown)
        show(message);
}
