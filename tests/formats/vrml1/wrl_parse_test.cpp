// The VRML 1.0 parser on small files: headings, node syntax, DEF and USE,
// every kind of field value with its messages, self-described nodes, and
// hostile files (nested USEs, deep nesting, oversized images).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/format_test_support.h"
#include "formats/vrml1/wrl_parse.h"

namespace {

using namespace text_reader;

// Writes each test text to a file, parses it with output captured, and keeps every root that came
// back so TearDown can free it.
class WrlParseTest : public TextReaderTest {
protected:
    struct parsed {
        wrl_node *root;
        std::string printed;
    };

    // root is null when the parse fails; only roots that are not null are recorded for freeing.
    parsed parse(const std::string &text)
    {
        std::string p = write_text("in.wrl", text);
        parsed out{nullptr, ""};
        // Everything the parser prints during the call is captured in printed, which the tests
        // search for messages.
        out.printed = stdout_of([&] { out.root = wrl_parse_file(p.c_str()); });
        if (out.root)
            trees.push_back(out.root);
        return out;
    }

    // The root of a file that must parse.
    wrl_node *root_of(const std::string &text)
    {
        // A failed parse marks the test as failed but still returns null, so callers check the
        // result again with ASSERT before using it.
        parsed p = parse(text);
        EXPECT_NE(p.root, nullptr) << p.printed;
        return p.root;
    }

    void TearDown() override
    {
        // Frees every tree the test parsed before the base class tears down.
        for (wrl_node *t : trees)
            wrl_node_free(t, 1);
        TextReaderTest::TearDown();
    }

    std::vector<wrl_node *> trees;
};

const std::string HEAD = "#VRML V1.0 ascii\n";

// "Type[name](child, child)" for a tree.
std::string shape(const wrl_node *n)
{
    // Builds a compact form such as "Separator(Cube[a], Cube[a])": the type, the DEF name in
    // brackets when there is one, then the children in parentheses, each written the same way.
    std::string s = n->type_name;
    if (!n->def_name.empty())
        s += "[" + n->def_name + "]";
    if (!n->children.empty()) {
        s += "(";
        for (size_t i = 0; i < n->children.size(); i++)
            s += (i ? ", " : "") + shape(n->children[i]);
        s += ")";
    }
    return s;
}

// Looks up a node's field by name through the parser's own lookup.
const wrl_field *field(const wrl_node *n, const char *name) { return wrl_node_find_field(n, name); }

// No heading at all draws no warning, while a heading with a trailing blank, other text, or the
// VRML 2.0 heading does; the Inventor heading with CRLF is accepted.
TEST_F(WrlParseTest, headings_of_both_kinds_are_read_and_another_one_warns)
{
    struct row {
        std::string heading;
        bool warns;
    } rows[] = {
        {"#VRML V1.0 ascii\n", false},
        {"#Inventor V2.1 ascii\r\n", false},
        {"#VRML V1.0 ascii \n", true},
        {"\n\n#something else\n", true},
        {"#VRML V2.0 utf8\n", true},
        {"", false},
    };
    for (const row &r : rows) {
        parsed p = parse(r.heading + "Separator { Cube { } }\n");
        ASSERT_NE(p.root, nullptr) << r.heading << p.printed;
        // Every row must still give the same tree, whether it warned or not.
        EXPECT_EQ(shape(p.root), "Separator(Cube)");
        EXPECT_EQ(p.printed.find("does not starts with a valid VRML heading") != std::string::npos, r.warns)
            << r.heading;
    }
}

// A VRML 2.0 heading warns like any other, and the file is read as VRML
// 1.0: content that is not VRML 1.0 fails as it would under a 1.0 heading.
TEST_F(WrlParseTest, a_vrml2_file_is_read_as_vrml1_after_the_warning)
{
    // Shape is not a VRML 1.0 node and has no self-description, so the whole parse fails with
    // WRL_FAIL_OTHER.
    parsed p = parse("#VRML V2.0 utf8\nShape { geometry Box { } }\n");
    EXPECT_EQ(p.root, nullptr);
    EXPECT_EQ(wrl_last_failure(), WRL_FAIL_OTHER);
    // rfind(..., 0) == 0 checks that the heading warning is the very first thing printed.
    EXPECT_EQ(p.printed.rfind("File does not starts with a valid VRML heading line,\n"
                              "trying to continue as VRML 1.0 anyhow...",
                              0),
              0u)
        << p.printed;
    EXPECT_NE(p.printed.find("'Shape' is not a standard node, its description should start with the keyword "
                             "'fields' (line 2)"),
              std::string::npos)
        << p.printed;

    // A VRML 2.0 grouping node that VRML 1.0 has too: its children field is
    // no node, and what does parse is kept.
    parsed group = parse("#VRML V2.0 utf8\nGroup { children [ Shape { geometry Box { } } ] Cube { } }\n");
    ASSERT_NE(group.root, nullptr) << group.printed;
    EXPECT_EQ(shape(group.root), "Group(Cube)");
}

TEST_F(WrlParseTest, nodes_parse_with_or_without_blanks_and_a_second_top_node_adds_a_separator)
{
    // The two top-level nodes are wrapped in an added Separator, giving three Separators in the
    // shape below.
    wrl_node *root = root_of(HEAD + "Separator{Cube{width 3}} Group { }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(shape(root), "Separator(Separator(Cube), Group)");
    EXPECT_FLOAT_EQ(field(root->children[0]->children[0], "width")->floats[0], 3.0f);
    // The added root is set as the parent of the nodes it wraps.
    EXPECT_EQ(root->children[1]->parent, root);
}

TEST_F(WrlParseTest, every_field_starts_at_its_default)
{
    wrl_node *root = root_of(HEAD + "Separator { Cube { } Material { } Transform { } Texture2 { } }");
    ASSERT_NE(root, nullptr);
    const wrl_node *cube = root->children[0], *mat = root->children[1], *tr = root->children[2],
                   *tex = root->children[3];
    // A Cube given no fields still has all three of its fields, each holding its default.
    ASSERT_EQ(cube->fields.size(), 3u);
    EXPECT_FLOAT_EQ(field(cube, "depth")->floats[0], 2.0f);
    EXPECT_EQ(field(mat, "diffuseColor")->floats, (std::vector<float>{0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(wrl_field_count(field(mat, "shininess")), 1);
    EXPECT_EQ(field(tr, "rotation")->floats, (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(field(tex, "wrapS")->words, (std::vector<std::string>{"REPEAT"}));
    EXPECT_EQ(field(tex, "image")->longs, (std::vector<int>{0, 0, 0}));
    // The root Separator has its own defaults, too, such as renderCulling AUTO.
    EXPECT_EQ(field(root, "renderCulling")->words, (std::vector<std::string>{"AUTO"}));
}

TEST_F(WrlParseTest, use_copies_a_defined_node_which_keeps_its_name)
{
    // USE makes a separate copy of the DEF'd node: the pointers differ, while the DEF name and the
    // field value 5 are copied.
    wrl_node *root = root_of(HEAD + "Separator { DEF a Cube { width 5 } USE a }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(shape(root), "Separator(Cube[a], Cube[a])");
    EXPECT_NE(root->children[0], root->children[1]);
    EXPECT_FLOAT_EQ(field(root->children[1], "width")->floats[0], 5.0f);
}

TEST_F(WrlParseTest, use_of_an_unknown_name_or_of_a_dropped_node_gives_no_node)
{
    // The inner Separator fails (its self-description is broken) and is
    // dropped with the Cube it defined; the parse goes on after the point
    // where it failed, and the USE there finds nothing.
    parsed p = parse(HEAD + "Separator { USE nothing Separator { DEF a Cube { } fields [ Nonsense x ] } USE a "
                            "Sphere { } }");
    ASSERT_NE(p.root, nullptr) << p.printed;
    EXPECT_EQ(shape(p.root), "Separator(Separator, Sphere)");
    EXPECT_NE(p.printed.find("Can not USE 'nothing', it has never been DEF'ined (line 2)"), std::string::npos)
        << p.printed;
    EXPECT_NE(p.printed.find("Can not USE 'a', it has never been DEF'ined"), std::string::npos) << p.printed;
}

TEST_F(WrlParseTest, uses_that_would_expand_without_bound_are_refused)
{
    // Each level uses the one below twice: 2^40 cubes.
    std::string text = HEAD + "Separator { DEF l0 Cube { }\n";
    for (int i = 1; i <= 40; i++)
        text += "DEF l" + std::to_string(i) + " Group { USE l" + std::to_string(i - 1) + " USE l" +
                std::to_string(i - 1) + " }\n";
    parsed p = parse(text + "}\n");
    EXPECT_EQ(p.root, nullptr);
    EXPECT_EQ(wrl_last_failure(), WRL_FAIL_REFUSED);
    // Only the first 400 characters of the output are shown if this fails, as it may be long.
    EXPECT_NE(p.printed.find("the file is refused"), std::string::npos) << p.printed.substr(0, 400);
}

TEST_F(WrlParseTest, nesting_deeper_than_the_cap_is_refused)
{
    std::string text = HEAD;
    // WRL_MAX_DEPTH + 5 nested Groups, five more than the cap allows, so the parse is refused.
    for (int i = 0; i < WRL_MAX_DEPTH + 5; i++)
        text += "Group {\n";
    for (int i = 0; i < WRL_MAX_DEPTH + 5; i++)
        text += "}\n";
    parsed p = parse(text);
    EXPECT_EQ(p.root, nullptr);
    EXPECT_EQ(wrl_last_failure(), WRL_FAIL_REFUSED);
    EXPECT_NE(p.printed.find("nested deeper than"), std::string::npos);
}

TEST_F(WrlParseTest, multiple_values_need_their_commas)
{
    // A trailing comma before the closing bracket is accepted.
    wrl_node *two = root_of(HEAD + "Separator { Material { diffuseColor [ 1 0 0, 0 1 0, ] } }");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(field(two->children[0], "diffuseColor")->floats, (std::vector<float>{1, 0, 0, 0, 1, 0}));

    // Without commas only the first value 1 0 0 is read; the rest count as a stray word inside a
    // terminator node.
    parsed p = parse(HEAD + "Separator { Material { diffuseColor [ 1 0 0 0 1 0 ] shininess 0.5 } Sphere { } }");
    ASSERT_NE(p.root, nullptr) << p.printed;
    const wrl_node *mat = p.root->children[0];
    EXPECT_EQ(field(mat, "diffuseColor")->floats, (std::vector<float>{1, 0, 0}));
    EXPECT_NE(p.printed.find("Missing MF separator ',' while parsing diffuseColor"), std::string::npos) << p.printed;
    EXPECT_NE(p.printed.find("inside a Material, which is a terminator node"), std::string::npos) << p.printed;
    // Everything up to the Material's brace was skipped, the Sphere after it is read.
    EXPECT_FLOAT_EQ(field(mat, "shininess")->floats[0], 0.2f);
    // The Material survives with what it had read, and the parse goes on with the Sphere.
    EXPECT_EQ(shape(p.root), "Separator(Material, Sphere)");
}

// Lists long enough to be given room from a guess at the rest of the file
// keep every value, whether they end the file or others follow, and whether
// their numbers grow longer or shorter along them.
TEST_F(WrlParseTest, long_lists_keep_every_value)
{
    std::vector<int> longs;
    std::vector<float> floats;
    std::string indices = "IndexedFaceSet { coordIndex [", points = "Coordinate3 { point [";
    for (int i = 0; i < 200000; i++) {
        // Values change digit count along the list, e.g. i = 1 gives 1000, i = 3 gives 3 and i = 4
        // gives 4000, so numbers both grow and shrink in length.
        longs.push_back(i % 3 ? i * 1000 : i % 7);
        indices += " " + std::to_string(longs.back()) + ",";
    }
    for (int i = 0; i < 90000; i++) {
        // v falls from 90000 to 1, so the numbers get shorter along the list.
        const int v = 90000 - i;
        floats.insert(floats.end(), {(float)v, (float)-v, 0.5f});
        points += " " + std::to_string(v) + " " + std::to_string(-v) + " 0.5,";
    }
    indices += " ] }\n";
    points += " ] }\n";
    // Each list is tried both at the end of the file and with the other list after it.
    for (bool points_first : {true, false}) {
        wrl_node *root = root_of(HEAD + "Separator {\n" + (points_first ? points + indices : indices + points) + "}\n");
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->children.size(), 2u);
        const wrl_node *coords = root->children[points_first ? 0 : 1], *faces = root->children[points_first ? 1 : 0];
        EXPECT_TRUE(field(faces, "coordIndex")->longs == longs) << "points first: " << points_first;
        EXPECT_TRUE(field(coords, "point")->floats == floats) << "points first: " << points_first;
    }
}

TEST_F(WrlParseTest, single_values_empty_lists_and_quoted_strings)
{
    // A single value may stand without brackets, '~' stands for an empty value, and [ ] gives an
    // empty list.
    wrl_node *root = root_of(HEAD + "Separator { Coordinate3 { point 1 2 3 } Normal { vector ~ } "
                                    "IndexedFaceSet { coordIndex [ ] materialIndex 4 } "
                                    "AsciiText { string [ \"say \\\"hi\\\"\", \"a\\\\b\", two ] } Info { string word } }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(field(root->children[0], "point")->floats, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(wrl_field_count(field(root->children[1], "vector")), 0);
    EXPECT_EQ(wrl_field_count(field(root->children[2], "coordIndex")), 0);
    EXPECT_EQ(field(root->children[2], "materialIndex")->longs, (std::vector<int>{4}));
    // \" inside a quoted string becomes a plain quote, while a pair of backslashes is kept as two,
    // and an unquoted word is read as it stands.
    EXPECT_EQ(field(root->children[3], "string")->words, (std::vector<std::string>{"say \"hi\"", "a\\\\b", "two"}));
    EXPECT_EQ(field(root->children[4], "string")->words, (std::vector<std::string>{"word"}));
}

TEST_F(WrlParseTest, bit_masks_need_blanks_around_their_parentheses_and_bars)
{
    // Parentheses and bars separated by blanks give one word per flag; "( )" gives no flag at all.
    wrl_node *root = root_of(HEAD + "Separator { Cylinder { parts ( SIDES | BOTTOM ) } Cone { parts ( ) } }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(field(root->children[0], "parts")->words, (std::vector<std::string>{"SIDES", "BOTTOM"}));
    EXPECT_TRUE(field(root->children[1], "parts")->words.empty());

    parsed p = parse(HEAD + "Separator { Cylinder { parts (SIDES|BOTTOM) } }");
    ASSERT_NE(p.root, nullptr);
    // Without blanks "(SIDES|BOTTOM)" is read as one word, which is not a valid flag, so the
    // default ALL remains.
    EXPECT_EQ(field(p.root->children[0], "parts")->words, (std::vector<std::string>{"ALL"}));
    EXPECT_NE(p.printed.find("'(SIDES|BOTTOM)' (line 2) is not a valid BitMask flag for parts"), std::string::npos)
        << p.printed;
}

TEST_F(WrlParseTest, each_value_type_reports_what_it_cannot_read)
{
    struct row {
        const char *label;
        std::string node;
        const char *field_name;
        std::vector<float> floats;
        std::vector<int> longs;
        const char *printed;
    } rows[] = {
        {"SFBool FALSE", "PointLight { on FALSE }", "on", {}, {0}, ""},
        {"SFBool of another word", "PointLight { on maybe }", "on", {}, {1},
         "maybe is not a valid value for SFBool fields, keeping default (line 3)"},
        {"a colour out of range", "PointLight { color 2 0 0 }", "color", {2, 1, 1}, {},
         "Red value 2 is not between 0 and 1 (line 3)"},
        {"blue out of range", "PointLight { color 0 0.5 -1 }", "color", {0, 0.5f, -1}, {},
         "Blue value -1 is not between 0 and 1"},
        {"a float of letters", "Sphere { radius big }", "radius", {1}, {},
         "Could not understand big as float, keeping default (line 3)"},
        {"a float with a tail", "Sphere { radius 2.5cm }", "radius", {2.5f}, {}, ""},
        {"a long of letters", "Switch { whichChild x }", "whichChild", {}, {-1},
         "Could not understand x as long, keeping default"},
        {"an enum outside its list", "MaterialBinding { value SOMETIMES }", "value", {}, {},
         "SOMETIMES (line 3) is not a valid enum flag for value"},
        {"a rotation", "Rotation { rotation 1 0 0 3.5 }", "rotation", {1, 0, 0, 3.5f}, {}, ""},
        {"a matrix", "MatrixTransform { matrix 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 }", "matrix",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}, ""},
    };
    for (const row &r : rows) {
        parsed p = parse(HEAD + "Separator {\n" + r.node + " }\n");
        ASSERT_NE(p.root, nullptr) << r.label << ": " << p.printed;
        ASSERT_EQ(p.root->children.size(), 1u) << r.label;
        const wrl_field *f = field(p.root->children[0], r.field_name);
        ASSERT_NE(f, nullptr) << r.label;
        if (!r.floats.empty()) {
            EXPECT_EQ(f->floats, r.floats) << r.label;
        }
        if (!r.longs.empty()) {
            EXPECT_EQ(f->longs, r.longs) << r.label;
        }
        // An empty expected message means the parse must print nothing at all.
        if (*r.printed) {
            EXPECT_NE(p.printed.find(r.printed), std::string::npos) << r.label << ": " << p.printed;
        } else {
            EXPECT_EQ(p.printed, "") << r.label;
        }
    }
}

TEST_F(WrlParseTest, a_file_that_ends_where_a_value_should_be_names_what_it_cut_short)
{
    struct row {
        std::string node;
        const char *printed;
    } rows[] = {
        {"PointLight { on", "Unexpected end of file while parsing on (line 3)"},
        {"MaterialBinding { value", "Unexpected end of file while parsing value (line 3)"},
        {"Sphere { radius", "Unexpected end of file while parsing float (line 3)"},
        {"Switch { whichChild", "Unexpected end of file while parsing long (line 3)"},
        {"Texture2 { image 1 1 3", "Unexpected end of file while parsing image component (line 3)"},
    };
    // The file stops right after the field name or part of its value, so each value type names
    // itself: SFBool and enum fields by the field's name, floats and longs by their type, image by
    // its component.
    for (const row &r : rows) {
        parsed p = parse(HEAD + "Separator {\n" + r.node + " ");
        EXPECT_NE(p.printed.find(r.printed), std::string::npos) << r.node << ": " << p.printed;
    }
}

TEST_F(WrlParseTest, image_pixels_are_hexadecimal_first_and_must_fit_the_file)
{
    // Pixel words are read as hexadecimal: "10" gives 16 and "ff" 255, and one 4-component pixel
    // 12345678 splits into four bytes 0x12 0x34 0x56 0x78.
    wrl_node *root = root_of(HEAD + "Separator { Texture2 { image 1 1 3 0xFF0000 } Texture2 { image 2 1 1 10 ff } "
                                    "Texture2 { image 1 1 4 12345678 } }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(field(root->children[0], "image")->pixels, (std::vector<unsigned char>{255, 0, 0}));
    EXPECT_EQ(field(root->children[1], "image")->pixels, (std::vector<unsigned char>{16, 255}));
    EXPECT_EQ(field(root->children[2], "image")->pixels, (std::vector<unsigned char>{0x12, 0x34, 0x56, 0x78}));

    // A 100000 by 100000 image needs far more values than the file holds, 5 components is out of
    // range, and "zz" is no number; each leaves the pixels empty.
    parsed p = parse(HEAD + "Separator { Texture2 { image 100000 100000 4 1 2 3 } Texture2 { image 1 1 5 0 } "
                            "Texture2 { image 1 1 1 zz } }");
    ASSERT_NE(p.root, nullptr) << p.printed;
    EXPECT_NE(p.printed.find("does not fit in the rest of the file"), std::string::npos) << p.printed;
    EXPECT_NE(p.printed.find("Number of components must be in [1, 4]"), std::string::npos) << p.printed;
    EXPECT_NE(p.printed.find("zz was neither hexadecimal, neither decimal"), std::string::npos) << p.printed;
    for (const wrl_node *t : p.root->children)
        EXPECT_TRUE(field(t, "image")->pixels.empty());
}

TEST_F(WrlParseTest, a_word_inside_a_terminator_node_skips_to_its_closing_brace)
{
    // The stray Sphere inside the Cube starts a skip to the Cube's own closing brace, so "height
    // 9" is skipped too and height stays at its default 2.
    parsed p = parse(HEAD + "Separator { Cube { width 4 Sphere { radius 3 } height 9 } Cone { } }");
    ASSERT_NE(p.root, nullptr);
    // Neither the Sphere nor anything in it becomes a node; the Cone after the Cube is read as
    // usual.
    EXPECT_EQ(shape(p.root), "Separator(Cube, Cone)");
    const wrl_node *cube = p.root->children[0];
    EXPECT_FLOAT_EQ(field(cube, "width")->floats[0], 4.0f);
    EXPECT_FLOAT_EQ(field(cube, "height")->floats[0], 2.0f);
    EXPECT_NE(p.printed.find("Found Sphere inside a Cube, which is a terminator node (line 2)"), std::string::npos)
        << p.printed;
}

TEST_F(WrlParseTest, a_described_node_with_is_a_counts_as_that_type)
{
    // The fields list describes the unknown Wheel node; its isA field names the types it counts
    // as, here Round and then Separator.
    wrl_node *root = root_of(HEAD + "Separator { Wheel { fields [ SFFloat size, MFString isA ] size 2 "
                                    "isA [ \"Round\", \"Separator\" ] } }");
    ASSERT_NE(root, nullptr);
    const wrl_node *wheel = root->children[0];
    EXPECT_EQ(wheel->type_name, "Wheel");
    EXPECT_FLOAT_EQ(field(wheel, "size")->floats[0], 2.0f);
    EXPECT_STREQ(wrl_node_type(wheel, "Separator"), "Separator");
    const char *names[] = {"Group", "Separator", nullptr};
    // With Group listed first, the answer is still Separator, because Wheel does not count as a
    // Group.
    EXPECT_STREQ(wrl_node_types(wheel, names), "Separator");
    EXPECT_EQ(wrl_node_type(wheel, "Group"), nullptr);
}

TEST_F(WrlParseTest, broken_node_syntax_drops_only_that_node)
{
    struct row {
        const char *label;
        std::string body;
        const char *printed;
    } rows[] = {
        {"an unknown node without fields", "Gadget { x 1 }", "'Gadget' is not a standard node"},
        {"a lower-case type", "cube { }", "Wrong syntax for node type - cube"},
        {"a bad DEF name", "DEF 9lives Cube { }", "Wrong syntax for node name '9lives'"},
        {"no brace after the type", "Cube width 2", "No opening brace after node type - Cube"},
        {"an unknown field type", "Gadget { fields [ SFWhatever x ] }", "'SFWhatever' is an unknown field type"},
        {"a description without its bracket", "Gadget { fields SFFloat x }",
         "Node description must start with a '['"},
        {"a description without commas", "Gadget { fields [ SFFloat x SFFloat y ] }",
         "Missing coma after field description"},
        {"a standard node described otherwise", "Cube { fields [ SFFloat width ] }",
         "Self-description of a standard node does not match the built-in one"},
    };
    for (const row &r : rows) {
        // The broken node sits alone in a Separator that is followed by a Sphere, so reading on
        // past the failure shows as a Sphere at the end of the root's children.
        parsed p = parse(HEAD + "Separator { " + r.body + " } Sphere { }\n");
        ASSERT_NE(p.root, nullptr) << r.label << ": " << p.printed;
        EXPECT_NE(p.printed.find(r.printed), std::string::npos) << r.label << ": " << p.printed;
        EXPECT_EQ(p.root->children.back()->type_name, "Sphere") << r.label << ": " << shape(p.root);
    }
}

TEST_F(WrlParseTest, files_with_no_node_give_nothing)
{
    struct row {
        std::string text;
        const char *printed;
    } rows[] = {
        {"", "Unexpected end of file when parsing '#' (line 1)"},
        {" \n\n }", "Unexpected end of file when parsing '#'"},
        {"#VRML V1.0 ascii", ""},
        {HEAD + "NULL", "Could not parse any top node"},
        {HEAD + "Separator { Cube { }", "Unexpected end of file when parsing field"},
    };
    for (const row &r : rows) {
        parsed p = parse(r.text);
        EXPECT_EQ(p.root, nullptr) << r.text;
        EXPECT_NE(p.printed.find(r.printed), std::string::npos) << r.text << ": " << p.printed;
    }
    parsed missing{nullptr, ""};
    // A file that does not exist gives no root and exactly this message, with the system's reason
    // added.
    missing.printed = stdout_of([&] { missing.root = wrl_parse_file(path("none.wrl").c_str()); });
    EXPECT_EQ(missing.root, nullptr);
    EXPECT_EQ(missing.printed, "Could not open file - can't open the file: No such file or directory");
}

TEST_F(WrlParseTest, previous_nodes_are_found_among_siblings_then_upwards)
{
    // wrl_find_previous_node looks at earlier siblings, then at earlier siblings of each ancestor
    // in turn.
    wrl_node *root = root_of(HEAD + "Separator { Coordinate3 { } Group { Coordinate3 { } } "
                                    "Separator { Cube { } IndexedFaceSet { } } }");
    ASSERT_NE(root, nullptr);
    wrl_node *faces = root->children[2]->children[1];
    // Not the one inside the Group: children of siblings are not searched.
    EXPECT_EQ(wrl_find_previous_node(faces, "Coordinate3"), root->children[0]);
    // The Cube is found first, as the earlier sibling in the same Separator.
    EXPECT_EQ(wrl_find_previous_node(faces, "Cube"), root->children[2]->children[0]);
    EXPECT_EQ(wrl_find_previous_node(faces, "Material"), nullptr);
}

TEST_F(WrlParseTest, comments_run_to_the_end_of_their_line)
{
    // The brace in the comment is not read, and a carriage return ends a comment as a newline
    // does, so the Cube after "# another }" is still read.
    wrl_node *root = root_of(HEAD + "# a comment { with braces\nSeparator { # another }\r Cube { width 7 # 8\n } }");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(shape(root), "Separator(Cube)");
    EXPECT_FLOAT_EQ(field(root->children[0], "width")->floats[0], 7.0f);
}

// The file is read a buffer at a time: a word and a comment run on across
// its end, and the lines are counted through them.
TEST_F(WrlParseTest, words_comments_and_line_numbers_run_on_across_the_read_buffer)
{
    // A DEF name of exactly 65536 bytes is accepted; one more byte makes the word too long and the
    // parse fails.
    const std::string longest(65536, 'n');
    wrl_node *root = root_of(HEAD + "DEF " + longest + " Separator { }\n");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->def_name, longest);

    parsed over = parse(HEAD + "DEF " + longest + "n Separator { }\n");
    EXPECT_EQ(over.root, nullptr);
    EXPECT_NE(over.printed.find("a word is longer than 65536 bytes (line 2)"), std::string::npos) << over.printed;

    parsed late = parse(HEAD + "# " + std::string(70000, 'c') + "\n\r\n\n\n\nSeparator { Cube { width big } }\n");
    EXPECT_NE(late.printed.find("Could not understand big as float, keeping default (line 7)"), std::string::npos)
        << late.printed;
}

}  // namespace
