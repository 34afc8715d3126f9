// A load that makes nothing says why: a file some reader refuses ends with
// the reason on the status line, whichever reader (or plug-in) refused it
// and however it told the user; a file that reads but holds nothing says so
// in a box with the reader's first reason. A good file shows no box.
#include <set>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/object.h"
#include "core/world.h"
#include "shell/model_commands_fixture.h"

namespace {

using strings = std::vector<std::string>;

class ImportRefusals : public EveryImporterTest {
protected:
    // Imports the file as File > Import does; answers what it printed.
    std::string import(const std::string &file)
    {
        headless_clear();
        return stdout_of([&] { run({"load_file", file}); });
    }

    void expect_model_unchanged(const std::string &why)
    {
        EXPECT_EQ(world->kids, nullptr) << why;
        EXPECT_EQ(undo_count, 0) << why;
    }
};

// The text with each @ replaced by the file's path.
std::string naming(std::string text, const std::string &file)
{
    for (size_t at; (at = text.find('@')) != std::string::npos;)
        text.replace(at, 1, file);
    return text;
}

const std::string VRML_HEAD = "#VRML V1.0 ascii\n";
// Values written with blanks where the format wants commas: the parser keeps
// the first of each list and skips the rest, so no face is left.
const std::string VALUES_WITHOUT_COMMAS = VRML_HEAD +
                                          "Separator {\n"
                                          "  Coordinate3 { point [ 0 0 0 1 0 0 1 1 0 ] }\n"
                                          "  IndexedFaceSet { coordIndex [ 0 1 2 -1 ] }\n"
                                          "}\n";
const std::string VALUES_WITH_COMMAS = VRML_HEAD +
                                       "Separator {\n"
                                       "  Coordinate3 { point [ 0 0 0, 1 0 0, 1 1 0 ] }\n"
                                       "  IndexedFaceSet { coordIndex [ 0, 1, 2, -1 ] }\n"
                                       "}\n";

std::string suffix_of(const std::string &name) { return name.substr(name.rfind('.')); }

TEST_F(ImportRefusals, EveryReaderEndsARefusalWithItsReasonOnTheStatusLine)
{
    // The magic number, an object start (99999.0), its name, one triangle
    // and a texture name; the triangle's record is missing.
    const std::string alias_cut("\x00\x01\xe1\xba" "\x47\xc3\x4f\x80" "a\0" "\x00\x00\x00\x01" "t\0", 16);
    struct row {
        std::string name, bytes;
        const char *status;  // the last status line, @ for the file's path
    } rows[] = {
        {"empty.3ds", "", "Loading 3DS file FAILED - it is not a 3D Studio file (@)"},
        {"garbage.zv", "garbage\n", "Load ZORV file: The file '@' is not a valid ZORV file."},
        {"empty.dxf", "", "DXF import: '@' was not loaded - the file is empty."},
        {"cut.dxf", "0\nSECTION\n2\n", "DXF import: '@' was not loaded - the file ends before its EOF entity (line 4)."},
        {"foreign.dxf", "hello world\n",
         "DXF import: '@' was not loaded - it is not a DXF file: its first line is not a group code."},
        {"garbage.lwo", "garbage garbage\n", "'@' is not a Lightwave file"},
        {"empty.lws", "", "LightWave import: '@' was not loaded - the file is too short to be a LightWave file."},
        {"gone.lws", "LWSC\n1\nLoadObject gone.lwo\n", "@ holds no objects - nothing was loaded"},
        {"cut.md2", std::string("IDP2\x08\0\0\0", 8),
         "MD2 import: '@' was not loaded - the file is too short for an MD2 header."},
        {"cut.bsp", std::string("IBSP\x2e\0\0\0", 8),
         "Quake3 BSP import: '@' was not loaded - the file is too short for a map header."},
        {"empty.rwx", "", "@ holds no objects - nothing was loaded"},
        {"empty.tri", "", "TRI import: '@' was not loaded - the file holds no triangles."},
        {"garbage.tri", "garbage\n",
         "TRI import: '@' was not loaded - line 1 is not nine numbers and a 0xRRGGBB colour."},
        {"cut-alias.tri", alias_cut,
         "Alias triangle import: '@' was not loaded - an object holds more triangles than the file has room for."},
        {"garbage.vec", "garbage\n",
         "Vector import: '@' was not loaded - a point count is not a whole number (line 1)."},
        {"empty.r2v", "", "@ holds no objects - nothing was loaded"},
        {"garbage.wrl", "hello world\n",
         "Importing VRML1 file FAILED - Wrong syntax for node type - hello (line 1) (@)"},
        {"no-commas.wrl", VALUES_WITHOUT_COMMAS, "@ holds no objects - nothing was loaded"},
        // The sample plug-in says why in a box alone.
        {"garbage.off", "garbage\n", "OFF import of '@' failed: it does not start with OFF"},
    };
    std::set<std::string> covered;
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        covered.insert(suffix_of(r.name));
        std::string file = write_file(r.name, r.bytes);
        import(file);
        expect_model_unchanged(r.name);
        EXPECT_EQ(last_text("display_message"), naming(r.status, file));
        EXPECT_EQ(texts_of("message_dialog").size(), 1u) << "one box";
    }
    for (const std::string &suffix : importer_suffixes())
        EXPECT_EQ(covered.count(suffix), 1u) << "no hostile file of the importer of " << suffix;
}

// What the import does with the ways a reader may tell of a refusal.
object_t *box_after_its_start_line(char *)
{
    display_message("reading the file...");
    message_dialog("Reader:\n\n  the file is not one of mine\nTry another reader.");
    return nullptr;
}
object_t *box_then_own_status_line(char *)
{
    message_dialog("Reader: the file is not one of mine");
    display_message("reading FAILED");
    return nullptr;
}
object_t *status_line_then_box(char *)
{
    display_message("Reader: the file is not one of mine");
    message_dialog("Reader: the file is not one of mine");
    return nullptr;
}
object_t *box_then_an_object(char *)
{
    display_message("reading the file...");
    message_dialog("Reader: some of it is odd");
    return new_object(OBJECT_POLY);
}
object_t *box_then_throw(char *)
{
    message_dialog("Reader: out of memory");
    throw std::bad_alloc();
}

TEST_F(ImportRefusals, ARefusalToldInABoxAloneGoesOnTheStatusLineAsOneLine)
{
    struct row {
        const char *suffix;
        object_t *(*reader)(char *);
        strings status;  // every status line the import shows
    } rows[] = {
        {".a", box_after_its_start_line,
         {"reading the file...", "Reader: the file is not one of mine - Try another reader."}},
        // What the reader itself put there after its box stays the last word.
        {".b", box_then_own_status_line, {"reading FAILED"}},
        {".c", status_line_then_box, {"Reader: the file is not one of mine"}},
        // A warning in a box is no refusal when the file gives something.
        {".d", box_then_an_object, {"reading the file...", "@ holds no objects - nothing was loaded"}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.suffix);
        zv_register_file_importer("TEST", r.suffix, "Test", r.reader, nullptr);
        std::string file = write_file(std::string("model") + r.suffix, "");
        std::string printed = import(file);
        strings expected;
        for (const std::string &s : r.status)
            expected.push_back(naming(s, file));
        EXPECT_EQ(texts_of("display_message"), expected);
        expect_model_unchanged(r.suffix);
    }
    // The import's own listening ends with it, a reader that throws too.
    const ui_hooks *before = get_ui_hooks();
    zv_register_file_importer("TEST", ".e", "Test", box_then_throw, nullptr);
    std::string file = write_file("model.e", "");
    EXPECT_THROW(zv_import_file(&file[0]), std::bad_alloc);
    EXPECT_EQ(get_ui_hooks(), before);
    headless_clear();
    message_dialog("after the import");
    EXPECT_EQ(headless_calls_named("message_dialog").size(), 1u);
}

TEST_F(ImportRefusals, AFileTheBudgetRefusesBeforeItIsReadSaysSoOnTheStatusLine)
{
    std::string file = write_file("large.tri", std::string(4096, ' '));
    import_budget_set_limit(1024);
    import(file);
    expect_model_unchanged("a file larger than the budget");
    strings boxes = texts_of("message_dialog");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(last_text("display_message"), boxes[0]);
    EXPECT_NE(boxes[0].find("'" + file + "' was not loaded"), std::string::npos) << boxes[0];
}

TEST_F(ImportRefusals, AFileThatMakesNothingSaysWhyInABoxWithTheReadersFirstReason)
{
    std::string file = write_file("no-commas.wrl", VALUES_WITHOUT_COMMAS);
    std::string printed = import(file);
    expect_model_unchanged("values without commas");
    EXPECT_EQ(texts_of("message_dialog"),
              strings{file + " holds no objects - nothing was loaded\n"
                             "VRML: Missing MF separator ',' while parsing point (line 3)"});
    EXPECT_EQ(last_text("display_message"), file + " holds no objects - nothing was loaded");
    // Standard output keeps every message of the parser.
    for (const char *said : {"Missing MF separator ',' while parsing point (line 3)",
                             "Missing MF separator ',' while parsing coordIndex (line 4)",
                             "holds no objects - nothing was loaded\n"})
        EXPECT_NE(printed.find(said), std::string::npos) << said << " in\n" << printed;
}

// A scene none of whose object files can be read: one box, with the first
// file's reason, and no empty object said to stand in for any.
TEST_F(ImportRefusals, ASceneWhoseObjectsAreMissingSaysSoInOneMessage)
{
    std::string file = write_file("gone.lws", "LWSC\n1\nLoadObject gone.lwo\nLoadObject lost.lwo\n");
    import(file);
    expect_model_unchanged("missing objects");
    EXPECT_EQ(texts_of("message_dialog"),
              strings{file + " holds no objects - nothing was loaded\n"
                             "LightWave scene: the object file 'gone.lwo' could not be read (can't open the file: No "
                             "such file or directory); 1 more could not be read either"});
    EXPECT_EQ(last_text("display_message"), file + " holds no objects - nothing was loaded");
}

TEST_F(ImportRefusals, AGoodFileShowsNoBoxAndLeavesNoReasonBehind)
{
    // The parser complains of one value; the file loads all the same.
    std::string good = write_file("odd.wrl", VALUES_WITH_COMMAS + "ShapeHints { creaseAngle wide }\n");
    std::string printed = import(good);
    EXPECT_NE(printed.find("Could not understand wide as float"), std::string::npos) << printed;
    EXPECT_EQ(world->numkids, 1);
    EXPECT_EQ(undo_count, 1);
    EXPECT_EQ(texts_of("message_dialog"), strings{});
    EXPECT_EQ(last_text("display_message"), "Done");

    // A file with nothing whose reader gives no reason says only that.
    std::string empty = write_file("empty.rwx", "");
    import(empty);
    EXPECT_EQ(texts_of("message_dialog"), strings{empty + " holds no objects - nothing was loaded"});
}

}  // namespace
