// What a row of the command table must agree on with its handler, checked
// while the table compiles: the argument template spells the handler's
// parameters, the word count is the template's length, and the dispatcher
// has a typed call for the template.
#pragma once

#include <type_traits>

// The templates the dispatcher can call, one typed call each (dispatch.cpp
// builds its calls from the same spellings and checks they agree).
constexpr const char *dispatched_templates[] = {
    "d",   "f",  "s",  "dd",     "df",      "ddd",
    "dsd", "dss", "ss", "sss",    "dsss",    "sd",
    "ds",  "ff", "fff", "ffffff", "dffffff", "dffffffffffffff",
};

// Why a row and its handler disagree.
enum class command_row_fault {
    none,
    template_unknown,       // no typed call for this template
    count_not_template,     // the word count is not the template's length
    handler_arity,          // the handler takes another number of parameters
    handler_parameter,      // a parameter's type is not its template character's
    no_template_with_words, // a row without template must take no words
    argv_handler,           // "argv" needs fn(int argc, char **argv)
    handler_return,         // the handler returns a value the call cannot drop
};

namespace command_row_detail {

constexpr bool same_text(const char *a, const char *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

constexpr int text_length(const char *s)
{
    int n = 0;
    while (s[n])
        n++;
    return n;
}

// The template character of a handler parameter, or 0 for a type no slot
// carries. A string handler may promise not to write the word.
template <typename T>
constexpr char slot_of()
{
    if (std::is_same<T, int>::value)
        return 'd';
    if (std::is_same<T, float>::value)
        return 'f';
    if (std::is_same<T, char *>::value || std::is_same<T, const char *>::value)
        return 's';
    return 0;
}

template <typename F>
struct handler_shape;

template <typename R, typename... A>
struct handler_shape<R (*)(A...)> {
    static constexpr int arity = sizeof...(A);
    // One spare cell so that a handler without parameters has an array too.
    static constexpr char slots[sizeof...(A) + 1] = {slot_of<A>()..., '\0'};
    static constexpr bool takes_argv = std::is_same<void (*)(A...), void (*)(int, char **)>::value;
    // The dispatcher calls every handler as one returning void: a number or
    // a pointer comes back in a register and is dropped, but a class
    // returned by value is written through a hidden first parameter that
    // such a call does not pass.
    static constexpr bool drops_result = std::is_void<R>::value || std::is_scalar<R>::value;
};

// noexcept is part of a function's type; it changes nothing for the call.
template <typename R, typename... A>
struct handler_shape<R (*)(A...) noexcept> : handler_shape<R (*)(A...)> {
};

constexpr bool dispatched(const char *arg_template)
{
    for (const char *known : dispatched_templates)
        if (same_text(known, arg_template))
            return true;
    return false;
}

}  // namespace command_row_detail

// The fault of a row whose handler has pointer type F, or none. Whatever the
// handler returns is ignored, so it may return nothing, a number or a pointer.
template <typename F>
constexpr command_row_fault command_row_check(int nargs, const char *arg_template)
{
    using shape = command_row_detail::handler_shape<F>;
    if (!shape::drops_result)
        return command_row_fault::handler_return;
    if (!arg_template)
        return nargs != 0 ? command_row_fault::no_template_with_words
               : shape::arity != 0 ? command_row_fault::handler_arity
                                   : command_row_fault::none;
    if (command_row_detail::same_text(arg_template, "argv"))
        return shape::takes_argv ? command_row_fault::none : command_row_fault::argv_handler;
    if (!command_row_detail::dispatched(arg_template))
        return command_row_fault::template_unknown;
    if (command_row_detail::text_length(arg_template) != nargs)
        return command_row_fault::count_not_template;
    if (shape::arity != nargs)
        return command_row_fault::handler_arity;
    for (int i = 0; i < nargs; i++)
        if (shape::slots[i] != arg_template[i])
            return command_row_fault::handler_parameter;
    return command_row_fault::none;
}

// The row's word count, once the row is found sound; a fault stops the
// build with its reason at the row.
template <command_row_fault Fault>
constexpr int command_row_words(int nargs)
{
    static_assert(Fault != command_row_fault::template_unknown,
                  "command row: the dispatcher has no typed call for this argument template");
    static_assert(Fault != command_row_fault::count_not_template,
                  "command row: the word count is not the length of the argument template");
    static_assert(Fault != command_row_fault::handler_arity,
                  "command row: the handler takes another number of parameters than the template spells");
    static_assert(Fault != command_row_fault::handler_parameter,
                  "command row: a handler parameter is not of its template character's type "
                  "(d int, f float, s char *)");
    static_assert(Fault != command_row_fault::no_template_with_words,
                  "command row: a row without argument template takes no words");
    static_assert(Fault != command_row_fault::handler_return,
                  "command row: the handler returns a class by value; return nothing, a number or a pointer");
    static_assert(Fault != command_row_fault::argv_handler,
                  "command row: an \"argv\" row needs a handler fn(int argc, char **argv)");
    return nargs;
}

// A row of the built-in table, checked against its handler's type.
#define ZV_COMMAND(name, fn, nargs, arg_template, usage, description)                                   \
    {                                                                                                   \
        name, reinterpret_cast<void *>(fn),                                                             \
            command_row_words<command_row_check<decltype(&fn)>(nargs, arg_template)>(nargs), arg_template, \
            usage, description                                                                          \
    }
