// Running an independent program that a test compares with (a reader, a
// renderer, a geometry tool) and collecting what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct program_result {
    int status;  // the exit status, -1 when it did not run or end normally
    std::string output;
};

// Runs a command line (its words already quoted) through the shell and
// collects what it prints on standard output.
inline program_result run_program(const std::string &command)
{
    program_result r{-1, ""};
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
