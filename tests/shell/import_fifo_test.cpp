// Every reader opens only regular files: a FIFO given the suffix of any
// importer, the built-in ones and the sample OFF plug-in's, is refused at
// once with a message naming it, and the model is left as it was.
#include <sys/stat.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/world.h"
#include "shell/model_commands_fixture.h"
#include "support/child_process.h"

namespace {

using ImportFifo = EveryImporterTest;

TEST_F(ImportFifo, EveryReaderRefusesAFifoAtOnceAndSaysSo)
{
    std::vector<std::string> suffixes = importer_suffixes();
    std::set<std::string> have(suffixes.begin(), suffixes.end());
    for (const char *s : {".dxf", ".lwo", ".lws", ".rwx", ".tri", ".vec", ".wrl", ".zv", ".off", ".3ds", ".md2", ".bsp"})
        EXPECT_EQ(have.count(s), 1u) << s << " has no importer";

    for (const std::string &suffix : suffixes) {
        SCOPED_TRACE(suffix);
        std::string fifo = path("pipe" + suffix);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // In a child: were the reader to wait for a writer, the child's time
        // limit would end it instead of hanging the tests.
        child_result r = run_in_child([&] {
            headless_clear();
            run({"load_file", fifo});
            std::string told;
            for (const char *hook : {"message_dialog", "display_message"})
                for (const std::string &text : texts_of(hook))
                    told += text + "\n";
            return std::to_string(world->numkids) + "\n" + told;
        });
        ASSERT_TRUE(r.finished) << r.problem << "\n" << r.printed;
        EXPECT_EQ(r.report.rfind("0\n", 0), 0u) << "the model is as it was\n" << r.report;
        // One message names the file and why.
        bool named = false;
        std::istringstream lines(r.report);
        for (std::string line; std::getline(lines, line);)
            named = named || (line.find(fifo) != std::string::npos && line.find("it is not a plain file") != std::string::npos);
        EXPECT_TRUE(named) << r.report;
    }
}

}  // namespace
