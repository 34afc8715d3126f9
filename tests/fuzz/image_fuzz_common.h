// Shared by the image-reader harnesses: the readers explain every refusal on
// standard error, which would drown the fuzzer's output, so their messages go
// to /dev/null while sanitizer reports keep the real standard error; and the
// check of every image a reader answers.
#pragma once

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/hooks_headless.h"
#include "core/texture.h"
#include "formats/images/images.h"

// The real standard error, once the readers' messages are sent away.
inline int &fuzz_report_fd()
{
    static int fd = 2;
    return fd;
}

inline int quiet_image_readers()
{
    int saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (saved < 0 || null < 0)
        return 1;
    fuzz_report_fd() = saved;
    __sanitizer_set_report_fd(reinterpret_cast<void *>((intptr_t)saved));
    dup2(null, 2);
    close(null);
    headless_set_echo(false);
    return 0;
}

// An image a reader answered must hold what its size says: sides within the
// readers' limit, one to four bytes a pixel, and every byte of its pixels
// there to be read (the sanitizer sees a block that is too short). A broken
// image stops the run (abort), so that libFuzzer keeps the input.
inline void fuzz_check_pixels(int width, int height, int depth, const unsigned char *data)
{
    const char *fault = nullptr;
    if (width < 0 || height < 0 || width > ZV_IMAGE_MAX_SIDE || height > ZV_IMAGE_MAX_SIDE)
        fault = "sides outside the readers' limit";
    else if (depth < 1 || depth > 4)
        fault = "a pixel size other than one to four bytes";
    else if ((long long)width * height > 0 && !data)
        fault = "no pixels";
    if (fault) {
        dprintf(fuzz_report_fd(), "the reader answered a broken image (%d x %d x %d): %s\n", width, height,
                depth, fault);
        abort();
    }
    size_t bytes = (size_t)width * (size_t)height * (size_t)depth;
    volatile unsigned sum = 0;
    for (size_t i = 0; i < bytes; i++)
        sum = sum + data[i];
}

inline void fuzz_check_image(const ZVImageStruct *image)
{
    if (image)
        fuzz_check_pixels(image->width, image->height, image->depth, image->data);
}
