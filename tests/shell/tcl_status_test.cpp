// The interface refresh tells Tcl first about the linked variables the core
// changed, so that widgets and traces bound to them are up to date when the
// scripts' sync_ui runs.
#include <gtest/gtest.h>

#include <string>

#include "core/hooks.h"
#include "core/prefs.h"
#include "core/undo.h"
#include "core/world.h"
#include "shell/tcl_setup.h"
#include "support/stub_interpreter.h"
#include "tk/tcl_interp.h"

namespace {

const char *const watched[] = {"undo_count", "objects_are_hidden", "objects_are_locked"};

// sync_ui records, for each watched variable, how often Tcl had been told of
// a change and the value it had been told.
const char *const scripts = R"tcl(
    foreach name {undo_count objects_are_hidden objects_are_locked} {
        set ::writes($name) 0
        set ::told($name) -
        trace add variable ::$name write [list apply {{name args} {
            incr ::writes($name)
            set ::told($name) [set ::$name]
        }} $name]
    }
    proc sync_ui {} {
        set ::seen {}
        foreach name {undo_count objects_are_hidden objects_are_locked} {
            lappend ::seen $::writes($name) $::told($name)
        }
    }
)tcl";

class TclStatus : public StubInterpreterTest {
protected:
    void SetUp() override
    {
        open_interpreter(nullptr);
        init_prefs();
        link_c_and_ui_vars();
        ASSERT_EQ(Tcl_Eval(ip, scripts), TCL_OK) << Tcl_GetStringResult(ip);
    }

    void TearDown() override
    {
        undo_count = objects_are_hidden = objects_are_locked = 0;
        for (listitem *item = pref_list; item; item = item->next) {
            prefspec *spec = static_cast<prefspec *>(item->data);
            Tcl_UnlinkVar(ip, ("prefs_" + std::string(spec->name)).c_str());
        }
        StubInterpreterTest::TearDown();
        init_prefs();
    }
};

TEST_F(TclStatus, RefreshTellsTclOfLinkedChangesBeforeSyncUiAndPrintsNothing)
{
    undo_count = 3;
    objects_are_hidden = 1;
    objects_are_locked = 1;
    testing::internal::CaptureStdout();
    display_status();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(var("seen"), "1 3 1 1 1 1");

    objects_are_hidden = 0;
    display_status();
    EXPECT_EQ(var("seen"), "2 3 2 0 2 1");
}

TEST_F(TclStatus, UpdatingEveryLinkedVariableByHandNamesEach)
{
    undo_count = 5;
    testing::internal::CaptureStdout();
    ui_update_linked_vars();
    std::string printed = testing::internal::GetCapturedStdout();
    for (const char *name : watched) {
        SCOPED_TRACE(name);
        EXPECT_NE(printed.find(std::string(name) + "\n"), std::string::npos);
        EXPECT_EQ(var((std::string("writes(") + name + ")").c_str()), "1");
    }
    EXPECT_EQ(var("told(undo_count)"), "5");
}

}  // namespace
