// What the tests of the registries, the query commands and the start-up
// imports share: a fresh world with an empty undo history, selection and
// registries, the headless hooks, a scratch folder, and running a command as
// the scripts would.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/command_result.h"
#include "core/hooks_headless.h"
#include "core/palette.h"
#include "ops/ops_fixture.h"
#include "shell/commands.h"
#include "shell/registry.h"
#include "support/scratch_folder.h"

// OpsTest gives the fresh world, the empty history and selection, the
// preferences put back and the headless hooks; this adds empty registries
// and a scratch folder.
class ModelCommandsTest : public OpsTest, protected scratch_folder {
protected:
    void SetUp() override
    {
        zv_registries_clear();
        OpsTest::SetUp();
        palette_at_start = palette_blocks();
        headless_clear_answers();
        headless_set_echo(false);
        ASSERT_TRUE(make_scratch("zorv-shell"));
    }

    void TearDown() override
    {
        remove_scratch();
        command_result_clear();
        headless_clear();
        headless_clear_answers();
        headless_set_echo(true);
        zv_registries_clear();
        allocations_at_start += palette_blocks() - palette_at_start;
        OpsTest::TearDown();
    }

    // Runs a command as the `zorv` word would; answers its result text.
    static std::string run(std::vector<std::string> words)
    {
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(&w[0]);
        do_command((int)argv.size(), argv.data());
        const char *r = command_result_get();
        return r ? r : "";
    }

    // The palette keeps the materials a loaded file added, with their names.
    static int palette_blocks() { return 2 * num_palette + (palette ? 1 : 0); }

    int palette_at_start = 0;
};

// A native file: the world holding one triangle object per name, side by side.
std::string native_file_text(const std::vector<std::string> &names);

// Every importer a user may meet: the built-in ones and the sample OFF
// plug-in's.
class EveryImporterTest : public ModelCommandsTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Each suffix every importer claims ("vec .r2v" lists two).
std::vector<std::string> importer_suffixes();
