// The shared pieces of the model-command tests.
#include "model_commands_fixture.h"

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
