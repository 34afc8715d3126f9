// What the tests of the text scene readers add to the formats' fixture: an
// import of a file written from text with what the reader printed, a
// one-line description of the tree (the native tests' `describe`), and
// small queries of the result.
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/surface.h"
#include "formats/format_fixture.h"
#include "formats/native/native_test_support.h"

class TextReaderTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        headless_set_echo(true);
    }

    struct imported {
        object_t *root;
        std::string printed;
    };

    // Writes the text to a file of that name and runs the importer on it.
    imported import_text(object_t *(*importer)(char *), const std::string &name, const std::string &text)
    {
        return import_path(importer, write_text(name, text));
    }

    imported import_path(object_t *(*importer)(char *), std::string p)
    {
        imported out{nullptr, ""};
        out.printed = stdout_of([&] { out.root = importer(&p[0]); });
        return out;
    }
};

namespace text_reader {

// The objects of a tree, depth first from the root, the root included.
inline std::vector<object_t *> all_objects(object_t *root)
{
    std::vector<object_t *> out;
    std::function<void(object_t *)> walk = [&](object_t *o) {
        out.push_back(o);
        for (listitem *k = o->kids; k; k = k->next)
            walk(static_cast<object_t *>(k->data));
    };
    if (root)
        walk(root);
    return out;
}

inline object_t *kid(object_t *o, int i) { return object_get_kid_at(o, i); }

inline surface_t *surface_at(object_t *o, int i) { return object_get_surface_at(o, i); }

inline std::vector<point3_t> corner_points(const surface_t *s)
{
    std::vector<point3_t> out;
    for (vertex_t *v : corner_vertices(s))
        out.push_back(point3_t{v->x, v->y, v->z});
    return out;
}

inline std::string point_text(const point3_t &p)
{
    auto num = [](float f) {
        char buf[32];
        snprintf(buf, sizeof buf, "%g", std::fabs(f) < 1e-5f ? 0.0f : f);
        return std::string(buf);
    };
    return "(" + num(p.x) + " " + num(p.y) + " " + num(p.z) + ")";
}

// "(x y z) (x y z) ..." for the corners of a surface, rounded to 1e-5.
inline std::string corners_text(const surface_t *s)
{
    std::string out;
    for (const point3_t &p : corner_points(s))
        out += (out.empty() ? "" : " ") + point_text(p);
    return out;
}

}  // namespace text_reader
