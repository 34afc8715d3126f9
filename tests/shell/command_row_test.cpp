// The check that stops the build on a command row whose argument template,
// word count and handler disagree: each kind of disagreement is found, and
// sound rows pass.
#include <gtest/gtest.h>

#include "shell/command_row.h"

namespace {

// Handlers of each shape the check has to tell apart. None of them is ever called: check_of uses
// only its argument's type, so their bodies just have to compile.
void no_parameters() {}
int returns_a_number(int) { return 1; }
void takes_int(int) {}
void takes_float(float) {}
void takes_double(double) {}
void takes_unsigned(unsigned) {}
void takes_word(char *) {}
void takes_const_word(const char *) {}
void takes_int_word(int, char *) {}
void takes_argv(int, char **) {}
void takes_int_noexcept(int) noexcept {}
const char *returns_a_pointer(int) { return ""; }
// A class returned by value; the cases expect the check to refuse it as handler_return, while the
// int and pointer returns of returns_a_number and returns_a_pointer pass.
struct text_value {
    char text[32];
};
text_value returns_a_class(int) { return {}; }

using check_fn = command_row_fault (*)(int, const char *);

// Deduces F from the handler's pointer type, so each case can name command_row_check<F> without
// spelling out decltype; the passed value itself is discarded.
template <typename F>
constexpr check_fn check_of(F)
{
    return &command_row_check<F>;
}

// One row as the command table would describe it, through its word count and argument template,
// with the fault the check must answer for the given handler.
struct row_case {
    const char *what;
    check_fn check;
    int nargs;
    const char *arg_template;
    command_row_fault expected;
};

// The build refuses these at compile time too: the table's macro asks the
// same question.
static_assert(command_row_check<decltype(&takes_double)>(1, "f") == command_row_fault::handler_parameter, "");
static_assert(command_row_check<decltype(&takes_int_word)>(2, "ds") == command_row_fault::none, "");

TEST(CommandRow, EachDisagreementIsFoundAndSoundRowsPass)
{
    using fault = command_row_fault;
    // Sound rows come first, then one group per fault, told apart by which pair disagrees.
    // takes_int with count 2 and template "d" matches its template, so only the count is wrong
    // (count_not_template). takes_int_word with count 1 and "d" has count and template agreeing
    // but the handler longer (handler_arity). "dfdf" uses known letters yet is refused like the
    // empty template. "argv" accepts any count, here 8, but only for an (int, char **) handler.
    const row_case cases[] = {
        {"no words", check_of(&no_parameters), 0, nullptr, fault::none},
        {"one int", check_of(&takes_int), 1, "d", fault::none},
        {"return value ignored", check_of(&returns_a_number), 1, "d", fault::none},
        {"pointer returned and ignored", check_of(&returns_a_pointer), 1, "d", fault::none},
        {"float", check_of(&takes_float), 1, "f", fault::none},
        {"word", check_of(&takes_word), 1, "s", fault::none},
        {"word not written", check_of(&takes_const_word), 1, "s", fault::none},
        {"int and word", check_of(&takes_int_word), 2, "ds", fault::none},
        {"noexcept handler", check_of(&takes_int_noexcept), 1, "d", fault::none},
        {"argv with any count", check_of(&takes_argv), 8, "argv", fault::none},

        {"int read as float", check_of(&takes_int), 1, "f", fault::handler_parameter},
        {"float read as int", check_of(&takes_float), 1, "d", fault::handler_parameter},
        {"double for a float slot", check_of(&takes_double), 1, "f", fault::handler_parameter},
        {"unsigned for an int slot", check_of(&takes_unsigned), 1, "d", fault::handler_parameter},
        {"word into an int", check_of(&takes_int), 1, "s", fault::handler_parameter},
        {"parameters swapped", check_of(&takes_int_word), 2, "sd", fault::handler_parameter},
        {"argv handler under a template", check_of(&takes_argv), 2, "ds", fault::handler_parameter},

        {"template longer than handler", check_of(&takes_int), 2, "dd", fault::handler_arity},
        {"template shorter than handler", check_of(&takes_int_word), 1, "d", fault::handler_arity},
        {"no template, handler with parameter", check_of(&takes_int), 0, nullptr, fault::handler_arity},

        {"count above template", check_of(&takes_int), 2, "d", fault::count_not_template},
        {"count below template", check_of(&takes_int_word), 1, "ds", fault::count_not_template},

        {"unknown character", check_of(&takes_int), 1, "x", fault::template_unknown},
        {"template without typed call", check_of(&takes_int_word), 4, "dfdf", fault::template_unknown},
        {"empty template", check_of(&no_parameters), 0, "", fault::template_unknown},

        {"words without template", check_of(&takes_int), 1, nullptr, fault::no_template_with_words},

        {"argv on a typed handler", check_of(&takes_int), 1, "argv", fault::argv_handler},
        {"argv on a bare handler", check_of(&no_parameters), 2, "argv", fault::argv_handler},

        {"class returned by value", check_of(&returns_a_class), 1, "d", fault::handler_return},
    };
    for (const row_case &c : cases) {
        // Labels any failed expectation with the row's description; without it every row of the
        // loop would report alike.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.check(c.nargs, c.arg_template), c.expected);
    }
}

}  // namespace
