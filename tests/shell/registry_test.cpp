// The importer, exporter and surface-filter registries: registration and its
// menu entries, the suffix lookups, the information texts, importing into
// the world as one undo step, exporting so that only a successful write
// replaces a file, and running surface filters.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/hierarchy.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/surface.h"
#include "core/world.h"
#include "model_commands_fixture.h"
#include "support/child_process.h"
#include "view/view_fixture.h"

namespace {

using strings = std::vector<std::string>;
namespace fs = std::filesystem;

// ---- stand-in readers and writers ----

strings imported;  // the names the stand-in importers were called with
// When this is null, stand_in_import answers null, like an importer that read nothing. Each test
// sets it, and SetUp resets it.
object_t *(*make_result)() = nullptr;

// Records every name it is called with and answers whatever make_result builds.
object_t *stand_in_import(char *name)
{
    imported.push_back(name);
    return make_result ? make_result() : nullptr;
}

// stand_in_settings answers this value; the tests below show that 0 cancels an import or export.
int settings_answer = 1;
int settings_calls = 0;
int stand_in_settings()
{
    settings_calls++;
    return settings_answer;
}

// What each export call saw: the path it was given, the name from exporter_target_name during the
// call ("" when null), and the root object.
struct export_call {
    std::string path, target_during;
    object_t *root;
};
std::vector<export_call> exports;
int export_answer = 1;
// The text that stand_in_export writes; the tests compare files against it.
const char *export_text = "exported\n";

// Writes export_text to the given name if the file can be opened, but answers export_answer
// whether or not it wrote. A test can therefore leave bytes on disk and still report a failure.
int stand_in_export(char *name, object_t *root)
{
    exports.push_back({name, exporter_target_name() ? exporter_target_name() : "", root});
    if (FILE *f = fopen(name, "w")) {
        fputs(export_text, f);
        fclose(f);
    }
    return export_answer;
}

// The built-in formats of the program, registered with stand-ins.
void register_builtin_like_importers()
{
    // Rows of id, suffix and description, in the same order as the program's own importers. VEC
    // lists two suffixes in one string.
    const char *rows[][3] = {
        {"3DS", ".3ds", "3D Studio"},       {"ZV", ".zv", "ZORV"},
        {"DXF", ".dxf", "Autocad DXF"},     {"LWO", ".lwo", "Lightwave object"},
        {"LWS", ".lws", "Lightwave scene"}, {"QUAKEMD2", ".md2", "Quake MD2"},
        {"QUAKEBSP", ".bsp", "Quake3 BSP"}, {"RWX", ".rwx", "Renderware"},
        {"TRI", ".tri", "Alias/Triangle"},  {"VEC", ".vec .r2v", "Vector"},
        {"VRML1", ".wrl", "VRML 1.0"},
    };
    for (auto &r : rows)
        zv_register_file_importer(r[0], r[1], r[2], stand_in_import, "internal");
}

void register_builtin_like_exporters()
{
    // Three exporters share .wrl, with INVENTOR first, so a suffix lookup for .wrl finds INVENTOR.
    const char *rows[][3] = {
        {"3DS", ".3ds", "3D Studio"}, {"DIVE", ".vr", "Dive"},         {"DVS", ".dvs", "DVS"},
        {"INVENTOR", ".wrl", "Inventor"}, {"MASSIVE", ".massive", "Massive"}, {"POV", ".pov", "Povray"},
        {"VRML1", ".wrl", "VRML 1"},  {"VRML2", ".wrl", "VRML 2"},
    };
    for (auto &r : rows)
        zv_register_file_exporter(r[0], r[1], r[2], stand_in_export, "internal");
}

// Resets the file-level globals above before each test, because they outlive a single test.
class Registry : public ModelCommandsTest {
protected:
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        imported.clear();
        exports.clear();
        make_result = nullptr;
        settings_answer = 1;
        settings_calls = 0;
        export_answer = 1;
        export_text = "exported\n";
    }
};

// Turns a null record into "(none)" so that EXPECT_STREQ can compare it.
const char *id_of(file_importer_t *r) { return r ? r->id : "(none)"; }

// ---- registration ----

TEST_F(Registry, RecordsKeepCopiesAndDefaultsInRegistrationOrder)
{
    std::string id = "PF", suffix = ".pf";
    file_importer_t *r = zv_register_file_importer(id.c_str(), suffix.c_str(), nullptr, stand_in_import, nullptr);
    ASSERT_NE(r, nullptr);
    // Changing the caller's string after registration leaves r->id as "PF", so the record holds
    // its own copy.
    id[0] = 'X';
    EXPECT_STREQ(r->id, "PF");
    // A null description or info is stored as "-".
    EXPECT_STREQ(r->description, "-");
    EXPECT_STREQ(r->info, "-");
    EXPECT_EQ(r->settings, nullptr);
    const std::string refusal = "zv_register_file_importer: a file format needs an id and a suffix\n";
    // A null id or a null suffix is refused with one message and no record.
    EXPECT_EQ(stdout_of([] { EXPECT_EQ(zv_register_file_importer(nullptr, ".x", "d", stand_in_import, "i"), nullptr); }),
              refusal);
    EXPECT_EQ(stdout_of([] { EXPECT_EQ(zv_register_file_importer("X", nullptr, "d", stand_in_import, "i"), nullptr); }),
              refusal);

    // A repeated suffix is registered all the same; the earlier one is found.
    file_importer_t *again = zv_register_file_importer("PF2", ".pf", "again", stand_in_import, "i");
    // The repeated suffix is added at the end of the list, and lookup returns the first match.
    EXPECT_EQ(list_count(zv_file_importer_list), 2);
    EXPECT_EQ(zv_file_importer_list->next->data, again);
    EXPECT_EQ(zv_get_file_importer_by_suffix(".pf"), r);
}

TEST_F(Registry, TheBuiltInFormatsRegisterInTheirFixedOrder)
{
    zv_register_internal_file_importers();
    zv_register_internal_file_exporters();
    using row = std::vector<std::string>;
    std::vector<row> importers, exporters;
    for (file_importer_t *r : list_items<file_importer_t>(zv_file_importer_list))
        importers.push_back({r->id, r->suffix, r->description, r->info});
    for (file_exporter_t *r : list_items<file_exporter_t>(zv_file_exporter_list))
        exporters.push_back({r->id, r->suffix, r->description, r->info});
    EXPECT_EQ(importers, (std::vector<row>{
                             {"3DS", ".3ds", "3D Studio", "internal, by Halvex"},
                             {"ZV", ".zv", "ZORV", "internal, ZVFile version 11.1, by Halvex"},
                             {"DXF", ".dxf", "Autocad DXF", "internal V1.3, by Halvex"},
                             {"LWO", ".lwo", "Lightwave object", "internal, by Halvex"},
                             {"LWS", ".lws", "Lightwave scene", "internal, by Halvex"},
                             {"QUAKEMD2", ".md2", "Quake MD2", "Quake MD2 file loader 1.0, By Halvex"},
                             {"QUAKEBSP", ".bsp", "Quake3 BSP", "Quake3 BSP file loader 1.11, By Halvex"},
                             {"RWX", ".rwx", "Renderware", "internal 1.0, by Halvex"},
                             {"TRI", ".tri", "Alias/Triangle", "internal, by Halvex"},
                             {"VEC", ".vec .r2v", "Vector", "internal, by Halvex"},
                             {"VRML1", ".wrl", "VRML 1.0", "internal v1.2, by Halvex"},
                         }));
    EXPECT_EQ(exporters, (std::vector<row>{
                             {"3DS", ".3ds", "3D Studio", "3DS exporter"},
                             {"DIVE", ".vr", "Dive", "internal, V1.1, by Halvex"},
                             {"DVS", ".dvs", "DVS", "internal, Version 1.1, by Halvex"},
                             {"INVENTOR", ".wrl", "Inventor", "internal, version 1.2, by Halvex"},
                             {"MASSIVE", ".massive", "Massive", "internal, version 1.1, by Halvex"},
                             {"POV", ".pov", "Povray", "internal, version 1.32, by Halvex"},
                             {"QUAKEMD2", ".md2", "Quake MD2", "Quake MD2 file exporter 1.0 by Halvex"},
                             {"RENDERMAN", ".rib", "Renderman", "internal, version 1.1, by Halvex"},
                             {"TRI", ".tri", "Triangle", "internal, version 1.1, by Halvex"},
                             {"VRML1", ".wrl", "VRML 1", "internal, version 1.2, by Halvex"},
                             {"VRML2", ".wrl", "VRML 2", "internal, version 1.21, by Halvex"},
                             {"VRML2PROTO", ".wrl", "VRML 2 Proto", "internal, version 1.21, by Halvex"},
                         }));
    // Each exporter has its Export menu entry.
    EXPECT_EQ(headless_calls_named("add_export_menu_item").size(), exporters.size());
    // An upper-case suffix finds the same importer, ".r2v" is found inside VEC's two-suffix field,
    // and ".wrl" goes to VRML1.
    EXPECT_EQ(zv_get_file_importer_by_suffix(".3DS")->import, zv_get_file_importer_by_suffix(".3ds")->import);
    EXPECT_STREQ(zv_get_file_importer_by_suffix(".r2v")->id, "VEC");
    EXPECT_STREQ(zv_get_file_importer_by_suffix(".wrl")->id, "VRML1");
}

TEST_F(Registry, AForeignSceneLoadsItsObjectsIntoTheWorldAsOneStep)
{
    zv_register_internal_file_importers();
    // The DXF inserts its one block twice, giving two objects named after the block. The VRML file
    // gives one "Cube".
    std::string dxf = write_file("two.dxf", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\npost\n0\nLINE\n10\n0\n20\n0\n30\n0\n"
                                            "11\n1\n21\n0\n31\n0\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                                            "0\nINSERT\n2\npost\n10\n5\n20\n0\n30\n0\n0\nINSERT\n2\npost\n10\n9\n20\n0\n"
                                            "30\n0\n0\nENDSEC\n0\nEOF\n");
    std::string wrl = write_file("cube.wrl", "#VRML V1.0 ascii\nSeparator { Cube { } }\n");
    // stdout_of only keeps the readers' printing out of the test log.
    stdout_of([&] {
        ASSERT_EQ(zv_world_import_file(&dxf[0]), 1);
        ASSERT_EQ(zv_world_import_file(&wrl[0]), 1);
    });
    EXPECT_EQ(kid_names(world), (strings{"post", "post", "Cube"}));
    // Each file is one undo step. The first undo removes the cube, and the second removes both
    // objects from the DXF.
    EXPECT_EQ(undo_count, 2);
    UNDO();
    EXPECT_EQ(kid_names(world), (strings{"post", "post"}));
    UNDO();
    EXPECT_EQ(world->kids, nullptr);
}

// A file read in part still loads what it could, and the user is told in
// one message what was left out; the next import starts without that news.
TEST_F(Registry, WhatAReaderLeftOutIsToldOnceTheImportIsOver)
{
    zv_register_internal_file_importers();
    std::string dxf = write_file("ghost.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n"
                                              "31\n0\n0\nINSERT\n2\nghost\n10\n5\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n");
    std::string scene = write_file("gone.lws", "LWSC\n1\nLoadObject gone.lwo\n");
    std::string good = write_file("cube.wrl", "#VRML V1.0 ascii\nSeparator { Cube { } }\n");
    // Each row gives the file, what the import answers and the note the reader left, or "" when
    // there is none.
    struct row {
        std::string file;
        int result;
        std::string told;
    } rows[] = {
        {dxf, 1, "DXF: the INSERT at line 30 names the unknown block 'ghost' - left out"},
        // Nothing came of the scene; the box that says so says why, and no
        // empty object is said to stand in for anything.
        {scene, 0,
         "LightWave scene: the object file 'gone.lwo' could not be read (can't open the file: No such file or "
         "directory)"},
        {good, 1, ""},
    };
    for (row &r : rows) {
        SCOPED_TRACE(r.file);
        // Empties the recorded calls so that each row sees only its own dialogs.
        headless_clear();
        stdout_of([&] { EXPECT_EQ(zv_world_import_file(&r.file[0]), r.result); });
        strings expected;
        // A failed import says the file holds no objects and adds the reason. A partial load
        // starts "Not all of" and adds the reason. A clean import shows no dialog.
        if (r.result == 0)
            expected.push_back(r.file + " holds no objects - nothing was loaded\n" + r.told);
        else if (!r.told.empty())
            expected.push_back("Not all of '" + r.file + "' could be loaded:\n" + r.told);
        EXPECT_EQ(texts_of("message_dialog"), expected);
    }
    // The scene added nothing, so there are two objects and two steps: the DXF's line and the
    // cube.
    EXPECT_EQ(kid_names(world).size(), 2u) << "the line of the drawing and the cube";
    EXPECT_EQ(undo_count, 2);
}

TEST_F(Registry, AnExporterAddsItsExportMenuEntryAtOnce)
{
    zv_register_file_exporter("POV", ".pov", "Povray", stand_in_export, "internal");
    zv_register_file_exporter("my format", ".m", "Mine [x] $y", stand_in_export, nullptr);
    // The entry's label is the description followed by "...". Its command names the id, and an id
    // containing a space is wrapped in braces; brackets and $ in the description pass through
    // unchanged.
    EXPECT_EQ(headless_calls_named("add_export_menu_item"),
              (std::vector<hook_call>{{"add_export_menu_item", "Povray...", "zorv exporter_select_file POV"},
                                      {"add_export_menu_item", "Mine [x] $y...",
                                       "zorv exporter_select_file {my format}"}}));
}

TEST_F(Registry, SurfaceFiltersAreNumberedAndMayStayOutOfTheMenu)
{
    surface_filter_t *a = zv_register_surface_filter("Bump", "raise it", nullptr, 0);
    surface_filter_t *b = zv_register_surface_filter("Quiet", "no entry", nullptr, SURFACE_FILTER_NO_MENU);
    surface_filter_t *c = zv_register_surface_filter("Third", "help", nullptr, SURFACE_FILTER_NO_UNDO);
    // Filters are numbered from 1 in order of registration, including those left out of the menu.
    EXPECT_STREQ(a->command, "surface_filter_1");
    EXPECT_STREQ(b->command, "surface_filter_2");
    EXPECT_STREQ(c->command, "surface_filter_3");
    // Only the NO_MENU filter gets no entry; the NO_UNDO filter still gets one.
    EXPECT_EQ(headless_calls_named("add_surface_menu_item"),
              (std::vector<hook_call>{
                  {"add_surface_menu_item", "Bump", "zorv execute_surface_filter surface_filter_1", "raise it"},
                  {"add_surface_menu_item", "Third", "zorv execute_surface_filter surface_filter_3", "help"}}));
}

// ---- lookups ----

TEST_F(Registry, ImporterLookupBySuffix)
{
    register_builtin_like_importers();
    struct lookup_case {
        const char *suffix, *expected;
    };
    // The first pass compares the whole suffix field and ignores case, so ".VEC .R2V" matches
    // ".vec .r2v". A lone ".VEC" differs from that field and is then missed by the case-sensitive
    // second pass.
    const lookup_case cases[] = {
        {".3ds", "3DS"},   {".3DS", "3DS"},   {".Zv", "ZV"},  {".wrl", "VRML1"}, {".lws", "LWS"},
        {".r2v", "VEC"},   {".vec", "VEC"},   {".vec .r2v", "VEC"}, {".VEC .R2V", "VEC"},
        // The second pass is case-sensitive and matches whole suffixes only.
        {".R2V", nullptr}, {".VEC", nullptr}, {".r", nullptr}, {".v", nullptr}, {".z", nullptr},
        {".", nullptr},    {"", nullptr},     {"r2v", nullptr}, {".r2", nullptr}, {"c .r2v", nullptr},
    };
    for (const lookup_case &c : cases)
        EXPECT_STREQ(id_of(zv_get_file_importer_by_suffix(c.suffix)), c.expected ? c.expected : "(none)")
            << "suffix '" << c.suffix << "'";
    // A null suffix finds nothing.
    EXPECT_EQ(zv_get_file_importer_by_suffix(nullptr), nullptr);
}

TEST_F(Registry, ImporterHooksUseTheSameLookup)
{
    register_builtin_like_importers();
    std::string printed = stdout_of([] {
        // These hooks resolve suffixes as the lookup above does: ".R2V" is unknown, while ".WRL"
        // matches ignoring case. An unknown suffix prints a notice and answers 0.
        EXPECT_EQ(zv_importer_set_settings_function(".r2v", stand_in_settings), 1);
        EXPECT_EQ(zv_importer_set_settings_function(".R2V", stand_in_settings), 0);
        EXPECT_EQ(zv_replace_importer_function(".WRL", stand_in_import), 1);
        EXPECT_EQ(zv_replace_importer_function(".xyz", stand_in_import), 0);
    });
    EXPECT_EQ(printed, "zv_importer_set_settings_function: unknown suffix .R2V\n"
                       "zv_replace_importer_function: unknown suffix .xyz\n");
    // The settings function given through ".r2v" is found through ".vec" too, because both
    // suffixes belong to one record.
    EXPECT_EQ(zv_get_file_importer_by_suffix(".vec")->settings, stand_in_settings);
}

TEST_F(Registry, ExporterLookupsByIdAndBySuffix)
{
    register_builtin_like_exporters();
    // Lookup by id is exact and case-sensitive, and a null id finds nothing.
    EXPECT_STREQ(zv_exporter_get_by_name("POV")->description, "Povray");
    EXPECT_EQ(zv_exporter_get_by_name("pov"), nullptr);
    EXPECT_EQ(zv_exporter_get_by_name(nullptr), nullptr);

    // The suffix hooks change the first exporter of that suffix: INVENTOR
    // for .wrl; no substring pass and no message.
    auto other = [](char *, object_t *) { return 7; };
    std::string printed = stdout_of([&] {
        EXPECT_EQ(zv_replace_exporter_function(".WRL", other), 1);
        EXPECT_EQ(zv_exporter_set_settings_function(".wrl", stand_in_settings), 1);
        EXPECT_EQ(zv_replace_exporter_function(".wr", other), 0);
        EXPECT_EQ(zv_exporter_set_settings_function(".massive .x", stand_in_settings), 0);
    });
    EXPECT_EQ(printed, "");
    // The unary + turns the lambda into a function pointer so it can be compared with the stored
    // export_fn.
    EXPECT_EQ(zv_exporter_get_by_name("INVENTOR")->export_fn, +other);
    EXPECT_EQ(zv_exporter_get_by_name("INVENTOR")->settings, stand_in_settings);
    // VRML1 also uses .wrl but keeps its writer, because only the first exporter of the suffix
    // changed.
    EXPECT_EQ(zv_exporter_get_by_name("VRML1")->export_fn, stand_in_export);
}

TEST_F(Registry, InformationTexts)
{
    zv_register_file_importer("ZV", ".zv", "ZORV", stand_in_import, "internal, by Halvex");
    zv_register_file_importer("VEC", ".vec .r2v", "Vector", stand_in_import, nullptr);
    zv_register_file_exporter("POV", ".pov", "Povray", stand_in_export, "version 1.32");
    // Both texts are allocated and freed with myfree. An importer with a null info shows "-".
    char *in = zv_get_all_importer_info(), *out = zv_get_all_exporter_info();
    EXPECT_STREQ(in, "Importers:\n\n.zv\t\tZORV\t\tinternal, by Halvex\n.vec .r2v\t\tVector\t\t-\n");
    EXPECT_STREQ(out, "Exporters:\n\n.pov\t\tPovray\t\tversion 1.32\n");
    myfree(in);
    myfree(out);
    // After zv_registries_clear, the exporter text is only its header.
    zv_registries_clear();
    char *none = zv_get_all_exporter_info();
    EXPECT_STREQ(none, "Exporters:\n\n");
    myfree(none);
}

// ---- importing ----

object_t *one_triangle()
{
    // A poly named "tri" with one triangle, (0,0,0), (1,0,0), (0,1,0): one unit across and up on
    // the z = 0 plane.
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "tri");
    point3_t p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    zv_object_add_triangle(obj, object_add_new_vertex(obj, &p[0]), object_add_new_vertex(obj, &p[1]),
                           object_add_new_vertex(obj, &p[2]));
    return obj;
}

object_t *container_of_three()
{
    // A world-type object used as a container for three named triangles; an import moves its
    // children into the world.
    object_t *box = new_world();
    for (const char *name : {"a", "b", "c"}) {
        object_t *obj = one_triangle();
        object_set_name(obj, name);
        object_add_child(box, obj);
    }
    return box;
}

// A container whose only child is an empty group. Importing it counts as bringing no geometry.
object_t *empty_group_in_container()
{
    object_t *box = new_world();
    object_add_child(box, new_group());
    return box;
}

TEST_F(Registry, ImportChoosesTheImporterByTheFileNamesSuffix)
{
    register_builtin_like_importers();
    struct import_case {
        const char *name;
        bool imported;
        const char *dialog;  // the start of the message box, if any
    };
    const import_case cases[] = {
        {"/m/model.3DS", true, nullptr},
        {"model.r2v", true, nullptr},
        {"/dir.zv/model", false, "import file: I need a filename with a suffix (e.g. file.zv) - got "
                                 "'/dir.zv/model'"},
        {"model.R2V", false, "Sorry, there is no geometry importer for .R2V files\nZORV can import these "
                             "files:\n.3ds (3D Studio)\n.zv (ZORV)\n"},
        {"model.", false, "Sorry, there is no geometry importer for . files\n"},
    };
    for (const import_case &c : cases) {
        SCOPED_TRACE(c.name);
        imported.clear();
        headless_clear();
        std::string name = c.name;
        EXPECT_EQ(zv_import_file(&name[0]), nullptr);  // the stand-in answers nothing
        EXPECT_EQ(imported, c.imported ? strings{c.name} : strings{});
        strings dialogs = texts_of("message_dialog");
        if (c.dialog) {
            ASSERT_EQ(dialogs.size(), 1u);
            // rfind with a start of 0 checks that the dialog begins with the expected text.
            EXPECT_EQ(dialogs[0].rfind(c.dialog, 0), 0u) << dialogs[0];
        } else {
            EXPECT_TRUE(dialogs.empty());
        }
    }
    // The list of importers names every one, in order.
    std::string name = "x.nope";
    zv_import_file(&name[0]);
    std::string dialog = texts_of("message_dialog").back();
    EXPECT_NE(dialog.find(".vec .r2v (Vector)\n.wrl (VRML 1.0)\n\n"), std::string::npos) << dialog;
}

TEST_F(Registry, ASettingsFunctionThatAnswersZeroCancelsTheImport)
{
    zv_register_file_importer("T", ".t", "Test", stand_in_import, nullptr);
    zv_importer_set_settings_function(".t", stand_in_settings);
    make_result = one_triangle;
    settings_answer = 0;
    std::string name = path("a.t");
    // Answering 0 in settings stops the import before the importer runs, and nothing is recorded.
    EXPECT_EQ(zv_world_import_file(&name[0]), 0);
    EXPECT_EQ(settings_calls, 1);
    EXPECT_TRUE(imported.empty());
    EXPECT_EQ(undo_count, 0);

    settings_answer = 1;
    EXPECT_EQ(zv_world_import_file(&name[0]), 1);
    EXPECT_EQ(imported, strings{name});
}

TEST_F(Registry, EachImportIsOneUndoableLoadFileStep)
{
    zv_register_file_importer("T", ".t", "Test", stand_in_import, nullptr);
    make_result = one_triangle;
    std::string name = path("a.t");
    ASSERT_EQ(zv_world_import_file(&name[0]), 1);
    ASSERT_EQ(zv_world_import_file(&name[0]), 1);
    EXPECT_EQ(kid_names(world), (strings{"tri", "tri"}));
    EXPECT_EQ(undo_count, 2);
    EXPECT_EQ(undo_label(), "load file");
    object_t *second = object_get_kid_at(world, 1);
    // Each import leaves its new object selected.
    EXPECT_TRUE(second->flags & OBJECT_SELECTED);

    UNDO();
    EXPECT_EQ(kid_names(world), strings{"tri"});
    UNDO();
    EXPECT_EQ(world->kids, nullptr);
    // Two redos bring back both imports, in order.
    REDO();
    REDO();
    EXPECT_EQ(kid_names(world), (strings{"tri", "tri"}));
}

// Four views of 400 x 300 pixels for an import to fit, and the camera, put
// back as they were afterwards.
class RegistryWithViews : public Registry {
protected:
    // Four views of 400 by 300 pixels are made here and deleted before Registry's teardown.
    void SetUp() override
    {
        Registry::SetUp();
        views = new stand_in_views(400, 300);
    }
    void TearDown() override
    {
        delete views;
        Registry::TearDown();
    }

  private:
    stand_in_views *views = nullptr;
};

// With "fit view after load" the flat views fit what was read (a unit
// triangle in the xy plane: the front view by its height, the side view by
// its height, the plan view by its width, each at 0.8) and are centred on
// it; without it they keep their zoom and pan. The 3D camera stays as the
// user left it either way.
TEST_F(RegistryWithViews, AnImportFitsTheFlatViewsAsTheSettingSaysAndLeavesThe3dCamera)
{
    zv_register_file_importer("T", ".t", "Test", stand_in_import, nullptr);
    make_result = one_triangle;
    std::string name = path("a.t");
    person.rot = point3_t{30, 40, 0};
    person.scale = 2;
    person.origin = point3_t{5, 6, 7};
    person.offset = point3_t{1, 0, 0};
    // A copy of the whole camera, so that location and dir, which the test never sets, can be
    // checked too.
    const Person_t camera = person;
    const struct {
        int fit;
        float scales[3];  // views 0, 1, 2
    } cases[] = {{1, {240, 240, 320}}, {0, {50, 50, 50}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fit ? "fitting" : "not fitting");
        prefs.fit_view_after_load = c.fit;
        for (int view = 0; view < 3; view++) {
            // Each case starts from scale 50 and pan 7, 8, 9, so the case without fitting can show
            // that the import left them unchanged.
            winview[view]->scale = 50;
            winview[view]->pan[0] = 7, winview[view]->pan[1] = 8, winview[view]->pan[2] = 9;
        }
        ASSERT_EQ(zv_world_import_file(&name[0]), 1);
        for (int view = 0; view < 3; view++) {
            SCOPED_TRACE(view);
            EXPECT_FLOAT_EQ(winview[view]->scale, c.scales[view]);
            if (c.fit) {
                int x = 0, y = 0;
                const point3_t centre = {0.5f, 0.5f, 0};
                point2xy(&centre, &x, &y, view);
                // The middle of the triangle's bounds, (0.5, 0.5, 0), lands at the centre pixel of
                // a 400 by 300 view.
                EXPECT_EQ(x, 200);
                EXPECT_EQ(y, 150);
            } else {
                EXPECT_FLOAT_EQ(winview[view]->pan[0], 7);
                EXPECT_FLOAT_EQ(winview[view]->pan[1], 8);
                EXPECT_FLOAT_EQ(winview[view]->pan[2], 9);
            }
        }
        EXPECT_POINT_EQ(person.rot, 30, 40, 0);
        EXPECT_FLOAT_EQ(person.scale, 2);
        EXPECT_POINT_EQ(person.origin, 5, 6, 7);
        EXPECT_POINT_EQ(person.offset, 1, 0, 0);
        EXPECT_POINT_EQ(person.location, camera.location.x, camera.location.y, camera.location.z);
        EXPECT_POINT_EQ(person.dir, camera.dir.x, camera.dir.y, camera.dir.z);
    }
}

TEST_F(Registry, AContainersChildrenGoIntoTheWorldAsOneStep)
{
    zv_register_file_importer("T", ".t", "Test", stand_in_import, nullptr);
    make_result = container_of_three;
    // A quad already in the world shows that the imported children are added after it.
    make_quad(world);
    std::string name = path("three.t");
    ASSERT_EQ(zv_world_import_file(&name[0]), 1);
    EXPECT_EQ(kid_names(world), (strings{"quad", "a", "b", "c"}));
    for (object_t *kid : list_items<object_t>(world->kids))
        EXPECT_EQ(kid->parent, world);
    EXPECT_EQ(undo_count, 1);
    EXPECT_EQ(undo_label(), "load file");
    // The three children are selected, and undoing removes all three in one step.
    EXPECT_EQ(selection_get_num_objects(), 3);
    UNDO();
    EXPECT_EQ(kid_names(world), strings{"quad"});
    REDO();
    EXPECT_EQ(kid_names(world), (strings{"quad", "a", "b", "c"}));
}

TEST_F(Registry, AnImportWithoutGeometrySaysSoAndRecordsNothing)
{
    zv_register_file_importer("T", ".t", "Test", stand_in_import, nullptr);
    zv_register_internal_file_importers();
    // A native file whose world has no children.
    std::string empty_world = write_file("empty.zv", "ZORVb\nOBJECT world\nkids 0\n");
    std::string t = path("group.t");
    struct empty_case {
        std::string name;
        object_t *(*result)();
    };
    // A file with no objects, a container holding only an empty group, a bare group and a null
    // answer all count as no geometry.
    const empty_case cases[] = {
        {empty_world, nullptr},
        {t, empty_group_in_container},
        {t, [] { return new_group(); }},
        {t, [] { return (object_t *)nullptr; }},
    };
    for (const empty_case &c : cases) {
        SCOPED_TRACE(c.name);
        make_result = c.result;
        headless_clear();
        std::string name = c.name;
        std::string printed = stdout_of([&] { EXPECT_EQ(zv_world_import_file(&name[0]), 0); });
        EXPECT_EQ(world->kids, nullptr);
        EXPECT_EQ(undo_count, 0);
        // Nothing is added, recorded or redrawn.
        EXPECT_EQ(headless_calls_named("redraw_all").size(), 0u);
    }
    // The status line tells why nothing happened.
    make_result = empty_group_in_container;
    headless_clear();
    std::string name = t;
    // stdout gets the notice with the prefix "import file: ", and the status line gets it without
    // the prefix.
    EXPECT_EQ(stdout_of([&] { zv_world_import_file(&name[0]); }),
              "import file: " + t + " holds no objects - nothing was loaded\n");
    EXPECT_EQ(texts_of("display_message"), strings{t + " holds no objects - nothing was loaded"});
}

TEST_F(Registry, ANativeFileLoadsItsTopObjectsIntoTheWorld)
{
    zv_register_internal_file_importers();
    // The native file's top objects become children of the world, in one undo step.
    std::string name = write_file("two.zv", native_file_text({"left", "right"}));
    ASSERT_EQ(zv_world_import_file(&name[0]), 1);
    EXPECT_EQ(kid_names(world), (strings{"left", "right"}));
    EXPECT_EQ(undo_count, 1);
    UNDO();
    EXPECT_EQ(world->kids, nullptr);
}

TEST_F(Registry, ImportDialogOffersEveryImporterThenImportsTheAnswer)
{
    zv_register_file_importer("ZV", ".zv", "ZORV", stand_in_import, nullptr);
    zv_register_file_importer("VEC", ".vec .r2v", "Vector", stand_in_import, nullptr);
    make_result = one_triangle;
    std::string chosen = path("pick.r2v");
    headless_set_answer("get_importfilename", chosen);
    run({"load_file_select", "Import a model"});
    auto asked = headless_calls_named("get_importfilename");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0][1], "Import a model");
    // The first entry gathers every suffix, each followed by a space, which gives the double space
    // before its brace. Then each importer has its own entry, and "All files" comes last.
    EXPECT_EQ(asked[0][2], "{ { Geometry files } { .zv .vec .r2v  } } { { ZORV } { .zv } } "
                           "{ { Vector } { .vec .r2v } } { { All files } { * } } ");
    EXPECT_EQ(imported, strings{chosen});
    EXPECT_EQ(kid_names(world), strings{"tri"});

    // A cancelled dialog imports nothing.
    headless_set_answer("get_importfilename", "");
    run({"load_file_select", "Import"});
    EXPECT_EQ(imported.size(), 1u);
    EXPECT_EQ(undo_count, 1);
}

// ---- exporting ----

TEST_F(Registry, ExportWritesTheWorldIntoTheChosenFile)
{
    register_builtin_like_exporters();
    make_quad(world);
    std::string target = path("scene.pov");
    // exporter_write_file answers "1" when the write succeeds.
    EXPECT_EQ(run({"exporter_write_file", "POV", target}), "1");
    ASSERT_EQ(exports.size(), 1u);
    // The status line says where the model went.
    EXPECT_EQ(texts_of("display_message").back(), "model exported as Povray to scene.pov");
    EXPECT_EQ(exports[0].root, world);
    // The exporter wrote a temporary file beside the target, with its suffix,
    // and could learn the target's name meanwhile.
    EXPECT_NE(exports[0].path, target);
    // The temporary name begins with the target path and ends with the target's suffix. After the
    // call only scene.pov remains in the folder.
    EXPECT_EQ(exports[0].path.rfind(target, 0), 0u);
    EXPECT_EQ(exports[0].path.substr(exports[0].path.size() - 4), ".pov");
    EXPECT_EQ(exports[0].target_during, target);
    EXPECT_EQ(exporter_target_name(), nullptr);
    EXPECT_EQ(read_file(target), "exported\n");
    EXPECT_EQ(folder_names(), strings{"scene.pov"});

    char *t = &target[0];
    // Writing again over the existing file also succeeds.
    EXPECT_EQ(zv_exporter_write_file("POV", t), 1);
}

TEST_F(Registry, AWriterThatSavesAtomicallyItselfGetsTheChosenNameUntilReplaced)
{
    register_builtin_like_exporters();
    // With saves_atomically set, the writer is given the target path itself instead of a temporary
    // name.
    zv_exporter_get_by_name("DVS")->saves_atomically = 1;
    std::string target = path("scene.dvs");
    EXPECT_EQ(zv_exporter_write_file("DVS", &target[0]), 1);
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].path, target);
    EXPECT_EQ(read_file(target), "exported\n");

    // A plug-in's function in its place writes through a temporary file again.
    EXPECT_EQ(zv_replace_exporter_function(".dvs", stand_in_export), 1);
    EXPECT_EQ(zv_exporter_get_by_name("DVS")->saves_atomically, 0);
    EXPECT_EQ(zv_exporter_write_file("DVS", &target[0]), 1);
    ASSERT_EQ(exports.size(), 2u);
    EXPECT_NE(exports[1].path, target);
    EXPECT_EQ(exports[1].target_during, target);
}

TEST_F(Registry, AFailedExportLeavesTheOldFileAsItWas)
{
    register_builtin_like_exporters();
    std::string target = write_file("scene.pov", "old contents\n");
    // The mode 0640 is set to check that a later successful export keeps it.
    chmod(target.c_str(), 0640);
    export_answer = 0;
    // The writer fills its file but answers 0. The target keeps its old text, no temporary file is
    // left, and one dialog says the file was not written.
    EXPECT_EQ(run({"exporter_write_file", "POV", target}), "0");
    EXPECT_EQ(read_file(target), "old contents\n");
    EXPECT_TRUE(texts_of("display_message").empty()) << "a failure is not reported as an export";
    EXPECT_EQ(folder_names(), strings{"scene.pov"});
    strings dialogs = texts_of("message_dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(dialogs[0].find("was not written"), std::string::npos) << dialogs[0];

    // A successful export replaces it and keeps its permissions.
    export_answer = 1;
    EXPECT_EQ(zv_exporter_write_file("POV", &target[0]), 1);
    EXPECT_EQ(read_file(target), "exported\n");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Registry, AnExportIntoAFolderThatCannotBeWrittenFails)
{
    register_builtin_like_exporters();
    // In a folder that does not exist the writer is never called, and the dialog carries the
    // system's reason.
    std::string missing = path("no such folder/scene.pov");
    EXPECT_EQ(zv_exporter_write_file("POV", &missing[0]), 0);
    EXPECT_TRUE(exports.empty());
    EXPECT_EQ(texts_of("message_dialog"),
              strings{"can't open file '" + missing + "' for writing - No such file or directory"});

    // A file anyone may write, in a folder where no new file may be made:
    // the export runs as an unprivileged user, for whom that holds.
    std::string target = write_file("scene.pov", "old\n");
    // The file may be written by anyone, but the 0555 folder cannot take a new file, so the
    // temporary file cannot be made beside the target.
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    headless_clear();
    child_options unprivileged;
    unprivileged.unprivileged = true;
    child_result run = run_in_child(
        [&] {
            // Checks in the child that the permissions hold for the unprivileged user, since a
            // privileged one would pass the folder check.
            if (access(target.c_str(), W_OK) != 0 || access(dir.c_str(), W_OK) == 0)
                return std::string("the file should be writable and its folder not");
            std::string report = std::to_string(zv_exporter_write_file("POV", &target[0])) + "\n";
            report += "exporter called " + std::to_string(exports.size()) + " times\n";
            for (const std::string &dialog : texts_of("message_dialog"))
                report += dialog + "\n";
            return report;
        },
        unprivileged);
    // The folder's mode is restored before any ASSERT can return early, so the folder can still be
    // written and cleaned afterwards.
    chmod(dir.c_str(), 0755);
    ASSERT_TRUE(run.finished) << run.problem;
    // The export answers 0 without calling the writer, and the dialog gives the reason as
    // permission denied.
    EXPECT_EQ(run.report,
              "0\nexporter called 0 times\ncan't open file '" + target + "' for writing - Permission denied\n");
    EXPECT_EQ(read_file(target), "old\n");
    EXPECT_EQ(folder_names(), strings{"scene.pov"});
}

TEST_F(Registry, ExportingThroughALinkReplacesTheFileItPointsAt)
{
    register_builtin_like_exporters();
    std::string real = write_file("real.pov", "old\n"), link = path("link.pov");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    EXPECT_EQ(zv_exporter_write_file("POV", &link[0]), 1);
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    // The link is still a link afterwards, and the file it points to holds the new text.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_file(real), "exported\n");
}

// What a model save refuses an export refuses too, before the exporter runs:
// a rename would put the export in place of a folder, a FIFO or whatever a
// dangling link happens to name.
TEST_F(Registry, AnExportOverSomethingThatIsNotAFileIsRefused)
{
    register_builtin_like_exporters();
    const struct {
        const char *what;
        std::function<std::string()> make;
        const char *reason;
    } targets[] = {
        {"a folder", [&] { fs::create_directory(path("folder.pov")); return path("folder.pov"); }, "folder"},
        {"a FIFO", [&] { mkfifo(path("fifo.pov").c_str(), 0644); return path("fifo.pov"); }, "FIFO"},
        {"a dangling link",
         [&] { symlink(path("nowhere.pov").c_str(), path("dangling.pov").c_str()); return path("dangling.pov"); },
         "the link points nowhere"},
    };
    // Each target is refused before the writer runs, with one dialog that says the file was not
    // written and gives the reason.
    for (const auto &t : targets) {
        headless_clear();
        exports.clear();
        std::string target = t.make();
        EXPECT_EQ(zv_exporter_write_file("POV", &target[0]), 0) << t.what;
        EXPECT_TRUE(exports.empty()) << t.what << ": the exporter did not run";
        strings dialogs = texts_of("message_dialog");
        ASSERT_EQ(dialogs.size(), 1u) << t.what;
        EXPECT_NE(dialogs[0].find("was not written"), std::string::npos) << dialogs[0];
        EXPECT_NE(dialogs[0].find(t.reason), std::string::npos) << dialogs[0];
    }
    // None of the three targets was replaced, and the dangling link still points at nothing.
    EXPECT_TRUE(fs::is_directory(path("folder.pov")));
    EXPECT_TRUE(fs::is_fifo(path("fifo.pov")));
    EXPECT_TRUE(fs::is_symlink(path("dangling.pov")));
    EXPECT_FALSE(fs::exists(path("nowhere.pov")));
}

TEST_F(Registry, UnknownExporterOrCancelledSettingsWriteNothing)
{
    register_builtin_like_exporters();
    std::string target = path("x.pov");
    std::string printed = stdout_of([&] { EXPECT_EQ(zv_exporter_write_file("NOPE", &target[0]), 0); });
    // An unknown id prints the same notice for a direct write and for the file dialog command, and
    // no file name is asked for.
    EXPECT_EQ(printed, "no exporter was found with the id \"NOPE\".\n");
    printed = stdout_of([&] { run({"exporter_select_file", "NOPE"}); });
    EXPECT_EQ(printed, "no exporter was found with the id \"NOPE\".\n");
    EXPECT_TRUE(headless_calls_named("get_exportfilename").empty());

    zv_exporter_set_settings_function(".pov", stand_in_settings);
    settings_answer = 0;
    // A settings function that answers 0 stops the export before the writer runs and before any
    // file is made.
    EXPECT_EQ(zv_exporter_write_file("POV", &target[0]), 0);
    EXPECT_EQ(settings_calls, 1);
    EXPECT_TRUE(exports.empty());
    EXPECT_TRUE(folder_names().empty());
}

TEST_F(Registry, ExportDialogOffersTheFormatThenWrites)
{
    register_builtin_like_exporters();
    std::string target = path("out.wrl");
    headless_set_answer("get_exportfilename", target);
    run({"exporter_select_file", "VRML2"});
    auto asked = headless_calls_named("get_exportfilename");
    ASSERT_EQ(asked.size(), 1u);
    // The dialog's title is "Export " followed by the description, and its filter offers only this
    // format.
    EXPECT_EQ(asked[0], (hook_call{"get_exportfilename", "Export VRML 2", "{ { VRML 2 } { .wrl } } "}));
    EXPECT_EQ(read_file(target), "exported\n");

    headless_set_answer("get_exportfilename", "");
    // An empty answer cancels, so the writer is not called a second time.
    run({"exporter_select_file", "VRML2"});
    EXPECT_EQ(exports.size(), 1u);
}

// ---- surface filters ----

int filtered = 0;
// Counts its calls, checks that the surface belongs to the object it is given, and raises each
// corner's vertex by 1 in z.
void raise_surface(object_t *obj, surface_t *s)
{
    filtered++;
    EXPECT_EQ(object_of_surface(s), obj);
    for (svertex_t *c : list_items<svertex_t>(s->corners))
        c->vertex->z += 1;
}

class SurfaceFilter : public Registry {
protected:
    void SetUp() override
    {
        Registry::SetUp();
        filtered = 0;
        // A second quad is made so that a filter can be seen to touch only the selected surface.
        quad = make_quad(world);
        make_quad(world, 5);
    }
    // Clears the history and records one selection change labelled "pick" before selecting the
    // first quad's surface, which leaves undo_count at 1.
    void select_first_quad_surface()
    {
        set_new_select_mode(SELECT_MODE_SURFACE);
        clear_all_undos();
        clear_selection();
        add_undoable_change_selection("pick");
        zv_selection_select_surfacelist(quad->surfaces);
    }
    object_t *quad = nullptr;
};

TEST_F(SurfaceFilter, RunsOnEachWholeSelectedSurfaceAsOneUndoStep)
{
    zv_register_surface_filter("Raise", "lift by one", raise_surface, 0);
    select_first_quad_surface();
    headless_clear();
    run({"execute_surface_filter", "surface_filter_1"});
    // The single selected surface is filtered once, and its first vertex rises from 0 to 1.
    EXPECT_EQ(filtered, 1);
    EXPECT_FLOAT_EQ(object_get_vertex_at(quad, 0)->z, 1.0f);
    // The run is one undo step named after the filter. The status line shows the start and the
    // end, and the surface selection is empty afterwards.
    EXPECT_EQ(undo_label(), "Raise");
    EXPECT_EQ(texts_of("display_message"), (strings{"Raise...", "Raise - done"}));
    EXPECT_EQ(selection_get_num_surfaces(), 0);
    UNDO();
    EXPECT_FLOAT_EQ(object_get_vertex_at(quad, 0)->z, 0.0f);
}

TEST_F(SurfaceFilter, WithoutUndoTheHistoryIsCleared)
{
    zv_register_surface_filter("Raise", "lift by one", raise_surface, SURFACE_FILTER_NO_UNDO | SURFACE_FILTER_NO_MENU);
    select_first_quad_surface();
    ASSERT_EQ(undo_count, 1);  // the selection change
    run({"execute_surface_filter", "surface_filter_1"});
    EXPECT_EQ(filtered, 1);
    // A NO_UNDO filter clears the whole history, including the earlier "pick" step, and leaves no
    // redo; the change itself stays.
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(redo_records(), nullptr);
    EXPECT_FLOAT_EQ(object_get_vertex_at(quad, 0)->z, 1.0f);
}

TEST_F(SurfaceFilter, NothingSelectedOrUnknownNameChangesNothing)
{
    zv_register_surface_filter("Raise", "lift by one", raise_surface, 0);
    set_new_select_mode(SELECT_MODE_SURFACE);
    clear_all_undos();
    headless_clear();
    run({"execute_surface_filter", "surface_filter_1"});
    // With nothing selected, the status line says so and the filter does not run.
    EXPECT_EQ(texts_of("display_message"), strings{"no surfaces selected"});
    run({"execute_surface_filter", "surface_filter_9"});
    run({"execute_surface_filter", "Surface_filter_1"});
    // Filter names are matched exactly, so a wrong number or a capital letter gives a dialog
    // instead of a run.
    EXPECT_EQ(texts_of("message_dialog"), (strings{"No surface filter named 'surface_filter_9' found.",
                                                   "No surface filter named 'Surface_filter_1' found."}));
    EXPECT_EQ(filtered, 0);
    EXPECT_EQ(undo_count, 0);
}

}  // namespace
