// Shared by the image-reader harnesses: the readers explain every refusal on
// standard error, which would drown the fuzzer's output, so their messages go
// to /dev/null while sanitizer reports keep the real standard error.
#pragma once

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "core/hooks_headless.h"

inline int quiet_image_readers()
{
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (saved < 0 || null < 0)
        return 1;
    __sanitizer_set_report_fd(reinterpret_cast<void *>((intptr_t)saved));
    dup2(null, 2);
    close(null);
    headless_set_echo(false);
    return 0;
}
