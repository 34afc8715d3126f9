// What the reader harnesses share: readers take a file name, so each input
// is written to one in-memory file whose /proc path stays the same; the
// readers' reports go to /dev/null, the fuzzer's own to standard error.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/hooks_headless.h"
#include "shell/prefs.h"

namespace fuzz_file {

inline int &fd()
{
    static int input_fd = -1;
    return input_fd;
}

inline std::string &path()
{
    static std::string input_path;
    return input_path;
}

// Call from LLVMFuzzerInitialize; 0 on success.
inline int init()
{
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    headless_set_echo(false);
    prefs = default_prefs;
    fd() = memfd_create("zv-input", 0);
    if (fd() < 0)
        return 1;
    path() = "/proc/self/fd/" + std::to_string(fd());
    return 0;
}

// The input as the file's whole content; false when it cannot be written.
inline bool load(const uint8_t *data, size_t size)
{
    return ftruncate(fd(), 0) == 0 && pwrite(fd(), data, size, 0) == (ssize_t)size;
}

}  // namespace fuzz_file
