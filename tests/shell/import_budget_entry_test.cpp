// The import entry and the import budget: a file larger than any import may
// use is refused before any reader reads it, for every built-in format, with
// one message naming it, and the model is left as it was.
#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/import_budget.h"
#include "core/world.h"
#include "shell/model_commands_fixture.h"
#include "support/child_process.h"

namespace {

class ImportBudgetEntry : public ModelCommandsTest {
protected:
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        zv_register_internal_file_importers();
    }
    void TearDown() override
    {
        import_budget_set_limit(0);
        ModelCommandsTest::TearDown();
    }

    // A file of `size` zero bytes that takes no room on the disk.
    std::string sparse_file(const std::string &name, long long size) const
    {
        std::string p = path(name);
        int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(ftruncate(fd, size), 0);
        close(fd);
        return p;
    }
};

TEST_F(ImportBudgetEntry, EveryReaderRefusesAFileLargerThanTheBudgetBeforeReadingIt)
{
    import_budget_set_limit(1 << 20);
    for (listitem *p = zv_file_importer_list; p; p = p->next) {
        std::istringstream words(static_cast<file_importer_t *>(p->data)->suffix);
        for (std::string suffix; words >> suffix;) {
            SCOPED_TRACE(suffix);
            std::string big = sparse_file("big" + suffix, 4LL << 30);
            // In a child: a reader that read the file first would take
            // gigabytes and tens of seconds, and the time limit ends it.
            child_options options;
            options.time_limit_seconds = 10;
            child_result r = run_in_child(
                [&] {
                    headless_clear();
                    run({"load_file", big});
                    std::string told = std::to_string(world->numkids) + "\n";
                    for (const std::string &text : texts_of("message_dialog"))
                        told += text + "\n";
                    return told;
                },
                options);
            ASSERT_TRUE(r.finished) << r.problem << "\n" << r.printed.substr(0, 500);
            EXPECT_EQ(r.report, "0\nImport: '" + big +
                                    "' was not loaded - the file is 4096 MB, more than the 1 MB an import may use. The "
                                    "model is as it was.\n");
            unlink(big.c_str());
        }
    }
}

}  // namespace
