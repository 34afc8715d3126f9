// Files whose polygons have a corner that is no finite number: a NaN in the
// text or in binary, a number too large for a float. Each loads as the file
// has it and says so in one message; then every command that measures,
// triangulates or exports the model runs without a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/vertex.h"
#include "core/world.h"
#include "shell/model_commands_fixture.h"

namespace {

class NonFiniteLoads : public EveryImporterTest {
protected:
    void SetUp() override
    {
        EveryImporterTest::SetUp();
        zv_register_internal_file_exporters();
    }

    static std::string fixture(const std::string &name)
    {
        return std::string(ZORV_TEST_FIXTURES) + "/formats/non_finite/" + name;
    }

    // The vertices of the world's objects at any depth that are not finite.
    static int non_finite_vertices(const object_t *obj)
    {
        int n = 0;
        for (listitem *p = obj->vertices; p; p = p->next) {
            const vertex_t *v = static_cast<vertex_t *>(p->data);
            n += !std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z);
        }
        for (listitem *k = obj->kids; k; k = k->next)
            n += non_finite_vertices(static_cast<object_t *>(k->data));
        return n;
    }
};

const char *const FIXTURES[] = {"nan_corner.zv", "big_corner.zv", "nan_corner.wrl", "nan_corner.dxf", "nan_corner.lwo"};

const char NOTE[] = "'@' holds 1 vertex with a coordinate that is not a finite number (NaN or infinite). It is kept "
                    "as the file has it; the surfaces that use it have no area and cannot be triangulated.";

std::string naming(std::string text, const std::string &file)
{
    text.replace(text.find('@'), 1, file);
    return text;
}

}  // namespace

TEST_F(NonFiniteLoads, EachReaderKeepsTheCornerAndSaysSoOnce)
{
    for (const char *name : FIXTURES)
        for (const char *command : {"load_file", "open_zv"}) {
            if (std::string(command) == "open_zv" && std::string(name).find(".zv") == std::string::npos)
                continue;
            SCOPED_TRACE(std::string(command) + " " + name);
            run({"clear_all"});
            const std::string file = fixture(name);
            headless_clear();
            stdout_of([&] { run({command, file}); });
            EXPECT_EQ(texts_of("message_dialog"), std::vector<std::string>{naming(NOTE, file)});
            EXPECT_EQ(non_finite_vertices(world), 1) << "kept as the file has it";
        }
}

TEST_F(NonFiniteLoads, MeasuringTriangulatingAndExportingLeaveTheCornerOut)
{
    for (const char *name : FIXTURES) {
        SCOPED_TRACE(name);
        run({"clear_all"});
        stdout_of([&] { run({"load_file", fixture(name)}); });
        run({"select_all"});
        for (const char *exporter : {"POV", "3DS", "TRI", "QUAKEMD2", "RENDERMAN"}) {
            SCOPED_TRACE(exporter);
            std::string answer;
            stdout_of([&] { answer = run({"exporter_write_file", exporter, path(std::string("out.") + exporter)}); });
            // MD2 has nothing to write: the quad was its only surface.
            EXPECT_EQ(answer, std::string(exporter) == "QUAKEMD2" ? "0" : "1");
        }
        headless_clear();
        stdout_of([] { run({"calc_surface_area"}); });
        EXPECT_EQ(last_text("message_dialog"), "Surfaces: 1\n\nTotal polygon area = 0.000000");
        headless_clear();
        stdout_of([] { run({"surface_triangulate"}); });
        EXPECT_EQ(last_text("display_message"), "polygons triangulated: 0");
        EXPECT_EQ(non_finite_vertices(world), 1);
    }
}
