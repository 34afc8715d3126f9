// The TrueType text command on extruded and bevelled text of 100 and 1,000
// characters at detail 10: each glyph is built once, every character is a
// copy, so the time per character should stay flat as the text grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/object.h"
#include "core/undo.h"
#include "core/world.h"
#include "text/ttfont.h"

static std::string text_of(int n)
{
    const std::string pangram = "The quick brown fox jumps over the lazy dog. ";
    std::string text;
    while ((int)text.size() < n)
        text += pangram;
    text.resize((size_t)n);
    return text;
}

static void run_text(benchmark::State &state, const char *kind)
{
    if (!world)
        world = new_world();
    std::string text = text_of((int)state.range(0));
    std::vector<std::string> words = {"ttfont_create_text", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      text, kind, "12", "0.5", "20", "45", "10"};
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(&w[0]);
    for (auto _ : state) {
        ttfont_create_text((int)argv.size(), argv.data());
        state.PauseTiming();
        clear_all_undos();
        while (world->kids)
            object_delete(static_cast<object_t *>(world->kids->data));
        state.ResumeTiming();
    }
    // Seconds per character.
    state.counters["per_char"] = benchmark::Counter((double)text.size(), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}

static void BM_ExtrudedText(benchmark::State &state) { run_text(state, "E"); }
static void BM_BevelledText(benchmark::State &state) { run_text(state, "B"); }

BENCHMARK(BM_ExtrudedText)->Arg(100)->Arg(1000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BevelledText)->Arg(100)->Arg(1000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
