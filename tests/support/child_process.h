// Part of a test run in a forked child: a file-size limit or a dropped
// privilege stays in the child, and the test reads back what it answered.
// This is how failures of writing are provoked that hold for root too.
#pragma once

#include <functional>
#include <string>

struct child_options {
    // As root, the child becomes the user nobody before the body runs, so
    // file permissions hold for it as for any user.
    bool unprivileged = false;
    // Files may not grow past this many bytes: a write beyond fails with
    // "File too large" instead of raising the signal. Negative: no limit.
    long long file_size_limit = -1;
    // The child is killed after this long.
    int time_limit_seconds = 30;
};

struct child_result {
    bool finished = false;  // the body returned
    int status = -1;        // the child's exit status; -1 when a signal or the time limit ended it
    std::string report;     // what the body answered
    std::string printed;    // its standard output and standard error together
    std::string problem;    // why the body did not return: set-up, exit, signal or time limit
};

// Runs body in a forked child. The body must not use test assertions (their
// failures would stay in the child): it answers a text, which the test
// checks. Whatever the body prints is captured, never shown. A body may
// also end the child itself (a program's main that exits): then status
// tells how.
child_result run_in_child(const std::function<std::string()> &body, const child_options &options = child_options());
