// The picking capture's seam read from the sources: the files a picking pass
// draws with call the GL names of view/gl/gl_capture.h only as gl_capture::...,
// and no program file renames a GL call with #define.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path source_root = ZORV_SOURCE_DIR;

// The drawing files a picking pass runs through (pick.cpp's pass: the
// frame, the object tree, the pixel projection, the lights' marks). Any
// file that includes the seam's header is held to it as well. The 3D view's
// pass also draws the bones (animator.cpp), straight to GL: they carry no
// name and select nothing, and the recorder never sees them.
const char *const picking_pass_files[] = {"renderer.cpp", "draw_objects.cpp", "draw2d.cpp", "overlays.cpp",
                                          "pick.cpp"};

const char *const seam_header = "gl_capture.h";

std::string read_file(const fs::path &path) { return scratch_folder::read_file(path.string()); }

// The text with comments blanked out, and string and character literals
// too unless asked to keep them; newlines stay where they were, so offsets
// keep their line numbers.
std::string code_only(const std::string &text, bool keep_strings = false)
{
    std::string out = text;
    size_t i = 0, n = text.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; k++)
            if (out[k] != '\n')
                out[k] = ' ';
    };
    while (i < n) {
        if (text.compare(i, 2, "//") == 0) {
            size_t end = text.find('\n', i);
            end = end == std::string::npos ? n : end;
            blank(i, end);
            i = end;
        } else if (text.compare(i, 2, "/*") == 0) {
            size_t end = text.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (text[i] == 'R' && i + 1 < n && text[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum((unsigned char)text[i - 1]) || text[i - 1] == '_'))) {
            size_t open = text.find('(', i + 2);
            if (open == std::string::npos)
                break;
            std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            size_t end = text.find(close, open);
            end = end == std::string::npos ? n : end + close.size();
            if (!keep_strings)
                blank(i, end);
            i = end;
        } else if (text[i] == '"' || text[i] == '\'') {
            // A quote inside a number (1'000) is a digit separator.
            if (text[i] == '\'' && i > 0 && std::isxdigit((unsigned char)text[i - 1])) {
                i++;
                continue;
            }
            char quote = text[i];
            size_t k = i + 1;
            while (k < n && text[k] != quote && text[k] != '\n')
                k += text[k] == '\\' ? 2 : 1;
            if (!keep_strings)
                blank(i, k + 1);
            i = k + 1;
        } else {
            i++;
        }
    }
    return out;
}

bool is_name_char(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

// The GL names the seam's header gives the capture, read from its namespace.
std::set<std::string> seam_names(const std::string &header)
{
    std::set<std::string> names;
    const std::string code = code_only(header);
    static const std::regex definition(R"(inline\s+\w+\s+(glu?[A-Z]\w*)\s*\()");
    for (std::sregex_iterator it(code.begin(), code.end(), definition), end; it != end; ++it)
        names.insert((*it)[1]);
    return names;
}

// Each use of a seam name in the code that is not written gl_capture::NAME,
// as "LINE: NAME".
std::vector<std::string> raw_uses(const std::string &text, const std::set<std::string> &names)
{
    std::vector<std::string> found;
    const std::string code = code_only(text);
    size_t line = 1;
    for (size_t i = 0; i < code.size();) {
        if (code[i] == '\n') {
            line++;
            i++;
            continue;
        }
        if (!is_name_char(code[i])) {
            i++;
            continue;
        }
        size_t end = i;
        while (end < code.size() && is_name_char(code[end]))
            end++;
        std::string word = code.substr(i, end - i);
        size_t k = i;
        while (k > 0 && std::isspace((unsigned char)code[k - 1]))
            k--;
        const bool member = k > 0 && (code[k - 1] == '.' || (k >= 2 && code.compare(k - 2, 2, "->") == 0));
        if (names.count(word) && !member) {
            bool qualified = false;
            if (k >= 2 && code.compare(k - 2, 2, "::") == 0) {
                size_t q = k - 2;
                while (q > 0 && std::isspace((unsigned char)code[q - 1]))
                    q--;
                const std::string ns = "gl_capture";
                qualified = q >= ns.size() && code.compare(q - ns.size(), ns.size(), ns) == 0 &&
                            (q == ns.size() || !is_name_char(code[q - ns.size() - 1]));
            }
            if (!qualified)
                found.push_back(std::to_string(line) + ": " + word);
        }
        i = end;
    }
    return found;
}

bool includes_seam(const std::string &text)
{
    static const std::regex include(R"(#\s*include\s*[<"]([\w/]*/)?gl_capture\.h[>"])");
    return std::regex_search(code_only(text, true), include);
}

std::vector<fs::path> sources_under(const fs::path &folder)
{
    std::vector<fs::path> out;
    if (!fs::exists(folder))
        return out;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".c"))
            out.push_back(entry.path());
    }
    return out;
}

std::string shown_path(const fs::path &path) { return fs::relative(path, source_root).generic_string(); }

}  // namespace

// How a use is told from a call through the seam: comments, strings and
// members do not count, an unqualified or a global call does.
TEST(gl_seam, raw_uses_are_told_from_calls_through_the_seam)
{
    const std::set<std::string> names = {"glBegin", "glEnd", "glVertex3f"};
    struct example {
        const char *code;
        std::vector<std::string> raw;
    };
    const example examples[] = {
        {"gl_capture::glBegin(GL_LINES);\ngl_capture::glEnd();", {}},
        {"gl_capture :: glBegin (GL_LINES);", {}},
        {"glBegin(GL_LINES);", {"1: glBegin"}},
        {"x();\n  ::glEnd();", {"2: glEnd"}},
        {"other_capture::glVertex3f(0, 0, 0);", {"1: glVertex3f"}},
        {"auto f = &glVertex3f;", {"1: glVertex3f"}},
        {"// glBegin(GL_LINES);\n/* glEnd();\n glBegin */ gl_capture::glEnd();", {}},
        {"printf(\"glBegin(\\\"%d\\\")\"); char c = '\\''; glEnd();", {"1: glEnd"}},
        {"const char *s = R\"x(glBegin( \")x\";\nglEnd();", {"2: glEnd"}},
        {"recorder.glBegin(1); p-> glEnd(); my_glBegin(); glBeginX();", {}},
        {"int n = 1'000; glEnd();", {"1: glEnd"}},
    };
    for (const example &e : examples)
        EXPECT_EQ(raw_uses(e.code, names), e.raw) << e.code;
}

TEST(gl_seam, the_picking_pass_calls_the_seams_gl_names_only_through_it)
{
    const fs::path view = source_root / "view";
    std::vector<fs::path> headers;
    std::vector<fs::path> checked;
    for (const fs::path &path : sources_under(view)) {
        const std::string name = path.filename().string();
        if (name == seam_header) {
            headers.push_back(path);
            continue;
        }
        bool listed = false;
        for (const char *file : picking_pass_files)
            listed = listed || name == file;
        if (listed || includes_seam(read_file(path)))
            checked.push_back(path);
    }
    ASSERT_EQ(headers.size(), 1u) << "one " << seam_header << " under " << view;
    const std::set<std::string> names = seam_names(read_file(headers[0]));
    for (const char *expected : {"glBegin", "glVertex3f", "glPushName", "glLoadIdentity", "gluPickMatrix", "glEnable",
                                 "glRenderMode"})
        EXPECT_TRUE(names.count(expected)) << expected << " is read from " << shown_path(headers[0]);

    for (const char *file : picking_pass_files) {
        int found = 0;
        for (const fs::path &path : checked)
            found += path.filename() == file;
        EXPECT_EQ(found, 1) << file << ", a file of the picking pass, is found once under view/";
    }
    for (const fs::path &path : checked) {
        const std::string text = read_file(path);
        EXPECT_TRUE(includes_seam(text)) << shown_path(path) << " draws in the picking pass without the seam's header";
        for (const std::string &use : raw_uses(text, names))
            ADD_FAILURE() << shown_path(path) << ":" << use
                          << " goes to GL behind the picking capture's back; call it as gl_capture::"
                          << use.substr(use.rfind(' ') + 1);
    }
}

// A #define over a GL name makes what a call does hang on the order of the
// includes; the program calls GL's names as they are or through a named
// seam.
TEST(gl_seam, no_program_file_renames_a_gl_call)
{
    static const std::regex rename(R"(#\s*define\s+(glu?[A-Z]\w*))");
    for (const char *folder : {"core", "tk", "ops", "view", "formats", "text", "shell", "plugins"}) {
        for (const fs::path &path : sources_under(source_root / folder)) {
            const std::string code = code_only(read_file(path));
            for (std::sregex_iterator it(code.begin(), code.end(), rename), end; it != end; ++it) {
                size_t line = 1 + std::count(code.begin(), code.begin() + it->position(), '\n');
                ADD_FAILURE() << shown_path(path) << ":" << line << " defines " << (*it)[1];
            }
        }
    }
}
