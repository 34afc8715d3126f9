// The shared pieces of the model-command tests.
#include "model_commands_fixture.h"

#include <sstream>

#include "shell/plugins.h"

// Builds the text of a native file: a world header with the kid count, then one triangle object
// per name; x grows by 2, so {"a","b"} gives locations 0 0 0 and 2 0 0.
std::string native_file_text(const std::vector<std::string> &names)
{
    std::string text = "ZORVb\nOBJECT world\nkids " + std::to_string(names.size()) + "\n";
    int x = 0;
    for (const std::string &name : names) {
        text += "OBJECT poly\nname \"" + name + "\"\nloc " + std::to_string(x) + " 0 0\ncrease 45\n" +
                "numvert 3\n0 0 0\n1 0 0\n0 1 0\nnumsurf 1\nSURF 0x10\nrefs 3\n0 0 0\n1 0 0\n2 0 0\nkids 0\n";
        x += 2;
    }
    return text;
}

// The built-in importers are registered first, then plug-ins are forgotten, so the sample OFF
// plug-in is the only one loaded; its load must answer 1, with its printed output kept out of the
// test's.
void EveryImporterTest::SetUp()
{
    ModelCommandsTest::SetUp();
    zv_register_internal_file_importers();
    plugins_forget_all();
    std::string off = std::string(ZORV_SAMPLE_PLUGIN_DIR) + "/off_import.p";
    plugin_load_info_t info = {"off_import.p", ZORV_SAMPLE_PLUGIN_DIR, off.c_str()};
    stdout_of([&] { EXPECT_EQ(plugin_load(off.c_str(), &info), 1); });
}

void EveryImporterTest::TearDown()
{
    // Plug-ins are forgotten before the base teardown runs.
    plugins_forget_all();
    ModelCommandsTest::TearDown();
}

// Walks the importer list and splits each suffix string on whitespace, so one importer may give
// several entries.
std::vector<std::string> importer_suffixes()
{
    std::vector<std::string> out;
    for (listitem *p = zv_file_importer_list; p; p = p->next) {
        std::istringstream words(static_cast<file_importer_t *>(p->data)->suffix);
        for (std::string s; words >> s;)
            out.push_back(s);
    }
    return out;
}
