// The main of the test programs that link the model: GoogleTest's own, plus
// the reset that lets their tests run in any order, alone or together.
#include <gtest/gtest.h>

#include "support/program_state.h"

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    reset_program_state_before_each_test();
    return RUN_ALL_TESTS();
}
