// A plug-in for the loader's tests, built once per behaviour (PROBE_NAME,
// PROBE_INIT_RESULT, PROBE_NO_INIT, PROBE_NO_EXIT, PROBE_NO_TEXTS,
// PROBE_INIT_THROWS, PROBE_TEXTS_THROW). Its Init registers the command
// probe_<name>, which answers the information record Init was handed as
// "file|folder|path", so a test sees both that Init ran and what it was given.
#include <stdexcept>
#include <string>

#include "core/command_result.h"
#include "shell/commands.h"
#include "shell/plugins.h"

#define PROBE_TEXT2(x) #x
#define PROBE_TEXT(x) PROBE_TEXT2(x)

#ifndef PROBE_NO_INIT
namespace {

std::string received;

void answer_received() { command_result_set(received.c_str()); }

}  // namespace
#endif

extern "C" {

#ifndef PROBE_NO_INIT
int ZORVPluginInit(void *data)
{
    plugin_load_info_t *info = static_cast<plugin_load_info_t *>(data);
    received = info ? std::string(info->filename) + "|" + info->directory + "|" + info->path : "no record";
    zv_add_command_full("probe_" PROBE_TEXT(PROBE_NAME), reinterpret_cast<void *>(answer_received), 0, nullptr,
                        nullptr, "probe plug-in");
#ifdef PROBE_INIT_THROWS
    throw std::runtime_error("probe " PROBE_TEXT(PROBE_NAME) " cannot start");
#endif
    return PROBE_INIT_RESULT;
}
#endif

#ifndef PROBE_NO_EXIT
void ZORVPluginExit(void) {}
#endif

#ifndef PROBE_NO_TEXTS
char *ZORVPluginAbout(void)
{
#ifdef PROBE_TEXTS_THROW
    throw std::runtime_error("no about");
#endif
    static char about[] = "about " PROBE_TEXT(PROBE_NAME);
    return about;
}

char *ZORVPluginInfo(void)
{
#ifdef PROBE_TEXTS_THROW
    throw std::runtime_error("no info");
#endif
    static char info[] = "info " PROBE_TEXT(PROBE_NAME);
    return info;
}
#endif
}
