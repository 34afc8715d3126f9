// The input of a reader's fuzz harness as a file: the bytes go into one
// in-memory file whose path the reader opens like any other.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/hooks_headless.h"
#include "core/import_budget.h"
#include "core/material.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "fuzz_model_use.h"
#include "support/tree_check.h"

class fuzz_input {
public:
    // Readers report every fault on standard output; the fuzzer's own output
    // is on standard error.
    bool init(const char *name)
    {
        if (!freopen("/dev/null", "w", stdout))
            return false;
        headless_set_echo(false);
        // The settings the readers consult, as a fresh start has them.
        prefs.subdivision_max_polys = default_prefs.subdivision_max_polys;
        prefs.default_crease_angle = default_prefs.default_crease_angle;
        prefs.disk_segments = default_prefs.disk_segments;
        prefs.recalc_normals = default_prefs.recalc_normals;
        prefs.swap_3ds_yz = default_prefs.swap_3ds_yz;
        prefs.optimize_3ds_import = default_prefs.optimize_3ds_import;
        prefs.md2_swap_yz = default_prefs.md2_swap_yz;
        prefs.ellipse_segments = default_prefs.ellipse_segments;
        prefs.num_surface_div = default_prefs.num_surface_div;
        // A small input may ask for a large model: what a reader may make is
        // kept well under the fuzzer's memory limit, and small enough that
        // building, checking and freeing it under the sanitizers stays well
        // inside the time limit of one input.
        import_budget_set_limit(64LL << 20);
        palette_length_ = num_palette;
        if (!model_use.init())
            return false;
        fd_ = memfd_create(name, 0);
        path_ = "/proc/self/fd/" + std::to_string(fd_);
        return fd_ >= 0;
    }

    // The path of a file holding exactly the bytes, or null.
    char *put(const uint8_t *data, size_t size)
    {
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != (ssize_t)size)
            return nullptr;
        return &path_[0];
    }

    // What the program does with a model, done to each one a reader makes.
    fuzz_model_use model_use;

    // The palette only grows, also by what a refused file appended; each
    // input starts from the palette of a fresh start, so that a long run does
    // not gather the materials of every input before it.
    void forget_materials()
    {
        for (int i = palette_length_; i < num_palette; i++)
            material_free(palette[i]);
        if (num_palette > palette_length_)
            num_palette = palette_length_;
    }

private:
    int palette_length_ = 0;
    int fd_ = -1;
    std::string path_;
};

// A model a reader answered must be a sound tree: a broken one stops the run
// (abort), so that libFuzzer keeps the input that made it.
inline void fuzz_check_model(const object_t *model)
{
    if (!model)
        return;
    std::string faults = tree_faults(model);
    if (faults.empty())
        return;
    fprintf(stderr, "the reader answered a broken model:\n%s", faults.c_str());
    abort();
}

// The two entry points of a harness that feeds each input to `read` (a
// reader taking a file name), checks what it answers, uses it as the
// program would and frees it.
#define ZV_FUZZ_READER(label, read)                                                     \
    static fuzz_input input;                                                           \
    extern "C" int LLVMFuzzerInitialize(int *, char ***) { return input.init(label) ? 0 : 1; } \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)            \
    {                                                                                  \
        char *path = input.put(data, size);                                            \
        if (!path)                                                                     \
            return 0;                                                                  \
        object_t *result = read(path);                                                 \
        fuzz_check_model(result);                                                      \
        input.model_use.use(result);                                                   \
        if (result)                                                                    \
            object_free(result);                                                       \
        input.forget_materials();                                                      \
        headless_clear();                                                              \
        return 0;                                                                      \
    }
