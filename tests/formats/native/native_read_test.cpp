// The native reader on damaged and hostile files: each row gives the file,
// the lines the reader prints and the model it answers; and the reader's
// rules for materials, order and placement on small well-formed files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/material.h"
#include "core/matrix.h"
#include "core/normals.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "native_test_support.h"
#include "ops/primitives.h"

namespace {

// Each match is replaced in turn, and the search resumes just past the inserted text, so a `to`
// that itself contains `from` is not replaced again: replacing "a" with "aa" in "ab" gives "aab"
// and then stops.
std::string replace_all(std::string s, const std::string &from, const std::string &to)
{
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

// Concatenates n copies of s; a zero or negative n gives an empty string. The nesting row uses it
// to build 1002 levels of group records without writing them out.
std::string repeat(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

// One row of the damaged-file table: the bytes fed to the reader, the exact lines it must print,
// the description of the model it answers, and the light count expected while that model is still
// alive.
struct malformed_case {
    const char *label;
    std::string text;
    std::vector<std::string> printed;  // %PATH% stands for the file's name
    std::string model;
    int lights;  // registered while the answer is alive
};

// The lines the reader prints when the header names a later format revision. The row for that
// header expects them in this order, blank lines included.
const std::string newer_dialog[] = {
    "Load ZORV file:",
    "",
    "This ZORV file '%PATH%' is from a newer version of ZORV.",
    "It will be loaded but some features may be unsupported.",
    "",
    "See 'about' for details on how to get the latest version of ZORV.",
};

// Builds the table freshly on each call, so a row's strings can be built from helpers such as
// repeat, and the multi-line message can be split from a single string.
std::vector<malformed_case> malformed_cases()
{
    // The three lines printed when a kids line interrupts a surface record, joined by '|' so they
    // can be written once and split below.
    const std::string kid_in_surface =
        "didn't expect 'kids' before a surface had finished!|"
        "It looks like things may have gone a bit wrong here - giving up reading a surface|"
        "and going back to toplevel parsing.";
    std::vector<std::string> kid_lines;
    // Splits on '|': each pass takes the text from `at` up to the next bar. Once no bar is left,
    // substr with npos takes the rest and `at` becomes npos, which ends the loop. For "a|b" the
    // result is {"a", "b"}; a trailing bar would add an empty last line.
    for (size_t at = 0, bar; at != std::string::npos; at = bar == std::string::npos ? bar : bar + 1) {
        bar = kid_in_surface.find('|', at);
        kid_lines.push_back(kid_in_surface.substr(at, bar == std::string::npos ? bar : bar - at));
    }
    // Copies the fixed dialog lines into a vector so the row can hold them as its expected printed
    // lines.
    std::vector<std::string> newer(std::begin(newer_dialog), std::end(newer_dialog));
    // The row that interrupts a surface with kids expects exactly these split lines and nothing
    // else.
    std::vector<std::string> kids_interrupted = kid_lines;

    return {
        {"values before any OBJECT are ignored",
         "ZORVb\nname \"x\"\nnumvert 1\n0 0 0\nOBJECT poly\nkids 0\n",
         {"ignoring name", "ignoring numvert", "ignoring 0"},
         "poly",
         0},
        {"a bare OBJECT is skipped",
         "ZORVb\nOBJECT\nOBJECT group\nkids 0\n",
         {"expected an object type after OBJECT at line 2"},
         "group",
         0},
        {"vertex lines cut off by the end of the file end the record",
         "ZORVb\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n",
         {"error whilst reading vertex 3 of 3 at line: 5"},
         "null",
         0},
        {"a huge vertex count reads only what is there",
         "ZORVb\nOBJECT poly\nnumvert 2000000000\n0 0 0\n",
         {"error whilst reading vertex 2 of 2000000000 at line: 4"},
         "null",
         0},
        {"a vertex line that does not parse ends the child's record",
         "ZORVb\nOBJECT world\nkids 1\nOBJECT poly\nname \"p\"\nnumvert 2\n0 0 0\nx 1 0\nnumsurf 1\n",
         {"expected three numbers for vertex 2 of 2 at line 8",
          "error reading expected child object 1 of 1 at line: 8"},
         "world {poly:p v1}",
         0},
        {"blank lines among the vertices are passed over",
         "ZORVb\nOBJECT poly\nnumvert 2\n0 0 0\n\n   \n1 0 0\nkids 0\n",
         {},
         "poly v2",
         0},
        {"a corner index equal to numvert is dropped",
         "ZORVb\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0x10\nrefs 3\n"
         "0 0 0\n3 0 0\n2 0 0\nkids 0\n",
         {"ERROR in file line 11 - surface's vertex index invalid (3)"},
         "poly v3 s[2]",
         0},
        {"a corner line that does not parse ends the record",
         "ZORVb\nOBJECT world\nkids 1\nOBJECT poly\nnumvert 1\n0 0 0\nnumsurf 1\nSURF 0x10\nrefs 2\n"
         "0 0 0\nzero 0 0\n",
         {"expected 'index u v' for a surface corner at line 11",
          "error reading expected child object 1 of 1 at line: 11"},
         "world {poly v1 s[1]}",
         0},
        {"a huge corner count reads only what is there",
         "ZORVb\nOBJECT poly\nnumvert 1\n0 0 0\nnumsurf 1\nrefs 2000000000\n0 0 0\n",
         {"error whilst reading surface at line: 7"},
         "null",
         0},
        {"a surface cut off by kids is given up, the next one read",
         "ZORVb\nOBJECT poly\nnumvert 1\n0 0 0\nnumsurf 2\nSURF 0x10\nkids 0\nSURF 0x10\nrefs 1\n"
         "0 0 0\nkids 0\n",
         kids_interrupted,
         "poly v1 s[1,0]",
         0},
        {"a surface cut off by the end of the file frees the root and its light",
         "ZORVb\nOBJECT light\nnumvert 1\n0 0 0\nnumsurf 1\nSURF 0x10\n",
         {"error whilst reading surface at line: 6"},
         "null",
         0},
        {"a second top-level OBJECT replaces the first, light and all",
         "ZORVb\nOBJECT light\nname \"first\"\nOBJECT poly\nkids 0\n",
         {},
         "poly",
         0},
        {"lights are registered as they are read",
         "ZORVb\nOBJECT world\nkids 2\nOBJECT light\nkids 0\nOBJECT light\nkids 0\n",
         {},
         "world {light:light, light:light}",
         2},
        {"more children announced than the file holds",
         "ZORVb\nOBJECT world\nkids 3\nOBJECT poly\nkids 0\n",
         {"error reading expected child object 2 of 3 at line: 5"},
         "world {poly}",
         0},
        {"a data length past the end of the file is refused",
         "ZORVb\nOBJECT poly\ndata 1000\nshort\nkids 0\n",
         {"data: 1000 bytes announced at line 3 but only 13 left in the file - ignored",
          "ignoring short"},
         "poly",
         0},
        {"a subdivision level whose preview would pass the limit is refused",
         "ZORVb\nOBJECT poly\nname \"s\"\nsubdiv 9\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\n"
         "SURF 0x10\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n",
         {"subdiv: object 's' has 1 surfaces; level 9 would make 196608, more than the 'max "
          "subdivision surfaces' value (10000) - level not set"},
         "poly:s v3 s[3]",
         0},
        {"a subdivision level outside a byte is refused",
         "ZORVb\nOBJECT poly\nsubdiv 300\nkids 0\n",
         {"subdiv: level 300 at line 3 is out of range (0 to 255)"},
         "poly",
         0},
        {"objects nested too deep are refused with everything read",
         "ZORVb\n" + repeat("OBJECT group\nkids 1\n", 1002),
         {"objects nested deeper than 1000 levels at line 2003 - file not loaded"},
         "null",
         0},
        {"a MATERIAL line of 21 tokens is skipped",
         "ZORVb\nMATERIAL \"a\" rgb 1 0 0  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 1\nOBJECT poly\n"
         "numvert 1\n0 0 0\nnumsurf 1\nSURF 0x10\nmat 0\nrefs 1\n0 0 0\nkids 0\n",
         {"expected 21 params after \"MATERIAL\" - line 2",
          "line 8 Surface material index (0) out of range [palette is 0->-1]"},
         "poly v1 s[1]",
         0},
        {"a line of more than 30 words is faulty",
         "ZORVb\nOBJECT poly\nname" + repeat(" w", 31) + "\nkids 0\n",
         {"expected quoted name at line 3 (got 30 tokens)"},
         "poly",
         0},
        {"count keywords without their number are skipped",
         "ZORVb\nOBJECT poly\nnumvert\nnumsurf\nkids\nmat\nkids 0\n",
         {"expected 'numvert <number>' at line 3", "expected 'numsurf <number>' at line 4",
          "expected 'kids <number>' at line 5", "expected 'mat <number>' at line 6"},
         "poly",
         0},
        {"a line of 300 characters is read whole",
         "ZORVb\nOBJECT poly\nurl \"" + std::string(295, 'x') + "\"\nkids 0\n",
         {},
         "poly",
         0},
        {"kids 0 ends the root; what follows is not read",
         "ZORVb\nOBJECT poly\nkids 0\nOBJECT group\ngarbage\n",
         {},
         "poly",
         0},
        {"an empty file is not a model",
         "",
         {"Load ZORV file:", "The file '%PATH%' is not a valid ZORV file."},
         "null",
         0},
        {"a file of another kind is not a model",
         "solid cube\nfacet normal 0 0 1\n",
         {"Load ZORV file:", "The file '%PATH%' is not a valid ZORV file."},
         "null",
         0},
        {"a newer version is read after a warning", "ZORVc\nOBJECT poly\nkids 0\n", newer, "poly", 0},
        {"binary bytes are words like any other",
         std::string("ZORVb\nOBJECT poly\n\x01\x02\xff\n") + std::string("\0\0\n", 3) + "kids 0\n",
         {"ignoring \x01\x02\xff"},
         "poly",
         0},
    };
}

}  // namespace

// Runs every table row under its label. The row's answer is checked, then freed, before the next
// row starts, so the light count of one row cannot carry into another.
TEST_F(NativeTest, MalformedFilesGiveMessagesAndAtWorstAPartialModel)
{
    for (const malformed_case &row : malformed_cases()) {
        SCOPED_TRACE(row.label);
        // Writes the row's text to a file and loads it, capturing the printed output.
        loaded got = load_text(row.text);
        // The printed text embeds the temporary file's path. Substituting %PATH% keeps the
        // expectations independent of where the fixture puts its directory.
        EXPECT_EQ(lines_of(replace_all(got.printed, path("in.zv"), "%PATH%")), row.printed);
        EXPECT_EQ(describe(got.root), row.model);
        // Counts lights registered while the answer is alive. Rows whose root was given up or
        // replaced expect zero, so discarding a record must also unregister its lights.
        EXPECT_EQ(list_count(lights), row.lights);
        // Rows that answer no model skip the tree check and the free.
        if (got.root) {
            EXPECT_TREE_VALID(got.root);
            object_free(got.root);
        }
        // After the root is freed, the light list must be empty again, so freeing an object
        // unregisters every light it registered.
        EXPECT_EQ(lights, nullptr);
    }
}

// The partial model a damaged file gives is not passed off as the whole:
// what is missing is told once the import is over (once per file, however
// many records the damage ends).
TEST_F(NativeTest, APartialModelSaysWhatIsMissing)
{
    // Each row pairs a file with the single note expected once its import is over. An empty note
    // means the file was whole.
    struct row {
        const char *label;
        std::string text;
        std::string told;
    } rows[] = {
        {"more children announced than the file holds", "ZORVb\nOBJECT world\nkids 3\nOBJECT poly\nkids 0\n",
         "ZORV file: the file is damaged or cut short at line 5, inside object 2 of 3 - that object is incomplete "
         "and the ones after it are missing"},
        {"a file cut inside a nested record",
         "ZORVb\nOBJECT world\nkids 2\nOBJECT group\nkids 2\nOBJECT poly\nnumvert 2\n0 0 0\n",
         "ZORV file: the file is damaged or cut short at line 8, inside object 1 of 2 - that object is incomplete "
         "and the ones after it are missing"},
        {"corners naming missing vertices",
         "ZORVb\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0x10\nrefs 3\n"
         "0 0 0\n3 0 0\n7 0 0\nkids 0\n",
         "ZORV file: 2 surface corners name vertices their object does not have - left out"},
        {"a whole file", "ZORVb\nOBJECT world\nkids 1\nOBJECT poly\nkids 0\n", ""},
    };
    // Every row must still give a root, since these files are damaged only partway through.
    for (const row &r : rows) {
        SCOPED_TRACE(r.label);
        loaded got = load_text(r.text);
        ASSERT_NE(got.root, nullptr);
        // The root is freed before the notes are taken, so the notes outlive the model they
        // describe.
        object_free(got.root);
        // Taking the notes must also clear them. Otherwise the last row, a whole file, would see
        // the notes left by the rows before it. In the corner row, indices 3 and 7 both pass the
        // last vertex index, 2, which makes the count of 2.
        EXPECT_EQ(import_notes_take(), r.told);
    }
}

// Both a missing path and a directory must fail at the open step, giving no root. The printed
// message carries the path followed by a reason specific to each case.
TEST_F(NativeTest, MissingFileAndDirectoryAreRefusedAtOpening)
{
    // Each case pairs a path with the reason text expected after "for reading - ".
    const struct {
        std::string path, why;
    } cases[] = {{path("absent.zv"), "can't open the file: No such file or directory"}, {dir, "it is a folder"}};
    for (const auto &c : cases) {
        loaded got = load_path(c.path);
        EXPECT_EQ(got.root, nullptr);
        // The refusal is framed by blank lines: title, blank, reason, blank.
        EXPECT_EQ(lines_of(got.printed), (std::vector<std::string>{"Load ZORV file:", "",
                                                                   "can't open file " + c.path + " for reading - " + c.why,
                                                                   ""}));
    }
}

// ---- materials ----

TEST_F(NativeTest, MaterialLinesMapFilePositionsToPaletteEntries)
{
    // The first MATERIAL line lacks the trans pair and is skipped, so file positions start with
    // "first": mat 0 is "first", mat 1 is its copy, and mat 2 is "second".
    loaded got = load_text(
        "ZORVb\n"
        "MATERIAL \"skipped\" rgb 1 0 0  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 1\n"
        "MATERIAL \"first\" rgb 0.25 0.5 0.75  amb 0.125 0.125 0.125  emis 0 0 0  spec 1 1 1  shi 33  trans 0.5\n"
        "MATERIAL \"copy of first\" rgb 0.25 0.5 0.75  amb 0.125 0.125 0.125  emis 0 0 0  spec 1 1 1  shi 33  trans 0.5\n"
        "MATERIAL \"second\" rgb 0.75 0.5 0.25  amb 0.125 0.125 0.125  emis 0 0 0  spec 1 1 1  shi 33  trans 0.5\n"
        "OBJECT poly\nnumvert 1\n0 0 0\nnumsurf 3\n"
        "SURF 0x10\nmat 0\nrefs 1\n0 0 0\n"
        "SURF 0x10\nmat 1\nrefs 1\n0 0 0\n"
        "SURF 0x10\nmat 2\nrefs 1\n0 0 0\n"
        "kids 0\n");
    ASSERT_NE(got.root, nullptr);
    // The three surfaces come back newest first, so s[2] is the one that named mat 0.
    std::vector<surface_t *> s = list_items<surface_t>(got.root->surfaces);
    ASSERT_EQ(s.size(), 3u);
    // Surfaces are prepended: the list is in reverse file order.
    material_t *first = palette[s[2]->material];
    material_t *second = palette[s[0]->material];
    // Equal material values map to one palette entry, so the copy's surface shares the palette
    // index of "first" even though its name differs.
    EXPECT_EQ(s[1]->material, s[2]->material) << "an equal material is the same palette entry";
    EXPECT_STREQ(first->name, "first");
    EXPECT_FLOAT_EQ(first->rgb[2], 0.75f);
    EXPECT_FLOAT_EQ(first->amb[0], 0.125f);
    EXPECT_FLOAT_EQ(first->spec[1], 1.0f);
    EXPECT_FLOAT_EQ(first->shi, 33.0f);
    EXPECT_FLOAT_EQ(first->trans, 0.5f);
    // The alpha of rgb is not in the file line; it must come back as 1.
    EXPECT_FLOAT_EQ(first->rgb[3], 1.0f) << "alphas take the defaults";
    EXPECT_STREQ(second->name, "second");
    EXPECT_FLOAT_EQ(second->rgb[0], 0.75f);
    object_free(got.root);
}

// The object-level mat line gives its material to every surface read so far
// in the record; later surfaces keep their own.
TEST_F(NativeTest, ObjectMatLineColoursTheSurfacesReadSoFar)
{
    // Three materials, so the palette runs from 0 to 2, and mat 5 later falls outside it.
    const std::string materials =
        "MATERIAL \"m0\" rgb 0.1 0.2 0.3  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 71  trans 0\n"
        "MATERIAL \"m1\" rgb 0.3 0.2 0.1  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 71  trans 0\n"
        "MATERIAL \"m2\" rgb 0.2 0.2 0.2  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 71  trans 0\n";
    // Each surface names mat 0 in its own record, so only an object-level mat line can move it to
    // another material.
    const std::string surf0 = "SURF 0x10\nmat 0\nrefs 1\n0 0 0\n";
    loaded got = load_text("ZORVb\n" + materials + "OBJECT poly\nnumvert 1\n0 0 0\n" +
                           "numsurf 1\n" + surf0 + "mat 1\n" +             // a -> m1
                           "numsurf 1\n" + surf0 + "mat 2\nmat 1\n" +      // a, b -> m1
                           "numsurf 1\n" + surf0 + "mat 5\n" + "kids 0\n"  // c keeps m0
    );
    ASSERT_NE(got.root, nullptr);
    // An out-of-range object mat line is reported and changes nothing; surface c keeps m0.
    EXPECT_EQ(lines_of(got.printed), (std::vector<std::string>{
                                         "line 26 object material index (5) out of range [palette is 0->2]"}));
    std::vector<surface_t *> s = list_items<surface_t>(got.root->surfaces);  // c, b, a
    ASSERT_EQ(s.size(), 3u);
    EXPECT_STREQ(palette[s[2]->material]->name, "m1");
    EXPECT_STREQ(palette[s[1]->material]->name, "m1");
    EXPECT_STREQ(palette[s[0]->material]->name, "m0");
    object_free(got.root);
}

// ---- values and order ----

// Vertex and corner numbers are read as strtof reads them in the C locale,
// whatever their form: what the writer prints (down to the smallest and up
// to the largest floats) and what a hand-written file may hold.
TEST_F(NativeTest, NumbersAreReadAsStrtofReadsThem)
{
    // Plain, signed, exponent, hexadecimal, leading- and trailing-dot, infinity in either case,
    // values past the float range, and values at or below the smallest subnormal. Each must come
    // back as the same bits strtof gives.
    const char *words[] = {"0",       "-0",       "0.1",          "-123456.7", "1e-05",   "3.40282e+38",
                           "1.17549e-38", "1.4013e-45", "7e-46", "1e-50",    "+2.5",      "0x1p-3",
                           ".5",      "5.",       "1E3",          "inf",       "-INF",    "1e39",
                           "-1e39",   "0.30000001192092896"};
    // One vertex per word, with all three coordinates the same word, separated by a space and then
    // a tab, so both separators are exercised.
    std::string text = "ZORVb\nOBJECT poly\nnumvert " + std::to_string(std::size(words)) + "\n";
    for (const char *w : words)
        text += std::string(w) + " " + w + "\t" + w + "\n";
    // A single surface whose corner i names vertex i, with u and v both set to word i.
    text += "numsurf 1\nSURF 0x10\nmat 0\nrefs " + std::to_string(std::size(words)) + "\n";
    for (size_t i = 0; i < std::size(words); i++)
        text += std::to_string(i) + " " + words[i] + " " + words[i] + "\n";
    text += "kids 0\n";
    loaded got = load_text(text);
    ASSERT_NE(got.root, nullptr) << got.printed;
    std::vector<vertex_t *> v = list_items<vertex_t>(got.root->vertices);
    ASSERT_EQ(v.size(), std::size(words));
    // The corners of the only surface, in corner order, so c[i] pairs with v[i] and words[i].
    std::vector<svertex_t *> c = list_items<svertex_t>(list_items<surface_t>(got.root->surfaces)[0]->corners);
    ASSERT_EQ(c.size(), std::size(words));
    for (size_t i = 0; i < std::size(words); i++) {
        // strtof with a null end pointer, in the test's locale, gives the expected float for each
        // word.
        float want = strtof(words[i], nullptr);
        // memcmp compares bit patterns, so -0 must read as -0 and not as 0, which == would accept.
        // Infinities are compared exactly as well.
        for (float got_value : {v[i]->x, v[i]->y, v[i]->z, c[i]->u, c[i]->v})
            EXPECT_EQ(memcmp(&got_value, &want, sizeof want), 0) << words[i] << " read as " << got_value;
    }
    object_free(got.root);
}

TEST_F(NativeTest, RecordValuesAreRead)
{
    // The name and url lines use backslash escapes for quotes and backslashes. "data 11" takes the
    // 11 bytes "line1\nline2"; the newline and blank line that follow are not part of it.
    loaded got = load_text("ZORVb\n"
                           "OBJECT poly\n"
                           "name \"a \\\"b\\\" \\\\c\"\n"
                           "url \"http://x/\\\"y\\\"\"\n"
                           "data 11\nline1\nline2\n\n"
                           "texrep 2 3\ntexoff 0.5 0.25\n"
                           "crease 30.000000\nsubdiv 1\n"
                           "texture \"wood.gif\"\n"
                           "numvert 3\n0 0 0\n1 0 0\n0 1 0\n"
                           "numsurf 1\nSURF 0x30\nrefs 3\n0 0 0.5\n1 1 0.5\n2 0.25 1\n"
                           "kids 0\n");
    ASSERT_NE(got.root, nullptr);
    object_t *o = got.root;
    // The only printed line is the missing texture; every other line of the record must read
    // without complaint.
    EXPECT_EQ(lines_of(got.printed), (std::vector<std::string>{"can't load texture file: wood.gif"}));
    EXPECT_STREQ(o->name, "a \"b\" \\c");
    EXPECT_STREQ(o->url, "http://x/\"y\"");
    EXPECT_STREQ(o->data, "line1\nline2");
    EXPECT_FLOAT_EQ(o->texture_repeat_x, 2);
    EXPECT_FLOAT_EQ(o->texture_repeat_y, 3);
    EXPECT_FLOAT_EQ(o->texture_offset_x, 0.5f);
    EXPECT_FLOAT_EQ(o->texture_offset_y, 0.25f);
    EXPECT_FLOAT_EQ(o->crease, 30);
    EXPECT_EQ(o->subdivision_level, 1);
    EXPECT_EQ(o->has_texture, 0) << "a texture that is not found leaves the object without";
    // With one surface, the head of the list is that surface.
    surface_t *s = static_cast<surface_t *>(o->surfaces->data);
    // The SURF hex value is kept as the surface flags unchanged.
    EXPECT_EQ(zv_surface_get_flags(s), 0x30);
    std::vector<svertex_t *> c = list_items<svertex_t>(s->corners);
    ASSERT_EQ(c.size(), 3u);
    // Corner 1's index line names vertex 1, so it points at the object's second vertex.
    EXPECT_EQ(c[1]->vertex, object_get_vertex_at(o, 1));
    EXPECT_FLOAT_EQ(c[1]->u, 1);
    EXPECT_FLOAT_EQ(c[2]->u, 0.25f);
    EXPECT_FLOAT_EQ(c[2]->v, 1);
    object_free(got.root);
}

// Each surface record is put at the head: surfaces s1, s2, s3 in the file
// give the list s3, s2, s1.
TEST_F(NativeTest, SurfacesEndUpInReverseFileOrder)
{
    // Three surfaces with one, two and three corner lines, in that file order.
    loaded got = load_text("ZORVb\nOBJECT poly\nnumvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 3\n"
                           "SURF 0x0\nrefs 1\n0 0 0\nSURF 0x1\nrefs 2\n0 0 0\n1 0 0\n"
                           "SURF 0x2\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n");
    ASSERT_NE(got.root, nullptr);
    // The expected description lists the three-corner surface first, the last one in the file.
    EXPECT_EQ(describe(got.root), "poly v3 s[3,2,1]");
    object_free(got.root);
}

// ---- placement ----

// Independent of the program's float matrices: rotations as 3 x 3 double
// arrays stored by columns, as in the file.
struct frame_d {
    // Column-major: the element in row `row` and column `c` is at r[3 * c + row].
    double r[9];
    double t[3];
};

// Column c of the product is a applied to column c of b. Both operands are column-major, so out =
// a b. out must not alias a or b.
static void mul(const double *a, const double *b, double *out)
{
    for (int c = 0; c < 3; c++)
        for (int row = 0; row < 3; row++)
            out[3 * c + row] = a[row] * b[3 * c] + a[3 + row] * b[3 * c + 1] + a[6 + row] * b[3 * c + 2];
}

// Applies the column-major r to the point p, giving out = r p.
static void apply(const double *r, const double *p, double *out)
{
    for (int row = 0; row < 3; row++)
        out[row] = r[row] * p[0] + r[3 + row] * p[1] + r[6 + row] * p[2];
}

// The child's frame in world terms: R = Rp Rl, t = Rp tl + tp.
static frame_d compose(const frame_d &parent, const frame_d &local)
{
    // The world rotation is the parent's times the child's. The child's offset is turned by the
    // parent's rotation, then moved by the parent's position.
    frame_d g;
    mul(parent.r, local.r, g.r);
    apply(parent.r, local.t, g.t);
    for (int i = 0; i < 3; i++)
        g.t[i] += parent.t[i];
    return g;
}

// Angles are in radians. The matrix is built as rows, then stored by columns. Each element is
// rounded to float but kept as a double, so the expected frames hold the very values the file will
// hold.
static frame_d rotation_frame(double ax, double ay, double az, double tx, double ty, double tz)
{
    // Rz(az) Ry(ay) Rx(ax), rounded to float as a file would hold it.
    double cx = cos(ax), sx = sin(ax), cy = cos(ay), sy = sin(ay), cz = cos(az), sz = sin(az);
    double rows[3][3] = {{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
                         {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
                         {-sy, cy * sx, cy * cx}};
    frame_d f;
    for (int c = 0; c < 3; c++)
        for (int r = 0; r < 3; r++)
            f.r[3 * c + r] = (float)rows[r][c];
    f.t[0] = tx;
    f.t[1] = ty;
    f.t[2] = tz;
    return f;
}

// %.9g prints a float's value exactly enough to read back the same float, so the hand-written file
// loses nothing from the rounded rotation. The buffer holds twelve such numbers with room to
// spare.
static std::string frame_lines(const frame_d &f)
{
    char buf[512];
    // The rot line lists the nine elements in storage order, column by column.
    snprintf(buf, sizeof buf, "loc %.9g %.9g %.9g\nrot %.9g %.9g %.9g  %.9g %.9g %.9g  %.9g %.9g %.9g\n",
             f.t[0], f.t[1], f.t[2], f.r[0], f.r[1], f.r[2], f.r[3], f.r[4], f.r[5], f.r[6], f.r[7],
             f.r[8]);
    return buf;
}

// Vertex positions in the object's own frame. Every object that has points uses these three, and
// expect_placed pairs its i-th vertex with row i.
static const double local_points[3][3] = {{1, 0, 0}, {0, 2, 0}, {0.5, -1, 3}};

// Writes an OBJECT record's type, loc and rot lines, and, when points is set, the three local
// vertices. std::to_string's six decimals hold these coordinates exactly.
static std::string object_text(const char *type, const frame_d &f, bool points)
{
    std::string s = std::string("OBJECT ") + type + "\n" + frame_lines(f);
    if (points) {
        s += "numvert 3\n";
        for (auto &p : local_points)
            s += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
    }
    return s;
}

// tolerance: of a rotation element; positions get ten times as much.
static void expect_placed(object_t *obj, const frame_d &g, double tolerance)
{
    // Positions sum several rotated terms, so they get a wider margin than a single rotation
    // element.
    const double at = 10 * tolerance;
    EXPECT_NEAR(obj->loc.x, g.t[0], at);
    EXPECT_NEAR(obj->loc.y, g.t[1], at);
    EXPECT_NEAR(obj->loc.z, g.t[2], at);
    for (int i = 0; i < 9; i++)
        EXPECT_NEAR(obj->rot[i], g.r[i], tolerance) << "rot element " << i;
    // Vertex i is expected at g applied to local point i. This relies on vertices staying in file
    // order and numbering at most three; objects without points skip the loop.
    int i = 0;
    for (listitem *l = obj->vertices; l; l = l->next, i++) {
        double w[3];
        apply(g.r, local_points[i], w);
        const vertex_t *v = static_cast<vertex_t *>(l->data);
        EXPECT_NEAR(v->x, w[0] + g.t[0], at);
        EXPECT_NEAR(v->y, w[1] + g.t[1], at);
        EXPECT_NEAR(v->z, w[2] + g.t[2], at);
    }
}

// A group turned and moved, a child turned and moved inside it, and a
// grandchild inside that: every vertex lands where the composed frames put
// it, and saving the tree writes frames that load to the same places.
TEST_F(NativeTest, HierarchyUnderRotatedAndTranslatedParentsIsPlacedRight)
{
    // Three arbitrary frames, so that no angle or offset is zero.
    frame_d group = rotation_frame(0.3, -0.7, 1.1, 1, -2, 3);
    frame_d child = rotation_frame(-1.2, 0.4, 0.25, 0.5, 1.5, -2);
    frame_d grandchild = rotation_frame(0.9, 0.15, -0.6, -3, 0.25, 1);
    std::string text = "ZORVb\nOBJECT world\nkids 1\n" + object_text("group", group, false) + "kids 1\n" +
                       object_text("poly", child, true) + "kids 1\n" + object_text("poly", grandchild, true) +
                       "kids 0\n";
    frame_d g_group = group;  // under the root, which stays at the origin unturned
    // The expected world frames are composed down the chain, in double precision, independently of
    // the reader.
    frame_d g_child = compose(g_group, child);
    frame_d g_grandchild = compose(g_child, grandchild);

    // Round 0 reads the hand-written text. Round 1 reads what round 0 saved, so world placement
    // must survive being written back as local frames.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round == 0 ? "as written by hand" : "as saved and loaded again");
        loaded got = load_text(text);
        ASSERT_NE(got.root, nullptr);
        object_t *grp = object_get_kid_at(got.root, 0);
        object_t *chd = object_get_kid_at(grp, 0);
        object_t *gch = object_get_kid_at(chd, 0);
        // The writer keeps six significant digits.
        double tolerance = round == 0 ? 1e-6 : 2e-5;
        expect_placed(grp, g_group, tolerance);
        expect_placed(chd, g_child, tolerance);
        expect_placed(gch, g_grandchild, tolerance);
        std::string saved = path("saved.zv");
        ASSERT_TRUE(saves(saved, got.root));
        // The saved text replaces the input for the next round; the root it came from is freed
        // just after.
        text = read_file(saved);
        object_free(got.root);
    }
}

TEST_F(NativeTest, ChildPlacedUnderUnturnedParentMovesByBothPositions)
{
    // The root keeps its data as read: its own loc line is not applied.
    loaded got = load_text("ZORVb\nOBJECT group\nloc 0 2 0\nkids 0\n");
    loaded nested = load_text("ZORVb\nOBJECT world\nkids 1\nOBJECT group\nloc 0 2 0\nkids 1\n"
                              "OBJECT poly\nloc 1 0 0\nnumvert 1\n0 0 0\nkids 0\n");
    ASSERT_NE(got.root, nullptr);
    EXPECT_POINT_EQ(got.root->loc, 0, 0, 0);
    ASSERT_NE(nested.root, nullptr);
    // The child's world position is its own 1,0,0 plus the group's 0,2,0.
    object_t *child = object_get_kid_at(object_get_kid_at(nested.root, 0), 0);
    EXPECT_POINT_EQ(child->loc, 1, 2, 0);
    // The child's single vertex, at 0,0,0 locally, is moved by the same amount.
    EXPECT_POINT_EQ(*static_cast<vertex_t *>(child->vertices->data), 1, 2, 0);
    object_free(got.root);
    object_free(nested.root);
}

// ---- hand-written shape lines ----

TEST_F(NativeTest, ShapeLinesAddTheirShapes)
{
    // Builds, by direct adder calls, what the first four shape lines should add. "ellipse 1 0.5"
    // maps to the disk adder with a 1 and a 0.5 and the preference's segment count, and "cylinder
    // 0.5 1 0" maps to the cylinder adder with 0.5, 1, 1 and 0.
    object_t *expected = new_object(OBJECT_POLY);
    object_add_sphere_view(expected, 1.5f);
    object_add_cube_view(expected, 1, 2, 3);
    object_add_disk_view(expected, 0, 1, 0.5f, prefs.disk_segments);
    object_add_cylinder_view(expected, 2, 0.5f, 1.0f, 1, 0);
    loaded got = load_text("ZORVb\nOBJECT poly\nsphere 1.5\ncube 1 2 3\nellipse 1 0.5\ncylinder 0.5 1 0\n"
                           "scale 2 2 2\nsphere\ncube 1\nellipse 1\ncylinder 1\nscale 1\nkids 0\n");
    ASSERT_NE(got.root, nullptr);
    EXPECT_EQ(lines_of(got.printed),
              (std::vector<std::string>{
                  "expected 'sphere <float>' at line 8",
                  "expected 'cube <float> <float> <float>' at line 9",
                  "expected 'ellipse <float> <float>' at line 10",
                  "expected 'cylinder <float radius> <bool top(1 = true, 0 = false)> <bool bottom>' at line 11",
                  "expected 'scale <float> <float> <float>' at line 12"}));
    // Guards against the counts matching only because both objects are empty.
    EXPECT_GT(expected->numsurf, 0);
    EXPECT_EQ(got.root->numvert, expected->numvert);
    EXPECT_EQ(got.root->numsurf, expected->numsurf);
    // The scale line doubled everything added before it.
    vertex_t *first = static_cast<vertex_t *>(got.root->vertices->data);
    vertex_t *first_expected = static_cast<vertex_t *>(expected->vertices->data);
    EXPECT_FLOAT_EQ(first->x, 2 * first_expected->x);
    EXPECT_FLOAT_EQ(first->y, 2 * first_expected->y);
    object_free(expected);
    object_free(got.root);
}

// Two objects with the same vertices and surfaces, in the same order, down
// to every corner, texture coordinate and normal.
void expect_same_geometry(const object_t *got, const object_t *expected)
{
    // Vertices must match exactly and in list order; a tolerance would hide a vertex added at the
    // wrong end.
    std::vector<vertex_t *> gv = list_items<vertex_t>(got->vertices);
    std::vector<vertex_t *> ev = list_items<vertex_t>(expected->vertices);
    ASSERT_EQ(gv.size(), ev.size());
    for (size_t i = 0; i < gv.size(); i++) {
        EXPECT_EQ(gv[i]->x, ev[i]->x) << "vertex " << i;
        EXPECT_EQ(gv[i]->y, ev[i]->y) << "vertex " << i;
        EXPECT_EQ(gv[i]->z, ev[i]->z) << "vertex " << i;
    }
    // Index of a vertex pointer in a list, or the list's size if the pointer is absent. Corners
    // are compared by these positions because the two objects hold different vertex pointers.
    auto position = [](const std::vector<vertex_t *> &list, const vertex_t *v) {
        return std::find(list.begin(), list.end(), v) - list.begin();
    };
    std::vector<surface_t *> gs = list_items<surface_t>(got->surfaces);
    std::vector<surface_t *> es = list_items<surface_t>(expected->surfaces);
    ASSERT_EQ(gs.size(), es.size());
    for (size_t i = 0; i < gs.size(); i++) {
        EXPECT_EQ(zv_surface_get_flags(gs[i]), zv_surface_get_flags(es[i])) << "surface " << i;
        EXPECT_EQ(gs[i]->normal.x, es[i]->normal.x) << "surface " << i;
        EXPECT_EQ(gs[i]->normal.y, es[i]->normal.y) << "surface " << i;
        EXPECT_EQ(gs[i]->normal.z, es[i]->normal.z) << "surface " << i;
        // The corner walk below stops at the shorter list, so equal corner counts are asserted
        // first.
        ASSERT_EQ(gs[i]->numvert, es[i]->numvert) << "surface " << i;
        listitem *a = gs[i]->corners, *b = es[i]->corners;
        for (int k = 0; a && b; a = a->next, b = b->next, k++) {
            const svertex_t *ga = static_cast<svertex_t *>(a->data), *eb = static_cast<svertex_t *>(b->data);
            EXPECT_EQ(position(gv, ga->vertex), position(ev, eb->vertex)) << "surface " << i << " corner " << k;
            EXPECT_EQ(ga->u, eb->u);
            EXPECT_EQ(ga->v, eb->v);
            EXPECT_EQ(ga->normal.x, eb->normal.x) << "surface " << i << " corner " << k;
            EXPECT_EQ(ga->normal.y, eb->normal.y) << "surface " << i << " corner " << k;
            EXPECT_EQ(ga->normal.z, eb->normal.z) << "surface " << i << " corner " << k;
        }
    }
}

// Shapes put their vertices and surfaces at either end of the lists, so the
// positions that later corner lines name shift with them. The object read
// matches one built by calling the adders on it directly, line by line.
TEST_F(NativeTest, ShapesInterleavedWithVerticesAndSurfacesMatchTheAddersCalledInPlace)
{
    // The expected object and the file text are built side by side. Each helper appends both the
    // adder call and the line that should repeat it.
    object_t *expected = new_object(OBJECT_POLY);
    zv_object_set_crease_angle(expected, 30);
    std::string text = "ZORVb\nOBJECT poly\ncrease 30\n";
    // Adds one vertex to the expected object and writes a one-vertex numvert record for it, so
    // every vertex record appends to the list.
    auto vertex = [&](float x, float y, float z) {
        point3_t p = {x, y, z};
        object_add_new_vertex(expected, &p);
        char line[64];
        // %g prints these small whole numbers exactly.
        snprintf(line, sizeof line, "numvert 1\n%g %g %g\n", x, y, z);
        text += line;
    };
    // A surface over the vertices now at the first, the last and the middle
    // position.
    auto surface = [&](int flags) {
        // Positions are taken from the expected object's current vertex count, which the reader's
        // must equal at that line. For example, 5 vertices give corners 0, 4 and 2.
        int n = expected->numvert;
        int at[3] = {0, n - 1, n / 2};
        surface_t *s = new_surface();
        zv_surface_set_flags(s, flags);
        char line[64];
        // The flags are printed in uppercase hex after 0x, as a SURF line holds them.
        snprintf(line, sizeof line, "numsurf 1\nSURF 0x%X\nrefs 3\n", flags);
        text += line;
        for (int k = 0; k < 3; k++) {
            surface_add_vertex(s, object_get_vertex_at(expected, at[k]), 0.25f * k, 0.5f);
            // u is 0, 0.25 or 0.5, all printed exactly by %g; v is always 0.5.
            snprintf(line, sizeof line, "%d %g 0.5\n", at[k], 0.25f * k);
            text += line;
        }
        // The reader puts surface records at the head, so the expected object does too.
        object_add_surface_head(expected, s);
    };
    vertex(0, 0, 0);
    vertex(1, 0, 0);
    object_add_cylinder_view(expected, 2, 0.5f, 1.0f, 1, 1);  // vertices and surfaces at the head
    text += "cylinder 0.5 1 1\n";
    vertex(0, 2, 0);
    surface(0x10);
    object_add_sphere_view(expected, 1.5f);  // vertices at the tail, surfaces at the head
    text += "sphere 1.5\n";
    object_add_disk_view(expected, 0, 1, 0.5f, prefs.disk_segments);  // both at the tail
    text += "ellipse 1 0.5\n";
    surface(0x21);
    object_add_cube_view(expected, 1, 2, 3);
    text += "cube 1 2 3\n";
    vertex(5, 5, 5);
    surface(0x30);
    text += "kids 0\n";
    // Normals are computed on the expected object so they can be compared with the loaded object's
    // normals, which expect_same_geometry checks exactly.
    object_calc_normals_force(expected);

    loaded got = load_text(text);
    ASSERT_NE(got.root, nullptr);
    // Nothing may be printed; each line in the text must be valid.
    EXPECT_EQ(got.printed, "");
    EXPECT_TREE_VALID(got.root);
    expect_same_geometry(got.root, expected);
    object_free(expected);
    object_free(got.root);
}

// A subdivision level is checked against the limit when its record ends; a
// shape line before that must not build the preview, and a level within the
// limit builds it once, from the whole object, when the load is done.
TEST_F(NativeTest, ShapeLinesBuildNoPreviewBeforeTheLevelIsChecked)
{
    // Lowers the limit so that subdivision level 2 over two boxes passes it, while level 1 stays
    // within it at 48 surfaces.
    prefs.subdivision_max_polys = 50;
    // Counts display_message calls whose second argument is the subdivision message; each one
    // marks a preview being built.
    auto previews_built = [] {
        int n = 0;
        for (const hook_call &c : headless_calls_named("display_message"))
            n += c.size() > 1 && c[1] == "recalculating subdivision...";
        return n;
    };

    headless_clear();
    // Level 2 is set before the shape lines, so they must not build a preview that the check at
    // the end of the record then refuses.
    loaded refused = load_text("ZORVb\nOBJECT poly\nsubdiv 2\ncube 1 1 1\ncube 2 2 2\nkids 0\n");
    ASSERT_NE(refused.root, nullptr);
    EXPECT_EQ(refused.root->subdivision_level, 0);
    EXPECT_EQ(refused.root->subdivision, nullptr);
    EXPECT_EQ(previews_built(), 0);
    // Freed before the next load so its objects cannot affect that load's count.
    object_free(refused.root);

    headless_clear();
    loaded kept = load_text("ZORVb\nOBJECT poly\nsubdiv 1\ncube 1 1 1\ncube 2 2 2\nkids 0\n");
    ASSERT_NE(kept.root, nullptr);
    EXPECT_EQ(kept.root->subdivision_level, 1);
    ASSERT_NE(kept.root->subdivision, nullptr);
    // Two boxes of six faces give 12 surfaces; each face in four gives 48, so the preview covers
    // both shape lines.
    EXPECT_EQ(kept.root->subdivision->numsurf, 48) << "both boxes, each face in four";
    EXPECT_EQ(previews_built(), 1);
    object_free(kept.root);
}

// A shape adder may put its surfaces at the head or the tail of the list; an
// object mat line still reaches every surface made before it.
TEST_F(NativeTest, ObjectMatLineReachesShapeSurfaces)
{
    // The first record surface names p0. The disk and box add surfaces at either end of the list,
    // then the object mat line sets p1; the last record surface keeps its own p0.
    loaded got = load_text(
        "ZORVb\n"
        "MATERIAL \"p0\" rgb 0.6 0.1 0.3  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 73  trans 0\n"
        "MATERIAL \"p1\" rgb 0.1 0.6 0.3  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 73  trans 0\n"
        "OBJECT poly\nnumvert 1\n0 0 0\nnumsurf 1\nSURF 0x10\nmat 0\nrefs 1\n0 0 0\n"
        "ellipse 1 1\ncube 1 1 1\nmat 1\n"
        "numsurf 1\nSURF 0x10\nmat 0\nrefs 1\n0 0 0\nkids 0\n");
    ASSERT_NE(got.root, nullptr);
    int p0 = 0, p1 = 0;
    // Counts surfaces by palette name, so the result holds whichever end of the list the shapes
    // used.
    for (listitem *l = got.root->surfaces; l; l = l->next) {
        const char *name = palette[static_cast<surface_t *>(l->data)->material]->name;
        p0 += strcmp(name, "p0") == 0;
        p1 += strcmp(name, "p1") == 0;
    }
    EXPECT_EQ(p0, 1) << "only the surface read after the mat line keeps its own";
    EXPECT_EQ(p1, got.root->numsurf - 1);
    // More than eight surfaces confirms that both shapes added theirs, so the p1 count is not met
    // by the record surfaces alone.
    EXPECT_GT(got.root->numsurf, 8) << "a disk and a box were added";
    object_free(got.root);

    // Surface records before and after the mat line, then a shape: the mat
    // line still reaches exactly the two read before it.
    loaded mixed = load_text(
        "ZORVb\n"
        "MATERIAL \"p0\" rgb 0.6 0.1 0.3  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 73  trans 0\n"
        "MATERIAL \"p1\" rgb 0.1 0.6 0.3  amb 0 0 0  emis 0 0 0  spec 0 0 0  shi 73  trans 0\n"
        "OBJECT poly\nnumvert 1\n0 0 0\n"
        "numsurf 2\nSURF 0x1\nmat 0\nrefs 1\n0 0 0\nSURF 0x2\nmat 0\nrefs 1\n0 0 0\n"
        "mat 1\nnumsurf 1\nSURF 0x3\nmat 0\nrefs 1\n0 0 0\ncube 1 1 1\nkids 0\n");
    ASSERT_NE(mixed.root, nullptr);
    for (listitem *l = mixed.root->surfaces; l; l = l->next) {
        surface_t *s = static_cast<surface_t *>(l->data);
        // Only the low four bits are compared, so surfaces of any other type are not checked here.
        int type = zv_surface_get_flags(s) & 0xf;
        if (type == 1 || type == 2) {
            EXPECT_STREQ(palette[s->material]->name, "p1") << "surface of type " << type;
        } else if (type == 3) {
            EXPECT_STREQ(palette[s->material]->name, "p0");
        }
    }
    object_free(mixed.root);
}
