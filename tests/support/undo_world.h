// A world fixture for tests of undoable commands: undo on with the default
// limit, nothing selected, group mode, dialogs recorded and not printed, an
// empty hook record; the undo and redo lists are emptied before the world
// goes, so every record is released, and the preferences come back.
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
        saved_prefs = prefs;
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
        prefs = saved_prefs;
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

    // The label `undo` would take, or "" when the list is empty.
    static std::string undo_label()
    {
        Undoable *u = current_undo_record();
        return u && u->get_name() ? u->get_name() : "";
    }

    // The texts of the recorded calls to one hook since the last
    // headless_clear, in order; the last of them, or "<none>".
    static std::vector<std::string> texts_of(const std::string &hook)
    {
        std::vector<std::string> out;
        for (const hook_call &c : headless_calls_named(hook))
            out.push_back(c.size() > 1 ? c[1] : std::string());
        return out;
    }
    static std::string last_text(const std::string &hook)
    {
        std::vector<std::string> all = texts_of(hook);
        return all.empty() ? std::string("<none>") : all.back();
    }

    // The preferences as the test found them.
    prefs_t saved_prefs{};

private:
    int saved_mode = 0;
};
