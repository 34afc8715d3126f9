// Commands that run out of memory while they build model records: each
// answers "out of memory", leaves a valid model that is as it was (or whose
// history no longer pretends to lead back, or whose new record undoes the
// half change), and the program goes on. Every allocation of a command is
// made to fail in turn, in a forked child so that a crash is seen as one.
#include <gtest/gtest.h>
#include <tcl.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/command_result.h"
#include "core/hooks_headless.h"
#include "core/lights.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/world.h"
#include "formats/native/native.h"
#include "model_commands_fixture.h"
#include "ops/point_sets.h"
#include "shell/registry.h"
#include "shell/startup.h"
#include "shell/tcl_setup.h"
#include "tk/tcl_interp.h"
#include "support/child_process.h"
#include "support/model_fixtures.h"
#include "support/scratch_folder.h"

namespace {

using strings = std::vector<std::string>;

// The model without addresses: a whole-model undo brings back copies.
void describe(const object_t *obj, std::ostringstream &out)
{
    out << "object '" << (obj->name ? obj->name : "") << "' " << obj->type << " " << obj->numvert << " "
        << obj->numsurf << " " << obj->numkids << "\n";
    std::unordered_map<const vertex_t *, int> index;
    for (listitem *p = obj->vertices; p; p = p->next) {
        const vertex_t *v = static_cast<vertex_t *>(p->data);
        index.emplace(v, (int)index.size());
        out << " v " << v->x << " " << v->y << " " << v->z << "\n";
    }
    for (listitem *p = obj->surfaces; p; p = p->next) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        out << " s " << s->material;
        for (listitem *c = s->corners; c; c = c->next)
            out << " " << index[static_cast<svertex_t *>(c->data)->vertex];
        out << "\n";
    }
    for (listitem *k = obj->kids; k; k = k->next)
        describe(static_cast<object_t *>(k->data), out);
}

std::string model_text()
{
    std::ostringstream out;
    describe(world, out);
    return out.str();
}

std::string history_text()
{
    std::string text;
    for (listitem *p = undo_records(); p; p = p->next)
        text += std::string(static_cast<Undoable *>(p->data)->get_name()) + ";";
    text += "|";
    for (listitem *p = redo_records(); p; p = p->next)
        text += std::string(static_cast<Undoable *>(p->data)->get_name()) + ";";
    return text;
}

// Runs a command as the `zorv` word would; answers its result text.
struct commands : ModelCommandsTest {
    using ModelCommandsTest::run;
};

std::string run_quietly(std::vector<std::string> words) { return commands::run(std::move(words)); }

// What is wrong with the model after a command that failed; empty when
// nothing is. A history kept over a changed model must have a new record
// on top whose undo brings the model back; one that no longer leads back
// must be gone.
std::string problem_after_failure(const std::string &answer, const std::string &model_before,
                                  const std::string &history_before)
{
    // A whole-model record whose copy ran out beside the history lets the
    // history go and copies again: the command is done, with its record
    // alone, which undoes it.
    if (answer.empty() && undo_records() && !undo_records()->next && !redo_records() &&
        history_text() != history_before) {
        UNDO();
        if (model_text() == model_before)
            return "";
        return "answered '' after a failure, and the record left does not undo the change";
    }
    if (answer != "out of memory")
        return "answered '" + answer + "'";
    testing::AssertionResult valid = tree_is_valid(world);
    if (!valid)
        return std::string("the model is broken: ") + valid.message();
    const std::string history = history_text();
    if (model_text() == model_before && history == history_before)
        return "";
    if (!undo_records() && !redo_records())
        return "";
    // One new record on top of the older ones (or alone: a whole-model
    // record clears them), and nothing to redo.
    const std::string older = history_before.substr(0, history_before.find('|'));
    const size_t first = history.find(';');
    const std::string below = history.substr(first + 1);
    if (first != std::string::npos && (below == older + "|" || below == "|")) {
        UNDO();
        if (model_text() == model_before)
            return "";
        return "the record left on top does not undo the half change";
    }
    return "the model changed and the history is '" + history + "', was '" + history_before + "'";
}

// The model each run starts from, made afresh (the child lets the last one
// go): a group of a cube and a quad, and a quad, all selected by a record,
// so that a history that went can be told from one that stayed.
void fresh_model()
{
    clear_all_undos();
    clear_all_redos();
    clear_selection();
    world = new_world();
    make_group_of_two(world);
    make_quad(world);
    set_new_select_mode(SELECT_MODE_GROUP);
    select_all();
}

struct sweep_case {
    const char *what;
    std::vector<std::string> words;
    std::function<void()> prepare;  // after fresh_model, before each run; may be empty
};

// In a child: the command run from the same start with its n-th allocation
// failing, for n = 1, 2, ... until it runs to its end; then each n again
// with every allocation from there on failing, so that nothing is left for
// the report either. Answers the first problem, or "ok".
std::string sweep(const sweep_case &c)
{
    headless_set_echo(false);
    for (long persistent = 0; persistent < 2; persistent++) {
        for (long n = 1;; n++) {
            fresh_model();
            if (c.prepare)
                c.prepare();
            const std::string model_before = model_text(), history_before = history_text();
            memory_fail_from(n, persistent ? 1L << 40 : 1);
            const std::string answer = run_quietly(c.words);
            const bool failed = memory_failures() > 0;
            memory_fail_from(0);
            if (!failed) {
                if (answer == "out of memory")
                    return "answered out of memory without a failure";
                break;
            }
            std::string problem = problem_after_failure(answer, model_before, history_before);
            if (!problem.empty())
                return std::string(persistent ? "every allocation from " : "allocation ") + std::to_string(n) +
                       " failing: " + problem;
        }
    }
    // The program goes on: the command with memory enough.
    fresh_model();
    if (c.prepare)
        c.prepare();
    const std::string answer = run_quietly(c.words);
    return answer == "out of memory" ? "out of memory with memory enough" : "ok";
}

class OutOfMemoryCommands : public ModelCommandsTest {
protected:
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        zv_register_internal_file_importers();
    }

    void expect_survives(const sweep_case &c)
    {
        SCOPED_TRACE(c.what);
        child_options options;
        options.time_limit_seconds = 120;
        child_result run = run_in_child([&] { return sweep(c); }, options);
        ASSERT_TRUE(run.finished) << run.problem;
        EXPECT_EQ(run.report, "ok");
    }
};

}  // namespace

TEST_F(OutOfMemoryCommands, CreatingASphere)
{
    prefs.num_surface_div = 5;
    expect_survives({"create sphere", {"create_sphere"}, nullptr});
}

TEST_F(OutOfMemoryCommands, LoadingAFile)
{
    std::string file = write_file("two.zv", native_file_text({"left", "right"}));
    expect_survives({"load_file", {"load_file", file}, nullptr});
}

namespace {

// The names of the selected objects, in tree order.
void selected_names(const object_t *obj, std::string &out)
{
    for (listitem *k = obj->kids; k; k = k->next) {
        const object_t *kid = static_cast<object_t *>(k->data);
        if (kid->flags & OBJECT_SELECTED)
            out += std::string(kid->name ? kid->name : "") + ";";
        selected_names(kid, out);
    }
}

std::string selection_text()
{
    std::string out;
    selected_names(world, out);
    return out;
}

// A command that reads a file, run from the fresh model with its n-th
// allocation failing (then every allocation from the n-th on), for n = 1,
// 2, ... until it runs to its end. A failure leaves the model, its history
// and the selection as they were (with nothing left at all, the selection
// may be empty); a command that replaces the model may instead leave the
// file's model wholly in, with its step or no history. A failure the
// command gets over leaves what memory enough gives.
std::string sweep_file_command(const std::vector<std::string> &words, bool replaces)
{
    headless_set_echo(false);
    fresh_model();
    run_quietly(words);
    const std::string read_model = model_text(), read_history = history_text();
    for (long persistent = 0; persistent < 2; persistent++) {
        for (long n = 1;; n++) {
            fresh_model();
            const std::string model_before = model_text(), history_before = history_text(),
                              selection_before = selection_text();
            memory_fail_from(n, persistent ? 1L << 40 : 1);
            const std::string answer = run_quietly(words);
            const bool failed = memory_failures() > 0;
            memory_fail_from(0);
            if (!failed)
                break;
            const std::string at = std::string(persistent ? "every allocation from " : "allocation ") +
                                   std::to_string(n) + " failing: ";
            testing::AssertionResult valid = tree_is_valid(world);
            if (!valid)
                return at + "the model is broken: " + valid.message();
            const std::string history = history_text();
            if (answer != "out of memory") {
                if (answer == "1" && model_text() == read_model && history == read_history)
                    continue;
                return at + "answered '" + answer + "'";
            }
            const std::string selection = selection_text();
            const bool as_before = model_text() == model_before && history == history_before &&
                                   (selection == selection_before || (persistent && selection.empty()));
            const bool new_one_in =
                replaces && model_text() == read_model && (history == "|" || history == read_history);
            if (!as_before && !new_one_in)
                return at + "the model left is\n" + model_text() + "history '" + history + "', selection '" +
                       selection_text() + "'";
        }
    }
    return "ok";
}

}  // namespace

// Reading a file that runs out of memory costs the user nothing: opening
// keeps the old model until the new one is wholly in, and a load leaves
// the selection as it was.
TEST_F(OutOfMemoryCommands, ReadingAFileKeepsTheModelUntilTheNewOneIsIn)
{
    const std::string file = write_file("two.zv", native_file_text({"left", "right"}));
    for (const bool replaces : {true, false}) {
        const std::vector<std::string> words = {replaces ? "open_zv" : "load_file", file};
        SCOPED_TRACE(words[0]);
        child_options options;
        options.time_limit_seconds = 120;
        child_result run = run_in_child([&] { return sweep_file_command(words, replaces); }, options);
        ASSERT_TRUE(run.finished) << run.problem;
        EXPECT_EQ(run.report, "ok");
    }
}

TEST_F(OutOfMemoryCommands, CloningTheSelection)
{
    expect_survives({"clone_selection", {"clone_selection"}, nullptr});
}

TEST_F(OutOfMemoryCommands, RevolvingTheSelectionInPlace)
{
    prefs.revolve_segments = 3;
    prefs.revolve_degs = 90;
    expect_survives({"revolve", {"revolve", "1"}, [] {
                         set_new_select_mode(SELECT_MODE_OBJECT);
                         select_all();
                     }});
}

TEST_F(OutOfMemoryCommands, UndoingAndRedoingAWholeModelChange)
{
    prefs.revolve_segments = 2;
    prefs.revolve_degs = 90;
    auto revolved = [] {
        set_new_select_mode(SELECT_MODE_OBJECT);
        select_all();
        run_quietly({"revolve", "1"});
    };
    expect_survives({"undo", {"undo"}, revolved});
    expect_survives({"redo", {"redo"}, [&] {
                         revolved();
                         run_quietly({"undo"});
                     }});
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_checker_on = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_checker_on = true;
#else
constexpr bool address_checker_on = false;
#endif
#else
constexpr bool address_checker_on = false;
#endif

// Limits the process's address space to what it has mapped now and `more`
// bytes; `old` gets the limit to set again afterwards.
bool limit_address_space(long more, struct rlimit *old)
{
    long pages = 0;
    if (FILE *f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        fclose(f);
    }
    getrlimit(RLIMIT_AS, old);
    struct rlimit small = *old;
    small.rlim_cur = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (rlim_t)more;
    return setrlimit(RLIMIT_AS, &small) == 0;
}

}  // namespace

// The real thing: a sphere far larger than the address space allowed. The
// command answers, the model is as it was, and with the limit lifted the
// program makes the next shape. The sanitizers reserve more address space
// than any such limit.
TEST(OutOfMemory, ASphereLargerThanTheMemoryLeftIsRefusedAndTheProgramGoesOn)
{
    if (address_checker_on)
        GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
    child_result run = run_in_child([] {
        headless_set_echo(false);
        world = new_world();
        make_quad(world);
        prefs.num_surface_div = 3000;
        struct rlimit old_limit;
        if (!limit_address_space(192L << 20, &old_limit))
            return std::string("can't limit the address space");
        std::string answer = run_quietly({"create_sphere"});
        setrlimit(RLIMIT_AS, &old_limit);
        std::string report = answer + "; " + std::to_string(world->numkids - 1) + " added; ";
        report += tree_is_valid(world) ? "valid" : "broken";
        prefs.num_surface_div = 8;
        const std::string then = run_quietly({"create_sphere"});
        return report + "; then '" + then + "' " + std::to_string(world->numkids - 1) + " added";
    });
    ASSERT_TRUE(run.finished) << run.problem;
    EXPECT_EQ(run.report, "out of memory; 0 added; valid; then '' 1 added") << run.printed.substr(0, 3000);
}

namespace {

// The surfaces of the whole model.
int surfaces_in(const object_t *obj)
{
    int n = obj->numsurf;
    for (listitem *k = obj->kids; k; k = k->next)
        n += surfaces_in(static_cast<object_t *>(k->data));
    return n;
}

}  // namespace

// The hull builder's working arrays (of the convex hull, and of the mesh
// made from points) larger than the memory left: the command ends as every
// edit that runs out does, with "out of memory" and nothing made, and with
// the limit lifted it runs.
TEST(OutOfMemory, AHullLargerThanTheMemoryLeftSaysOutOfMemory)
{
    if (address_checker_on)
        GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
    struct hull_case {
        std::vector<std::string> words;
        std::vector<point3_t> points;
    };
    const int n = 300000;
    for (const hull_case &c : {hull_case{{"convexhull"}, random_in_cube(n, 7)},
                               hull_case{{"delaunay", "0"}, random_in_square(n, 100, 7)}}) {
        SCOPED_TRACE(c.words[0]);
        child_result run = run_in_child([&] {
            headless_set_echo(false);
            world = new_world();
            // The builder's arrays take some 170 bytes a point, the points
            // read for it 24 and the list of the selection less than 32:
            // the limit lets the last two through and stops the first.
            object_t *cloud = make_polys(world, "cloud", c.points, {});
            select_all_vertices({cloud});
            struct rlimit old_limit;
            if (!limit_address_space(24L << 20, &old_limit))
                return std::string("can't limit the address space");
            std::string answer = run_quietly(c.words);
            setrlimit(RLIMIT_AS, &old_limit);
            std::string report = answer + "; " + std::to_string(surfaces_in(world)) + " surfaces; ";
            report += tree_is_valid(world) ? "valid" : "broken";
            const std::string then = run_quietly(c.words);
            return report + "; then '" + then + "'" + (surfaces_in(world) > 0 ? " and made" : " and nothing made");
        });
        ASSERT_TRUE(run.finished) << run.problem;
        EXPECT_EQ(run.report, "out of memory; 0 surfaces; valid; then '' and made") << run.printed.substr(0, 3000);
        // What ran out was the builder's arrays, not a record of the model.
        EXPECT_EQ(run.printed.find("myalloc"), std::string::npos) << run.printed.substr(0, 3000);
    }
}

namespace {

// n x n squares at height z, each cut into two triangles, in the world.
object_t *make_triangle_grid(const char *name, int n, float z)
{
    std::vector<point3_t> points;
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            points.push_back({(float)i, (float)j, z});
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            const int a = j * (n + 1) + i;
            faces.push_back({a, a + 1, a + n + 2});
            faces.push_back({a, a + n + 2, a + n + 1});
        }
    return make_polys(world, name, points, faces);
}

}  // namespace

// Two grids of 100,000 triangles fragmented with memory for the copy that
// undo keeps and little more: the fragment runs out partway, and giving the
// model back frees the half-made one, 200,000 objects at most, with nothing
// left to allocate. The command answers, the model saves to the bytes it
// saved to before, and with the limit lifted the fragment is done.
TEST(OutOfMemory, AFragmentLargerThanTheMemoryLeftGivesTheModelBack)
{
    if (address_checker_on)
        GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
    scratch_folder folder;
    ASSERT_TRUE(folder.make_scratch("zorv-oom-fragment"));
    child_options options;
    options.time_limit_seconds = 120;
    child_result run = run_in_child(
        [&] {
            headless_set_echo(false);
            // The pools map their chunks ahead, many at a time, in address
            // space that the limit would count before the edit: from the
            // system allocator, what the model takes is what the limit sees.
            memory_pools_set(false);
            world = new_world();
            object_t *left = make_triangle_grid("left", 224, 0);
            object_t *right = make_triangle_grid("right", 224, 1);
            make_light(world, {0, 0, 5});
            set_new_select_mode(SELECT_MODE_OBJECT);
            zv_select_object(left);
            zv_select_object(right);
            auto saved = [&](const char *name) {
                write_zv_object(folder.path(name).c_str(), world);
                return scratch_folder::read_file(folder.path(name));
            };
            const std::string before = saved("before.zv");
            struct rlimit old_limit;
            if (!limit_address_space(64L << 20, &old_limit))
                return std::string("can't limit the address space");
            const std::string answer = run_quietly({"object_fragment"});
            setrlimit(RLIMIT_AS, &old_limit);
            if (saved("after.zv") != before)
                return "answered '" + answer + "' and the model changed";
            std::string report = answer + "; as it was; ";
            report += tree_is_valid(world) ? "valid" : "broken";
            report += "; " + std::to_string(list_count(lights)) + " light";
            const std::string then = run_quietly({"object_fragment"});
            return report + "; then '" + then + "' " + std::to_string(world->numkids) + " objects";
        },
        options);
    folder.remove_scratch();
    ASSERT_TRUE(run.finished) << run.problem << "\n" << run.printed.substr(0, 3000);
    EXPECT_EQ(run.report, "out of memory; as it was; valid; 1 light; then '' 200705 objects")
        << run.printed.substr(0, 3000);
}

// A file named on the command line that runs out of memory is reported, and
// the next one is still read.
TEST_F(OutOfMemoryCommands, ACommandLineFileThatRunsOutIsReportedAndTheNextIsRead)
{
    write_file("first.zv", native_file_text({"first"}));
    write_file("second.zv", native_file_text({"second"}));
    child_result run = run_in_child([&] {
        fresh_model();
        memory_fail_from(10);
        import_command_line_files({"first.zv", "second.zv"}, dir);
        memory_fail_from(0);
        std::string report;
        for (const std::string &name : kid_names(world))
            report += name + " ";
        report += std::string("; ") + (filename ? filename : "(none)");
        for (const std::string &said : texts_of("display_message"))
            if (said == "out of memory")
                report += "; said so";
        return report;
    });
    ASSERT_TRUE(run.finished) << run.problem;
    EXPECT_EQ(run.report, "group quad second ; " + path("second.zv") + "; said so");
    EXPECT_NE(run.printed.find("importing a file named on the command line ran out of memory\n"), std::string::npos)
        << run.printed;
}

namespace {

int calls_to_hungry = 0;

// A Tcl command whose work runs out of memory.
int hungry_command(ClientData, Tcl_Interp *ip, int, Tcl_Obj *const[])
{
    calls_to_hungry++;
    memory_fail_from(1);
    myalloc(64);
    Tcl_SetObjResult(ip, Tcl_NewStringObj("never", -1));
    return TCL_ERROR;
}

const char *const recording_procedures = R"tcl(
    set ::said {}
    foreach p {display_message sync_ui set_undo_string set_redo_string set_progress_bar} {
        proc $p args "lappend ::said \[list $p {*}\$args\]"
    }
)tcl";

}  // namespace

// What the platform calls (a Tcl command, an event handler, a timer) is
// handed through the guard: a failure inside is reported, and Tcl gets the
// plain answer instead of an exception unwinding through it.
TEST(OutOfMemory, AFailureInsideACallbackFromTclIsReportedThere)
{
    Tcl_Interp *ip = Tcl_CreateInterp();
    tcl_bridge_attach(ip);
    ASSERT_EQ(Tcl_Eval(ip, recording_procedures), TCL_OK);
    Tcl_CreateObjCommand(ip, "hungry", out_of_memory_guard<hungry_command>::call, nullptr, nullptr);
    testing::internal::CaptureStdout();
    int code = Tcl_Eval(ip, "hungry");
    std::string printed = testing::internal::GetCapturedStdout();
    memory_fail_from(0);
    EXPECT_EQ(code, TCL_OK);
    EXPECT_EQ(calls_to_hungry, 1);
    EXPECT_EQ(printed, "myalloc 64 failed!!!\nan event handler ran out of memory\n");
    EXPECT_STREQ(Tcl_GetVar(ip, "said", TCL_GLOBAL_ONLY), "{display_message {out of memory}}");
    tcl_bridge_detach();
    Tcl_DeleteInterp(ip);
}

// The `zorv` word with no memory left at all still answers "out of memory",
// and once there is memory again the same command works.
TEST(OutOfMemory, TheZorvWordAnswersOutOfMemoryWithNoMemoryLeft)
{
    child_result run = run_in_child([] {
        world = new_world();
        Tcl_Interp *ip = Tcl_CreateInterp();
        tcl_bridge_attach(ip);
        if (Tcl_Eval(ip, recording_procedures) != TCL_OK)
            return std::string("no procedures");
        memory_fail_from(1, 1L << 40);
        int code = Tcl_Eval(ip, "zorv create_box");
        memory_fail_from(0);
        std::string report = std::to_string(code) + " '" + Tcl_GetStringResult(ip) + "' " +
                             std::to_string(world->numkids) + "; ";
        code = Tcl_Eval(ip, "zorv create_box");
        return report + std::to_string(code) + " '" + Tcl_GetStringResult(ip) + "' " + std::to_string(world->numkids);
    });
    ASSERT_TRUE(run.finished) << run.problem;
    EXPECT_EQ(run.report, "0 'out of memory' 0; 0 '' 1");
}

// A file's objects that run out of memory while they join the world are
// freed with the world they were read into: only what the step was making
// when it ran out is left behind, never the file's objects.
TEST_F(OutOfMemoryCommands, AnImportThatRunsOutFreesTheObjectsItRead)
{
    const int kids_before = list_count(world->kids);
    bool finished = false;
    for (long n = 1; !finished && n < 500; n++) {
        clear_all_undos();
        clear_selection();
        const int blocks_before = get_total_allocations();
        object_t *read = new_world();
        make_group_of_two(read);
        make_quad(read);
        const int blocks_read = get_total_allocations() - blocks_before;
        std::string printed = stdout_of([&] {
            memory_fail_from(n);
            try {
                world_add_imported(read);
            } catch (const std::bad_alloc &) {
            }
            finished = memory_failures() == 0;
            memory_fail_from(0);
        });
        if (finished)
            break;
        EXPECT_EQ(list_count(world->kids), kids_before) << "allocation " << n;
        EXPECT_LT(get_total_allocations() - blocks_before, blocks_read / 2) << "allocation " << n;
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(list_count(world->kids), kids_before + 2);
    clear_all_undos();
}
