// What the tests of the foreign formats share: a fresh world, the settings
// put back, a scratch folder for files written byte by byte, the palette's
// growth accounted for, and the triangles of a tree as plain numbers for
// comparing round trips.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/hooks_headless.h"
#include "core/geometry.h"
#include "core/import_budget.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "formats/binary_reader.h"
#include "formats/binary_writer.h"
#include "ops/ops_fixture.h"
#include "support/scratch_folder.h"

class FormatTest : public OpsTest, protected scratch_folder {
protected:
    void SetUp() override
    {
        OpsTest::SetUp();
        palette_at_start = palette_blocks();
        import_notes_take();  // what an earlier test's reader left out
        headless_set_echo(false);
        ASSERT_TRUE(make_scratch("zorv-formats"));
    }

    void TearDown() override
    {
        for (object_t *obj : made)
            if (obj)
                object_free(obj);
        remove_scratch();
        headless_clear();
        headless_set_echo(true);
        allocations_at_start += palette_blocks() - palette_at_start;
        OpsTest::TearDown();
    }

    // Blocks the palette holds: each material and its name, and the array.
    // The palette never gives them back, so a test that adds materials
    // accounts for them.
    static int palette_blocks() { return 2 * num_palette + (palette ? 1 : 0); }

    std::string write_bytes(const std::string &name, const byte_buffer &b) const
    {
        return write_text(name, std::string(reinterpret_cast<const char *>(b.data()), b.size()));
    }

    std::string write_text(const std::string &name, const std::string &text) const { return write_file(name, text); }

    static std::string fixture(const std::string &name) { return std::string(ZORV_TEST_FIXTURES) + "/formats/" + name; }

    // The result of an importer, freed at the end of the test.
    object_t *keep(object_t *obj)
    {
        made.push_back(obj);
        return obj;
    }

    // Message boxes and status lines since the last headless_clear.
    static std::vector<std::string> dialogs() { return texts_of("message_dialog"); }

    // A file imported under an import budget of `budget` bytes: it loads,
    // or it is refused with one message naming it.
    struct budget_case {
        const char *label;
        std::string bytes;
        long long budget;
        bool loads;
    };

    void expect_budget_cases(object_t *(*importer)(char *), const std::string &name,
                             const std::vector<budget_case> &cases)
    {
        for (const budget_case &c : cases) {
            SCOPED_TRACE(c.label);
            std::string p = write_text(name, c.bytes);
            import_budget_set_limit(c.budget);
            headless_clear();
            object_t *root = nullptr;
            std::string printed = stdout_of([&] { root = importer(&p[0]); });
            import_budget_set_limit(0);
            keep(root);
            EXPECT_EQ(root != nullptr, c.loads) << printed.substr(0, 300);
            std::vector<std::string> told = dialogs();
            ASSERT_EQ(told.size(), c.loads ? 0u : 1u);
            if (!c.loads) {
                EXPECT_NE(told[0].find("'" + p + "' was not loaded"), std::string::npos) << told[0];
            }
        }
    }

    // ---- triangles as numbers ----

    using triangle = std::array<float, 9>;

    // The polygon surfaces of the tree, triangulated, as corner positions;
    // each triangle's corners rotated so that the smallest comes first (the
    // winding stays), the list sorted: two trees of the same triangles give
    // the same list.
    static std::vector<triangle> triangles_of(object_t *root)
    {
        std::vector<triangle> out;
        std::vector<object_t *> stack = {root};
        while (!stack.empty()) {
            object_t *obj = stack.back();
            stack.pop_back();
            listitem *tris = zv_object_get_triangle_surfaces(obj);
            for (listitem *p = tris; p; p = p->next) {
                surface_t *s = static_cast<surface_t *>(p->data);
                std::array<std::array<float, 3>, 3> c;
                for (int i = 0; i < 3; i++) {
                    vertex_t *v = surface_get_vertex(s, i);
                    c[i] = {v->x, v->y, v->z};
                }
                int first = (int)(std::min_element(c.begin(), c.end()) - c.begin());
                triangle t;
                for (int i = 0; i < 3; i++)
                    for (int k = 0; k < 3; k++)
                        t[3 * i + k] = c[(first + i) % 3][k];
                out.push_back(t);
            }
            zv_surfacelist_free(&tris);
            for (listitem *p = obj->kids; p; p = p->next)
                stack.push_back(static_cast<object_t *>(p->data));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The same triangles, each coordinate within `tolerance`.
    static ::testing::AssertionResult same_triangles(const std::vector<triangle> &a, const std::vector<triangle> &b,
                                                     float tolerance)
    {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << a.size() << " triangles against " << b.size();
        for (size_t i = 0; i < a.size(); i++)
            for (int k = 0; k < 9; k++)
                if (!(std::fabs(a[i][k] - b[i][k]) <= tolerance))
                    return ::testing::AssertionFailure() << "triangle " << i << " coordinate " << k << ": " << a[i][k]
                                                         << " against " << b[i][k];
        return ::testing::AssertionSuccess();
    }

    static int count_surfaces(object_t *root)
    {
        int n = root->numsurf;
        for (listitem *p = root->kids; p; p = p->next)
            n += count_surfaces(static_cast<object_t *>(p->data));
        return n;
    }

    int palette_at_start = 0;
    std::vector<object_t *> made;
};
