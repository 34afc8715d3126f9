// A plain Tcl interpreter for tests of the program's Tcl side without a
// display: the bridge attached to it, and procedures that a test defines to
// stand in for the scripts' and record the words they get in ::calls.
#pragma once

#include <gtest/gtest.h>
#include <tcl.h>

#include <string>
#include <vector>

class StubInterpreterTest : public testing::Test {
protected:
    // Makes the interpreter, attaches the bridge to it and runs `stand_ins`
    // (none when null).
    void open_interpreter(const char *stand_ins);
    // Detaches the bridge and deletes the interpreter.
    void TearDown() override;

    // The calls the stand-ins recorded in ::calls since the last look, each
    // as its words; the list is emptied.
    std::vector<std::vector<std::string>> recorded_calls();
    // A global variable's value, or "(unset)".
    std::string var(const char *name);
    // Runs a script, which must succeed; answers its result.
    std::string eval(const std::string &script);

    Tcl_Interp *ip = nullptr;
};
