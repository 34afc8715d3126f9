// Edits that run out of memory partway: an edit is run from the same start
// with its first, second, third ... allocation failing, until it runs to its
// end. After each failure the model saves to the very bytes it saved to
// before, the undo history is the one it was, and the tree is whole; the
// edit that then runs with memory enough is recorded and undone.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct out_of_memory_sweep {
    const char *name;
    std::function<void()> start;         // the model and the selection, afresh
    std::function<void()> run;           // the edit
    std::function<std::string()> saved;  // the model as its saved bytes
    std::function<void()> empty;         // lets the whole model go
    // The blocks the test may leave behind (the world fixture's count): the
    // sweep adds what the edits that ran out could not take back.
    int *blocks_left_allowed;
    // What an edit was building when it ran out, not yet in its record, is
    // lost: a few blocks, never the edit's whole work.
    int max_lost_blocks = 64;
    // A whole-model record: recording it ends the older history, and when
    // its copy does not fit beside that history the history goes first, so
    // the edit may be done with its record alone in the history.
    bool whole_model = false;
    // With nothing left, the system heap runs out with the program's
    // allocator (support/system_heap_hook.h): giving the model back and
    // freeing what the edit made need neither, and lose no more than
    // max_lost_blocks.
    bool system_heap_too = false;
};

// While one lives, the leak checker is not told of blocks lost: what an
// edit that ran out had made and not yet recorded is not taken back (the
// sweeps bound it in blocks of the program's allocator).
struct losses_allowed {
    losses_allowed();
    ~losses_allowed();
    losses_allowed(const losses_allowed &) = delete;
    losses_allowed &operator=(const losses_allowed &) = delete;
};

// The names of the undo records, then "|", then those of the redo records.
std::vector<std::string> undo_history();

// Each failure gives back the model and its history.
void expect_taken_back(const out_of_memory_sweep &sweep);
// With every allocation failing from the n-th on, nothing is left for giving
// the model back either: the tree stays whole, and the model is as it was
// with its history, or the history is gone.
void expect_whole_with_nothing_left(const out_of_memory_sweep &sweep);
