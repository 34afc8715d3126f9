// The model every scene exporter is tested on: a group holding a box (whose
// name has a quote and a line break, and whose faces use two materials) and
// an object of lines, a textured sphere with repeat and offset, and a light;
// with helpers that run a writer and look at its text.
#pragma once

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/lights.h"
#include "core/memory.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/vertex.h"
#include "formats/format_fixture.h"
#include "formats/images/images.h"
#include "ops/primitives.h"
#include "support/run_program.h"

// A 1 x 1 blue 24-bit BMP.
inline const std::string &blue_bmp()
{
    static const unsigned char bytes[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                                          1,   0,   0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0,  0, 0, 0,
                                          0,   0,   0,  0, 0, 0, 0,  0, 0, 0, 255, 0, 0, 0};
    static const std::string text(reinterpret_cast<const char *>(bytes), sizeof bytes);
    return text;
}

class SceneTest : public FormatTest {
protected:
    void SetUp() override
    {
        FormatTest::SetUp();
        if (!zv_get_texture_loader_by_suffix(".bmp"))
            zv_register_builtin_texture_loaders();
        // The default palette, whatever earlier tests left in it; the old
        // entries stay allocated, as palette entries always do.
        int before = get_total_allocations();
        create_palette();
        allocations_at_start += get_total_allocations() - before;
        palette_at_start = palette_blocks();
        texture_blocks_at_start = texture_blocks();
    }

    void TearDown() override
    {
        allocations_at_start += texture_blocks() - texture_blocks_at_start;
        FormatTest::TearDown();
    }

    // The texture of one blue pixel, from a BMP file written under the
    // name; the reader's description of the header it read is checked.
    int load_blue_texture(const std::string &name)
    {
        std::string image = write_text(name, blue_bmp());
        int id = -1;
        std::string described = stderr_of([&] { id = add_new_texture_opt(image.c_str(), image.c_str()); });
        EXPECT_NE(described.find("BMP file 1x1\nbits per pixel 24\n"), std::string::npos) << described;
        return id;
    }

    // The texture table keeps its images for the whole run.
    static int texture_blocks()
    {
        int n = 0;
        for (int i = 0; i < numtextures; i++)
            n += 1 + (texture[i]->name != nullptr) + (texture[i]->origname != nullptr) + (texture[i]->data != nullptr);
        return n;
    }

    struct scene {
        object_t *group, *box, *lines, *sphere, *light;
    };

    static const char *box_name() { return "box \"one\"\ntwo"; }

    static surface_t *add_surface(object_t *obj, const std::vector<point3_t> &points, int type, int material)
    {
        surface_t *s = new_surface();
        for (const point3_t &p : points)
            surface_add_vertex(s, object_add_new_vertex_reuse(obj, &p), 0, 0);
        surface_set_type(s, type);
        s->material = (uint16_t)material;
        object_add_surface(obj, s);
        surface_calc_normal(s);
        return s;
    }

    scene make_scene()
    {
        scene sc;
        sc.group = new_group();
        object_set_name(sc.group, "group");
        object_add_child(world, sc.group);

        sc.box = make_unit_cube(sc.group);
        object_set_name(sc.box, box_name());
        object_set_url(sc.box, "http://example.org/\"box\"\n");
        int k = 0;
        for (listitem *p = sc.box->surfaces; p; p = p->next, k++)
            static_cast<surface_t *>(p->data)->material = (uint16_t)(k < 3 ? 1 : 4);

        sc.lines = new_object(OBJECT_POLY);
        object_set_name(sc.lines, "lines");
        object_add_child(sc.group, sc.lines);
        add_surface(sc.lines, {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}}, SURFACE_LINE, 2);
        add_surface(sc.lines, {{2, 0, 3}, {3, 0, 3}, {3, 1, 3}}, SURFACE_CLOSED_LINE, 3);

        point3_t radii{1, 1, 1}, centre{4, 0, 0};
        sc.sphere = add_sphere_size_centre(&radii, &centre);
        object_add_child(world, sc.sphere);
        int id = load_blue_texture("blue.bmp");
        EXPECT_GE(id, 0);
        object_texture_set(sc.sphere, id);
        object_set_texture_repeat(sc.sphere, 2, 3);
        object_set_texture_offset(sc.sphere, 0.5f, 0);
        for (listitem *p = sc.sphere->surfaces; p; p = p->next)
            static_cast<surface_t *>(p->data)->material = 5;

        sc.light = make_light(world, point3_t{1, 2, 3});
        object_set_name(sc.light, "lamp");
        return sc;
    }

    struct written {
        int result;
        std::string text;
        std::string printed;
    };

    // Runs an exporter on the world into a file of the scratch folder.
    written run_writer(int (*writer)(char *, object_t *), const std::string &name)
    {
        std::string p = path(name);
        written out{0, "", ""};
        out.printed = stdout_of([&] { out.result = writer(&p[0], world); });
        out.text = read_file(p);
        return out;
    }

    static int count(const std::string &text, const std::string &what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            n++;
        return n;
    }

    // The text between the first `from` at or after `start` and the next `to`.
    static std::string between(const std::string &text, const std::string &from, const std::string &to,
                               size_t start = 0)
    {
        size_t a = text.find(from, start);
        if (a == std::string::npos)
            return "";
        a += from.size();
        size_t b = text.find(to, a);
        return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
    }

    static std::vector<std::string> lines_of(const std::string &text)
    {
        std::vector<std::string> out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    // Every bracket of each kind closes in order; false with the place where
    // it does not. Brackets inside double-quoted strings (with backslash
    // escapes) and comments that start with `comment` do not count.
    static ::testing::AssertionResult balanced(const std::string &text, const std::string &comment = "")
    {
        std::string open;
        bool quoted = false;
        for (size_t i = 0; i < text.size(); i++) {
            char c = text[i];
            if (quoted) {
                if (c == '\\')
                    i++;
                else if (c == '"')
                    quoted = false;
                else if (c == '\n')
                    return ::testing::AssertionFailure() << "a line break inside a string at " << i;
                continue;
            }
            if (!comment.empty() && text.compare(i, comment.size(), comment) == 0) {
                i = text.find('\n', i);
                if (i == std::string::npos)
                    break;
                continue;
            }
            if (c == '"') {
                quoted = true;
            } else if (c == '{' || c == '[' || c == '(') {
                open.push_back(c);
            } else if (c == '}' || c == ']' || c == ')') {
                char want = c == '}' ? '{' : c == ']' ? '[' : '(';
                if (open.empty() || open.back() != want)
                    return ::testing::AssertionFailure() << "unmatched '" << c << "' at " << i << ": ..."
                                                         << text.substr(i > 60 ? i - 60 : 0, 80);
                open.pop_back();
            }
        }
        if (quoted)
            return ::testing::AssertionFailure() << "a string is not closed";
        if (!open.empty())
            return ::testing::AssertionFailure() << open.size() << " brackets are not closed";
        return ::testing::AssertionSuccess();
    }

    static std::string quoted(const std::string &word) { return "'" + word + "'"; }

    // The "name value" lines an independent reader printed.
    static std::map<std::string, int> counts_of(const std::string &output)
    {
        std::map<std::string, int> out;
        std::istringstream in(output);
        std::string name, value;
        while (in >> name >> value)
            out[name] = atoi(value.c_str());
        return out;
    }

    int texture_blocks_at_start = 0;
};
