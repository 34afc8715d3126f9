// LightWave objects and scenes: points, polygons and surface descriptions,
// files refused by type, scenes that load, parent and place their objects,
// and the real files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/import_budget.h"
#include "core/palette.h"
#include "formats/format_fixture.h"
#include "formats/format_test_support.h"
#include "formats/binary_reader.h"
#include "formats/lightwave/lightwave.h"
#include "support/model_fixtures.h"

namespace {

void be32(byte_buffer &b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.u8((uint8_t)(v >> shift));
}
void be16(byte_buffer &b, uint16_t v)
{
    b.u8((uint8_t)(v >> 8));
    b.u8((uint8_t)v);
}
void befloat(byte_buffer &b, float f)
{
    uint32_t bits;
    memcpy(&bits, &f, 4);
    be32(b, bits);
}
// A name with its zero, padded to an even length.
void padded(byte_buffer &b, const std::string &s)
{
    b.cstring(s);
    if ((s.size() + 1) % 2)
        b.u8(0);
}

byte_buffer iff_chunk(const char *id, const byte_buffer &data)
{
    byte_buffer b;
    b.raw(id, 4);
    be32(b, (uint32_t)data.size());
    b.append(data);
    return b;
}

byte_buffer lwob(const std::vector<byte_buffer> &chunks, const char *type = "LWOB")
{
    byte_buffer body;
    body.raw(type, 4);
    for (const byte_buffer &c : chunks)
        body.append(c);
    byte_buffer out;
    out.raw("FORM", 4);
    be32(out, (uint32_t)body.size());
    out.append(body);
    return out;
}

byte_buffer pnts(const std::vector<point3_t> &ps)
{
    byte_buffer d;
    for (const point3_t &p : ps) {
        befloat(d, p.x);
        befloat(d, p.y);
        befloat(d, p.z);
    }
    return iff_chunk("PNTS", d);
}

byte_buffer pols(const std::vector<std::pair<std::vector<uint16_t>, int16_t>> &polys)
{
    byte_buffer d;
    for (auto &p : polys) {
        be16(d, (uint16_t)p.first.size());
        for (uint16_t i : p.first)
            be16(d, i);
        be16(d, (uint16_t)p.second);
        if (p.second < 0)
            be16(d, 1);  // one detail polygon follows
    }
    return iff_chunk("POLS", d);
}

byte_buffer srfs(const std::vector<std::string> &names)
{
    byte_buffer d;
    for (const std::string &n : names)
        padded(d, n);
    return iff_chunk("SRFS", d);
}

byte_buffer surf(const std::string &name, int r, int g, int b, int flags)
{
    byte_buffer d;
    padded(d, name);
    d.raw("COLR", 4);
    be16(d, 4);
    d.u8((uint8_t)r);
    d.u8((uint8_t)g);
    d.u8((uint8_t)b);
    d.u8(0);
    d.raw("GLOS", 4);
    be16(d, 2);
    be16(d, 16);
    d.raw("FLAG", 4);
    be16(d, 2);
    be16(d, (uint16_t)flags);
    return iff_chunk("SURF", d);
}

const std::vector<point3_t> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class LightWave : public FormatTest {
protected:
    object_t *import(const std::string &name, const byte_buffer &file)
    {
        std::string p = write_bytes(name, file);
        return keep(zv_import_lightwave(&p[0]));
    }
};

TEST_F(LightWave, PointsPolygonsAndSurfacesMakeOneObject)
{
    object_t *obj = nullptr;
    std::string printed = stdout_of([&] {
        obj = import("a.lwo", lwob({srfs({"A", "B"}), pnts(square),
                                    pols({{{0, 1, 2, 3}, 2}, {{0, 1, 2}, 1}, {{0, 2, 3}, 7}}),
                                    surf("B", 255, 0, 0, 0x104), surf("A", 32, 192, 255, 0), surf("C", 1, 2, 3, 0)}));
    });
    EXPECT_EQ(printed, "Surface name 'C' was not in SRFS chunk!\n");
    ASSERT_NE(obj, nullptr);
    EXPECT_TREE_VALID(obj);
    EXPECT_EQ(obj->numvert, 4);
    ASSERT_EQ(obj->numsurf, 3);
    // Surfaces come out in reverse file order.
    surface_t *quad = static_cast<surface_t *>(obj->surfaces->next->next->data);
    surface_t *tri = static_cast<surface_t *>(obj->surfaces->next->data);
    surface_t *unknown = static_cast<surface_t *>(obj->surfaces->data);
    EXPECT_EQ(quad->numvert, 4);
    EXPECT_EQ(index_to_rgb(quad->material), 0xff0000);
    EXPECT_TRUE(surface_get_twosided(quad));
    EXPECT_TRUE(surface_get_shading(quad));
    EXPECT_EQ(index_to_rgb(tri->material), 0x20c0ff);  // bytes taken unsigned
    EXPECT_FALSE(surface_get_twosided(tri));
    // A surface number without a record keeps a material the palette has.
    EXPECT_LT(unknown->material, num_palette);
    EXPECT_POINT_EQ(*surface_get_vertex(quad, 2), 1, 1, 0);
}

TEST_F(LightWave, PolygonsOutsideThePointsAndDetailPolygons)
{
    object_t *obj = nullptr;
    std::string printed = stdout_of([&] {
        obj = import("b.lwo", lwob({srfs({"A"}), pnts(square), pols({{{0, 1, 9}, 1}, {{0, 1, 2}, -1}, {{1, 2, 3}, 1}})}));
    });
    ASSERT_NE(obj, nullptr);
    // The negative number announces one detail polygon, which follows.
    EXPECT_EQ(obj->numsurf, 2);
    EXPECT_NE(printed.find("1 polygons name points the file does not have"), std::string::npos) << printed;
    EXPECT_EQ(import_notes_take(),
              "LightWave object 'b.lwo': 1 polygons name points the file does not have - left out");
}

TEST_F(LightWave, FilesOfOtherKindsAreRefused)
{
    struct bad {
        const char *what;
        byte_buffer bytes;
        const char *dialog;
        const char *printed;  // part of what the reader prints, "" for nothing
    } cases[] = {
        {"LightWave 6", lwob({}, "LWO2"), "does not support Lightwave 6 objects",
         "Cannot import LightWave 6 object file\n"},
        {"another IFF", lwob({}, "ILBM"), "not a LightWave object", "failed: it is an IFF file but not a LightWave object\n"},
        {"another file", iff_chunk("JUNK", byte_buffer()), "is not a Lightwave file", ""},
        {"cut short", lwob({pnts(square), pols({{{0, 1, 2}, 1}})}), "reaches past the end of the file",
         "failed: a chunk reaches past the end of the file (it is damaged or cut short)\n"},
        {"polygon past its chunk", lwob({pnts(square), iff_chunk("POLS", [] {
                                                            byte_buffer d;
                                                            be16(d, 9);
                                                            be16(d, 0);
                                                            return d;
                                                        }())}),
         "runs past the end of its chunk", "failed: a polygon runs past the end of its chunk\n"},
    };
    cases[3].bytes = [&] {
        byte_buffer whole = cases[3].bytes, cut;
        cut.raw(whole.data(), whole.size() - 3);
        return cut;
    }();
    for (const bad &c : cases) {
        SCOPED_TRACE(c.what);
        headless_clear();
        std::string printed = stdout_of([&] { EXPECT_EQ(import("bad.lwo", c.bytes), nullptr); });
        if (*c.printed)
            EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        else
            EXPECT_EQ(printed, "");
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_NE(dialogs()[0].find(c.dialog), std::string::npos) << dialogs()[0];
    }
}

TEST_F(LightWave, AMissingSurfaceNameIsReportedAndChangesNothing)
{
    object_t *obj = nullptr;
    std::string printed = stdout_of(
        [&] { obj = import("c.lwo", lwob({srfs({"A"}), pnts(square), pols({{{0, 1, 2}, 1}}), surf("Z", 0, 0, 0, 0x104)})); });
    ASSERT_NE(obj, nullptr);
    EXPECT_NE(printed.find("Surface name 'Z' was not in SRFS chunk!"), std::string::npos);
    surface_t *s = static_cast<surface_t *>(obj->surfaces->data);
    EXPECT_EQ(index_to_rgb(s->material), 0xffffff);
    EXPECT_FALSE(surface_get_twosided(s));
}

// ---- scenes ----

TEST_F(LightWave, ASceneLoadsParentsAndPlacesItsObjects)
{
    write_bytes("one.lwo", lwob({srfs({"A"}), pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), pols({{{0, 1, 2}, 1}})}));
    write_bytes("two.lwo", lwob({srfs({"A"}), pnts({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}), pols({{{0, 1, 2}, 1}})}));
    std::string scene = "LWSC\n1\n\nLoadObject one.lwo\nObjectMotion (unnamed)\n 9\n 1\n 5 0 0 0 0 0 1 1 1 0 0\n"
                        "ShadowOptions 7\nParentObject 9\n"
                        "LoadObject two.lwo\nParentObject 1\nObjectMotion (unnamed)\n 9\n 1\n 0 1 0 0 0 0 1 1 1 0 0\n"
                        "AddNullObject Null\nObjectMotion (unnamed) 9 1 0 0 0 90 0 0 1 1 1 0 0\n"
                        "LoadObject missing.lwo\n";
    object_t *root = nullptr;
    std::string p = write_text("s.lws", scene);
    std::string printed = stdout_of([&] { root = keep(zv_import_lightwave(&p[0])); });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->type, OBJECT_WORLD);
    EXPECT_TREE_VALID(root);
    EXPECT_EQ(kid_names(root), (std::vector<std::string>{"one.lwo", "Null", "missing.lwo"}));
    object_t *one = object_get_kid_at(root, 0);
    ASSERT_EQ(kid_names(one), std::vector<std::string>{"two.lwo"});
    object_t *two = object_get_kid_at(one, 0);
    // The child lands at its parent's position plus its own.
    EXPECT_POINT_EQ(*static_cast<vertex_t *>(one->vertices->data), 5, 0, 0);
    EXPECT_POINT_EQ(*static_cast<vertex_t *>(two->vertices->data), 5, 1, 0);
    EXPECT_POINT_EQ(*static_cast<vertex_t *>(two->vertices->next->data), 7, 1, 0);
    // A missing object file becomes an empty object of the entry's name.
    EXPECT_EQ(object_get_kid_at(root, 2)->numvert, 0);
    EXPECT_NE(printed.find("loading scene object: " + dir + "/missing.lwo"), std::string::npos);
    EXPECT_TRUE(dialogs().empty());
    // The model is not what the scene meant: that is told once the import is
    // over.
    EXPECT_EQ(import_notes_take(),
              "LightWave scene: the object file 'missing.lwo' could not be read (can't open the file: No such file or "
              "directory) - an empty object stands in its place");
}

// Newer scenes keep the motion in channel envelopes, angles in radians: the
// first key of each places the object as the older motion line does.
TEST_F(LightWave, ANewerSceneTakesItsPlacesFromTheFirstKeyOfEachChannel)
{
    write_bytes("one.lwo", lwob({srfs({"A"}), pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), pols({{{0, 1, 2}, 1}})}));
    auto channel = [](int c, const char *first_key) {
        return "Channel " + std::to_string(c) + "\n{ Envelope\n  2\n  Key " + first_key +
               " 0 0 0 0 0 0 0 0\n  Key 99 1 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n";
    };
    std::string newer = "LWSC\n5\n\nLoadObjectLayer 1 10000000 one.lwo\nChangeObject 0\nObjectMotion\nNumChannels 9\n" +
                        channel(0, "5") + channel(1, "-2") + channel(2, "0.5") + channel(3, "1.5707963267948966") +
                        channel(4, "0") + channel(5, "0") + channel(6, "1") + channel(7, "1") + channel(8, "1") +
                        "ShadowOptions 7\n\nAddLight 20000000\nLightMotion\nNumChannels 9\n" + channel(0, "40");
    std::string older = "LWSC\n1\n\nLoadObject one.lwo\nObjectMotion (unnamed)\n 9\n 1\n 5 -2 0.5 90 0 0 1 1 1 0 0\n"
                        "ShadowOptions 7\n";
    std::vector<std::array<float, 3>> placed[2];
    int k = 0;
    for (const std::string &scene : {newer, older}) {
        std::string p = write_text("s.lws", scene);
        object_t *root = nullptr;
        stdout_of([&] { root = keep(zv_import_lightwave(&p[0])); });
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(kid_names(root), std::vector<std::string>{"one.lwo"});
        for (listitem *v = object_get_kid_at(root, 0)->vertices; v; v = v->next) {
            vertex_t *x = static_cast<vertex_t *>(v->data);
            placed[k].push_back({x->x, x->y, x->z});
        }
        k++;
    }
    ASSERT_EQ(placed[0].size(), 3u);
    for (size_t i = 0; i < 3; i++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(placed[0][i][c], placed[1][i][c], 1e-5) << "vertex " << i << " axis " << c;
    // The object is not where it was modelled: the scene moved it.
    EXPECT_GT(std::fabs(placed[0][0][0]) + std::fabs(placed[0][0][1]) + std::fabs(placed[0][0][2]), 1.0f);
}

// A scene of objects this reader does not read shows no box per object: the
// reason of each comes with the import's one message.
// Newer scenes name parents by item id: objects are 1 followed by their
// number from 0 in seven hexadecimal digits.
TEST_F(LightWave, ANewerSceneNamesParentsByItemId)
{
    std::string p = write_text("s.lws", "LWSC\n5\nAddNullObject a\nShadowOptions 7\n"
                                        "AddNullObject b\nParentItem 10000000\nShadowOptions 7\n"
                                        "AddNullObject c\nParentItem 10000001\nShadowOptions 7\n"
                                        "AddNullObject d\nParentItem 20000000\nShadowOptions 7\n"
                                        "AddNullObject e\nParentItem 1000000a\nShadowOptions 7\n");
    object_t *root = nullptr;
    stdout_of([&] { root = keep(zv_import_lightwave(&p[0])); });
    ASSERT_NE(root, nullptr);
    // d hangs under a light, which is no object here: it stays on top; e
    // names an object the scene does not have.
    EXPECT_EQ(kid_names(root), (std::vector<std::string>{"a", "d"}));
    object_t *a = object_get_kid_at(root, 0);
    ASSERT_EQ(kid_names(a), std::vector<std::string>{"b"});
    EXPECT_EQ(kid_names(object_get_kid_at(a, 0)), std::vector<std::string>{"c"});
    EXPECT_EQ(import_notes_take(), "LightWave scene: 1 objects name a parent the scene does not have - left out");
}

// A scene that still gives something notes each object file that was not
// read; one that gives nothing has no empty object standing anywhere, and
// its first unread file is why.
TEST_F(LightWave, ASceneTellsWhyItsObjectFilesWereNotRead)
{
    write_bytes("one.lwo", lwob({srfs({"A"}), pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), pols({{{0, 1, 2}, 1}})}));
    write_text("six.lwo", std::string("FORM\0\0\0\x04LWO2", 12));
    write_text("text.lwo", "not an object at all\n");
    const std::string six = "LightWave scene: the object file 'six.lwo' could not be read (it is a LightWave 6 object, "
                            "which this reader does not read)";
    const std::string text = "LightWave scene: the object file 'text.lwo' could not be read (it is not an IFF file)";
    const std::string stands = " - an empty object stands in its place";
    struct row {
        const char *scene;
        std::vector<std::string> kids;
        std::string notes, reason;
    } rows[] = {
        {"LWSC\n1\nLoadObject six.lwo\nLoadObject one.lwo\nLoadObject text.lwo\n",
         {"six.lwo", "one.lwo", "text.lwo"}, six + stands + "\n" + text + stands, ""},
        {"LWSC\n1\nLoadObject six.lwo\nLoadObject six.lwo\nLoadObject text.lwo\n",
         {"six.lwo", "six.lwo", "text.lwo"}, "", six + "; 2 more could not be read either"},
        {"LWSC\n1\nLoadObject text.lwo\nAddNullObject Null\n", {"text.lwo", "Null"}, "", text},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.scene);
        headless_clear();
        import_notes_take();
        import_reason_take();
        std::string p = write_text("s.lws", r.scene);
        object_t *root = nullptr;
        stdout_of([&] { root = keep(zv_import_lightwave(&p[0])); });
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(kid_names(root), r.kids);
        EXPECT_TRUE(dialogs().empty());
        EXPECT_EQ(import_notes_take(), r.notes);
        EXPECT_EQ(import_reason_take(), r.reason);
    }
}

TEST_F(LightWave, ParentsThatLoopOrAreMissingLeaveTheirObjectsOut)
{
    std::string p = write_text("loop.lws", "LWSC\nAddNullObject a\nParentObject 2\nAddNullObject b\nParentObject 1\n"
                                           "AddNullObject c\nParentObject 40\nAddNullObject d\n");
    object_t *root = nullptr;
    std::string printed = stdout_of([&] { root = keep(zv_import_lightwave(&p[0])); });
    EXPECT_EQ(printed, "lightwave scene: 3 objects name a parent the scene does not have - left out\n"
                       "*filtering toplevel d\n");
    EXPECT_EQ(import_notes_take(), "LightWave scene: 3 objects name a parent the scene does not have - left out");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(kid_names(root), std::vector<std::string>{"d"});
}

TEST_F(LightWave, SceneAndObjectFilesThatAreNotLightWave)
{
    std::string p = write_text("x.lws", "LWSX\n");
    EXPECT_EQ(zv_import_lightwave(&p[0]), nullptr);
    EXPECT_EQ(dialogs(), std::vector<std::string>{"'" + p + "' is not a Lightwave file"});
    headless_clear();
    p = write_text("e.lws", "");
    std::string printed = stdout_of([&] { EXPECT_EQ(zv_import_lightwave(&p[0]), nullptr); });
    EXPECT_EQ(printed, "error whilst reading file type\nLightWave import of '" + p +
                           "' failed: the file is too short to be a LightWave file\n");
    EXPECT_EQ(dialogs().size(), 1u);
}

// A null object with `n` loads of one.lwo under it, each a unit further
// along x.
std::string repeated_scene(int n)
{
    std::string scene = "LWSC\n1\n\nAddNullObject holder\nShadowOptions 7\n";
    for (int i = 0; i < n; i++)
        scene += "LoadObject one.lwo\nParentObject 1\nObjectMotion (unnamed)\n 9\n 1\n " + std::to_string(i) +
                 " 0 0 0 0 0 1 1 1 0 0\nShadowOptions 7\n";
    return scene;
}

const byte_buffer two_coloured_faces = lwob({srfs({"A", "B"}), pnts(square), pols({{{0, 1, 2}, 1}, {{0, 2, 3}, 2}}),
                                             surf("A", 255, 0, 0, 0), surf("B", 0, 0, 255, 0x104)});

// The file is read once; every entry still gets an object of its own, the
// one reading the file would give, under its parent in scene order.
TEST_F(LightWave, ASceneLoadingOneObjectManyTimesGivesEachEntryItsOwnCopy)
{
    object_t *alone = import("one.lwo", two_coloured_faces);
    ASSERT_NE(alone, nullptr);
    std::string p = write_text("many.lws", repeated_scene(300));
    object_t *root = nullptr;
    stdout_of([&] { root = keep(zv_import_lightwave(&p[0])); });
    ASSERT_NE(root, nullptr);
    EXPECT_TREE_VALID(root);
    ASSERT_EQ(kid_names(root), std::vector<std::string>{"holder"});
    object_t *holder = object_get_kid_at(root, 0);
    ASSERT_EQ(holder->numkids, 300);
    int i = 0;
    for (listitem *k = holder->kids; k; k = k->next, i++) {
        object_t *copy = static_cast<object_t *>(k->data);
        ASSERT_EQ(copy->numsurf, alone->numsurf);
        listitem *want = alone->surfaces;
        for (listitem *s = copy->surfaces; s; s = s->next, want = want->next) {
            surface_t *got = static_cast<surface_t *>(s->data), *ref = static_cast<surface_t *>(want->data);
            EXPECT_EQ(got->material, ref->material) << "copy " << i;
            EXPECT_EQ(surface_get_twosided(got), surface_get_twosided(ref)) << "copy " << i;
            for (int c = 0; c < ref->numvert; c++) {
                vertex_t *a = surface_get_vertex(got, c), *b = surface_get_vertex(ref, c);
                EXPECT_EQ(a->owner, copy);
                ASSERT_EQ(text_reader::point_text({a->x, a->y, a->z}), text_reader::point_text({b->x + i, b->y, b->z}))
                    << "copy " << i << " corner " << c;
            }
        }
    }
}

TEST_F(LightWave, ScenesAndObjectsLoadWithinTheImportBudgetAndAreRefusedPastIt)
{
    write_bytes("one.lwo", two_coloured_faces);
    auto bytes = [](const byte_buffer &b) { return std::string(reinterpret_cast<const char *>(b.data()), b.size()); };
    std::vector<point3_t> thousand(1000, point3_t{1, 2, 3});
    expect_budget_cases(zv_import_lightwave, "in.lws",
                        {
                            {"a scene of one object", repeated_scene(1), 64 << 10, true},
                            {"300 copies", repeated_scene(300), 64 << 10, false},
                            {"300 copies, more room", repeated_scene(300), 16 << 20, true},
                        });
    expect_budget_cases(zv_import_lightwave, "in.lwo",
                        {
                            {"two faces", bytes(two_coloured_faces), 16 << 10, true},
                            {"a thousand points", bytes(lwob({pnts(thousand)})), 16 << 10, false},
                        });
}

// An object's new surface colours become palette entries for good: they are
// paid for before the first is looked up, so an object refused adds none.
TEST_F(LightWave, AnObjectOfMoreNewColoursThanTheBudgetAllowsAddsNone)
{
    std::vector<std::string> names;
    for (int i = 0; i < 250; i++)
        names.push_back("s" + std::to_string(i));
    std::vector<byte_buffer> chunks = {srfs(names), pnts(square), pols({{{0, 1, 2}, 1}})};
    for (int i = 0; i < 250; i++)
        chunks.push_back(surf(names[(size_t)i], 17, i % 50 * 5, i / 50 * 40, 0));
    const byte_buffer file = lwob(chunks);
    const std::string text(reinterpret_cast<const char *>(file.data()), file.size());
    import_counts one;
    one.materials = 1;
    const int before = num_palette;
    expect_budget_cases(zv_import_lightwave, "colours.lwo",
                        {{"250 new colours", text, 40 * import_counts_bytes(one), false}});
    EXPECT_NE(dialogs()[0].find("250 materials"), std::string::npos) << dialogs()[0];
    EXPECT_EQ(num_palette, before);
    EXPECT_TRUE(headless_calls_named("add_palette_button").empty());
    expect_budget_cases(zv_import_lightwave, "colours.lwo", {{"250 new colours, more room", text, 64 << 20, true}});
    EXPECT_EQ(num_palette, before + 250);
}

// The object file is read once (its two colours become palette entries,
// counted too); then what all 300 copies and the null object ask for
// together is refused before the first copy is made.
TEST_F(LightWave, AScenePastTheBudgetIsRefusedForAllItsCopiesAtOnce)
{
    write_bytes("one.lwo", two_coloured_faces);
    std::string p = write_text("many.lws", repeated_scene(300));
    import_budget_set_limit(64 << 10);
    headless_clear();
    object_t *root = nullptr;
    stdout_of([&] { root = keep(zv_import_lightwave(&p[0])); });
    import_budget_set_limit(0);
    EXPECT_EQ(root, nullptr);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("it had asked for 302 objects, 1204 vertices, 602 surfaces, 1806 corners, 2 materials and"),
              std::string::npos)
        << dialogs()[0];
}

// The real object has the polygons its POLS chunk lists; the real scene,
// given an object file of the name it loads, places that object.
TEST_F(LightWave, RealFilesGiveThePolygonsTheirChunksList)
{
    std::string lwo = fixture("lightwave/sphere_with_mat_gloss_10pc.lwo");
    object_t *sphere = keep(zv_import_lightwave(&lwo[0]));
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->numvert, 266);
    EXPECT_EQ(sphere->numsurf, 288);
    int quads = 0;
    for (surface_t *s : list_items<surface_t>(sphere->surfaces)) {
        quads += s->numvert == 4;
        EXPECT_EQ(index_to_rgb(s->material), 0xff80c0);
        EXPECT_TRUE(surface_get_shading(s));
    }
    EXPECT_EQ(quads, 240);

    write_text("move_x.lws", read_file(fixture("lightwave/move_x.lws")));
    write_text("simple_cube.lwo", read_file(lwo));
    std::string lws = path("move_x.lws");
    object_t *scene = nullptr;
    std::string printed = stdout_of([&] { scene = keep(zv_import_lightwave(&lws[0])); });
    EXPECT_EQ(printed, "loading scene object: " + path("simple_cube.lwo") + "\n*filtering toplevel simple_cube.lwo\n");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(kid_names(scene), std::vector<std::string>{"simple_cube.lwo"});
    EXPECT_EQ(object_get_kid_at(scene, 0)->numsurf, 288);
}

}  // namespace
