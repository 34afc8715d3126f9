// The stub interpreter of the tests of the program's Tcl side.
#include "support/stub_interpreter.h"

#include "shell/tcl_setup.h"

void StubInterpreterTest::open_interpreter(const char *stand_ins)
{
    ip = Tcl_CreateInterp();
    tcl_bridge_attach(ip);
    if (stand_ins) {
        // An ASSERT here returns only from this helper, so the calling test goes on unless it
        // checks for a fatal failure.
        ASSERT_EQ(Tcl_Eval(ip, stand_ins), TCL_OK) << Tcl_GetStringResult(ip);
    }
}

void StubInterpreterTest::TearDown()
{
    // Nothing to undo when open_interpreter was never called.
    if (!ip)
        return;
    // The bridge is detached while the interpreter still exists.
    tcl_bridge_detach();
    Tcl_DeleteInterp(ip);
    ip = nullptr;
}

std::vector<std::vector<std::string>> StubInterpreterTest::recorded_calls()
{
    std::vector<std::vector<std::string>> out;
    Tcl_Obj *list = Tcl_GetVar2Ex(ip, "calls", nullptr, TCL_GLOBAL_ONLY);
    int n = 0;
    Tcl_Obj **items = nullptr;
    // An unset ::calls counts as no calls.
    if (list)
        Tcl_ListObjGetElements(ip, list, &n, &items);
    for (int i = 0; i < n; i++) {
        int m = 0;
        Tcl_Obj **words = nullptr;
        // Each record is split as a Tcl list, so a record "move 1 2" gives {"move", "1", "2"}.
        Tcl_ListObjGetElements(ip, items[i], &m, &words);
        std::vector<std::string> call;
        for (int j = 0; j < m; j++)
            call.push_back(Tcl_GetString(words[j]));
        out.push_back(call);
    }
    // Emptied so the next look sees only newer calls.
    Tcl_SetVar(ip, "calls", "", TCL_GLOBAL_ONLY);
    return out;
}

std::string StubInterpreterTest::var(const char *name)
{
    const char *v = Tcl_GetVar(ip, name, TCL_GLOBAL_ONLY);
    return v ? v : "(unset)";
}

std::string StubInterpreterTest::eval(const std::string &script)
{
    int code = Tcl_Eval(ip, script.c_str());
    std::string result = Tcl_GetStringResult(ip);
    // EXPECT, not ASSERT, so the test goes on and still gets the result to inspect.
    EXPECT_EQ(code, TCL_OK) << script << ": " << result;
    return result;
}
