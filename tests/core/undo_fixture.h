// A world fixture for tests of undoable commands: undo on with the default
// limit, nothing selected, group mode, an empty hook record; the undo and
// redo lists are emptied before the world goes, so every record is released.
#pragma once

#include <string>
#include <vector>

#include "core/hooks_headless.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "support/model_fixtures.h"

class UndoWorldTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        saved_levels = prefs.undo_levels2;
        saved_mode = selectmode;
        prefs.undo_levels2 = 500;
        selectmode = SELECT_MODE_GROUP;
        clear_all_undos();
        clear_all_redos();
        clear_selection();
        headless_set_echo(false);
        headless_clear();
    }

    void TearDown() override
    {
        clear_all_undos();
        clear_all_redos();
        clear_selection();
        prefs.undo_levels2 = saved_levels;
        selectmode = saved_mode;
        headless_set_echo(true);
        WorldTest::TearDown();
    }

    // The names of the records of an undo or redo list, newest first.
    static std::vector<std::string> names_of(listitem *list)
    {
        std::vector<std::string> out;
        for (listitem *p = list; p; p = p->next)
            out.push_back(static_cast<Undoable *>(p->data)->get_name());
        return out;
    }

    // The texts of the recorded calls to one hook, in order.
    static std::vector<std::string> words_of(const std::string &hook)
    {
        std::vector<std::string> out;
        for (const hook_call &c : headless_calls_named(hook))
            out.push_back(c.size() > 1 ? c[1] : std::string());
        return out;
    }
    static std::string last_word_of(const std::string &hook)
    {
        std::vector<std::string> all = words_of(hook);
        return all.empty() ? std::string("<none>") : all.back();
    }

private:
    int saved_levels = 500;
    int saved_mode = 0;
};
