// The soundness of a model tree, as a text: what the unit tests expect of
// every tree they leave and the fuzz harnesses of every model a reader
// answers. No test framework here, so the harnesses can use it too.
#pragma once

#include <string>

struct object_t;

// Every broken invariant below root, one line each; empty when the tree is
// sound. Stored counts equal list lengths, every vertex and surface names
// its object as owner, every child names its parent, every corner uses a
// vertex of the same object, nothing is listed twice, surface corner counts
// match, and every object (subdivision copies too) is live in the id table.
std::string tree_faults(const object_t *root);
