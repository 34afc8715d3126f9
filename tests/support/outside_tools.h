// What the comparison tests need from outside the project: independent
// programs (qhull, POV-Ray, Node), the reader built on Coin, the npm package
// of the VRML 2.0 reader. The install step (`make deps`, which runs
// scripts/install-deps.sh) provides them all; a test that finds one missing
// says which and how to get it, instead of failing on what it cannot read.
#pragma once

#include <gtest/gtest.h>

#include <string>

// "" when `path` is a program that can run; else what is missing: `what`
// (as the reader knows it) and the Debian package that brings it.
std::string missing_program(const std::string &path, const char *what, const char *package);
// "" when the npm package is installed beside `script` (in its folder's
// node_modules) and Node itself is there; else what is missing.
std::string missing_node_package(const std::string &node, const std::string &script, const char *package);

// Ends the test as a failure that names what is missing.
#define ASSERT_AVAILABLE(missing)                         \
    do {                                                  \
        const std::string why_missing = (missing);        \
        if (!why_missing.empty())                         \
            FAIL() << why_missing;                        \
    } while (0)
