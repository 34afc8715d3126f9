// Feeds arbitrary bytes to the native model reader as a file: the current
// reader and, through the header's version, the reader of the older
// versions. Whatever it answers is freed again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/hooks_headless.h"
#include "core/object.h"
#include "core/prefs.h"
#include "formats/native/native.h"

static int input_fd = -1;
static std::string input_path;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The reader reports every faulty line; the fuzzer's own output is on
    // standard error.
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    headless_set_echo(false);
    prefs.subdivision_max_polys = default_prefs.subdivision_max_polys;
    prefs.default_crease_angle = default_prefs.default_crease_angle;
    prefs.disk_segments = default_prefs.disk_segments;
    input_fd = memfd_create("zv-input", 0);
    if (input_fd < 0)
        return 1;
    input_path = "/proc/self/fd/" + std::to_string(input_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (ftruncate(input_fd, 0) != 0 || pwrite(input_fd, data, size, 0) != (ssize_t)size)
        return 0;
    object_t *root = readfile_zv2(input_path.c_str());
    if (root)
        object_free(root);
    headless_clear();
    return 0;
}
