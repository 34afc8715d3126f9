// What the native-format tests share: a fresh world and a scratch folder per
// test, files written from text, loading with the printed lines captured,
// and a one-line description of a loaded tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/hooks_headless.h"
#include "core/lights.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "formats/binary_reader.h"
#include "formats/native/native.h"
#include "support/model_fixtures.h"

// Blocks the palette holds: each material and its name, and the array. The
// palette never gives them back, so a test that adds materials accounts for
// them.
inline int palette_blocks() { return 2 * num_palette + (palette ? 1 : 0); }

class NativeTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        palette_at_start = palette_blocks();
        char tmpl[] = "/tmp/zorv-native-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        headless_clear();
        headless_set_echo(true);
        import_notes_take();  // what an earlier test's reader left out
        saved_prefs = prefs;
        prefs.subdivision_max_polys = default_prefs.subdivision_max_polys;
        prefs.default_crease_angle = default_prefs.default_crease_angle;
        prefs.disk_segments = default_prefs.disk_segments;
    }

    void TearDown() override
    {
        std::string cmd = "chmod -R u+rwx '" + dir + "' && rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0)
            ADD_FAILURE() << "could not remove " << dir;
        prefs.subdivision_max_polys = saved_prefs.subdivision_max_polys;
        prefs.default_crease_angle = saved_prefs.default_crease_angle;
        prefs.disk_segments = saved_prefs.disk_segments;
        allocations_at_start += palette_blocks() - palette_at_start;
        WorldTest::TearDown();
    }

    std::string path(const std::string &name) const { return dir + "/" + name; }

    std::string write_file(const std::string &name, const std::string &text) const
    {
        std::string p = path(name);
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    static std::string read_file(const std::string &p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A loaded tree with what the readers printed on standard output and,
    // for textures that were not found, on standard error.
    struct loaded {
        object_t *root;
        std::string printed;
        std::string errors;
    };

    loaded load_text(const std::string &text) { return load_path(write_file("in.zv", text)); }

    loaded load_path(const std::string &p)
    {
        loaded out{nullptr, "", ""};
        out.errors = stderr_of([&] { out.printed = stdout_of([&] { out.root = readfile_zv2(p.c_str()); }); });
        return out;
    }

    // Writes root to the file: the writer answers 1 and says on standard
    // output that it wrote the file, and nothing else.
    static ::testing::AssertionResult saves(const std::string &p, object_t *root)
    {
        int answer = 0;
        std::string printed = stdout_of([&] { answer = write_zv_object(p.c_str(), root); });
        if (answer != 1)
            return ::testing::AssertionFailure() << "the writer answered " << answer << ", printing: " << printed;
        if (printed != "written file " + p + " OK\n")
            return ::testing::AssertionFailure() << "the writer printed: " << printed;
        return ::testing::AssertionSuccess();
    }

    std::string dir;
    int palette_at_start = 0;
    prefs_t saved_prefs;
};

// "type[:name] [vN] [s[c1,c2,...]] [{kid, kid}]": the corner counts of the
// surfaces in list order, then the children in order.
inline std::string describe(const object_t *o)
{
    if (!o)
        return "null";
    std::string s = objecttype_to_string(o->type);
    if (o->name && *o->name)
        s += std::string(":") + o->name;
    if (o->numvert)
        s += " v" + std::to_string(o->numvert);
    if (o->numsurf) {
        s += " s[";
        for (listitem *l = o->surfaces; l; l = l->next)
            s += std::to_string(static_cast<surface_t *>(l->data)->numvert) + (l->next ? "," : "");
        s += "]";
    }
    if (o->kids) {
        s += " {";
        for (listitem *k = o->kids; k; k = k->next)
            s += describe(static_cast<object_t *>(k->data)) + (k->next ? ", " : "");
        s += "}";
    }
    return s;
}

inline std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}
