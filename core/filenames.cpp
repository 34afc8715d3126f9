// File-name helpers: the std::string forms the program uses, and the
// exported buffer forms for plug-ins, which refuse a result that would not
// fit their buffer instead of cutting it.
#include "core/filenames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

static bool is_separator(char c) { return c == '/' || c == '\\'; }

// Absolute means a leading "/" or a drive letter, colon and either separator: "C:\models" and
// "c:/x" are absolute, "C:x" and "\x" are not.
bool filename_has_abs_path(const std::string &name)
{
    if (!name.empty() && name[0] == '/')
        return true;
    return name.size() >= 3 && name[1] == ':' && is_separator(name[2]);
}

bool filename_has_relative_path(const std::string &name)
{
    // A leading ".." counts even without a separator ("..x"); otherwise any separator anywhere
    // does, so "/a/b" answers true here as well. A name shorter than two characters simply fails
    // these matches.
    if (name.compare(0, 2, "..") == 0 || name.compare(0, 2, "./") == 0 || name.compare(0, 2, ".\\") == 0)
        return true;
    return name.find_first_of("/\\") != std::string::npos;
}

std::string current_directory()
{
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles (256, 512,
    // 1024, ...) until the name fits; any other failure gives the empty string. c_str() cuts the
    // answer at the terminator getcwd wrote.
    std::string buf(256, '\0');
    for (;;) {
        if (getcwd(&buf[0], buf.size()))
            return std::string(buf.c_str());
        if (errno != ERANGE)
            return std::string();
        buf.resize(buf.size() * 2);
    }
}

std::string filename_get_path(const std::string &name)
{
    size_t last = name.find_last_of("/\\");
    if (last == std::string::npos)
        return current_directory();
    // A separator in first place gives an empty path: "/x" answers "", and "a/b/c.obj" answers
    // "a/b".
    return name.substr(0, last);
}

std::string filename_get_file(const std::string &name)
{
    size_t last = name.find_last_of("/\\");
    return last == std::string::npos ? name : name.substr(last + 1);
}

std::string filename_concat_path_file(const std::string &path, const std::string &name)
{
    if (path.empty())
        return name;
    // Only the path's last character is checked: "dir/" and "dir\" take the name directly.
    if (is_separator(path.back()))
        return path + name;
    return path + "/" + name;
}

// ---- exported forms ----

static char *to_buffer(const std::string &text, char *buf)
{
    // The terminator needs a place too, so at most ZV_FILENAME_BUFSIZE - 1 (255) characters fit; a
    // 256-character result is refused.
    if (text.size() >= ZV_FILENAME_BUFSIZE) {
        buf[0] = '\0';
        return nullptr;
    }
    memcpy(buf, text.c_str(), text.size() + 1);
    return buf;
}

long zv_get_filesize(const char *path)
{
    struct stat st;
    // A null path, a failing stat and an empty file all answer 0.
    if (!path || stat(path, &st) != 0)
        return 0;
    return (long)st.st_size;
}

int zv_file_exists(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0;
}

int zv_filename_has_abs_path(const char *name) { return name && filename_has_abs_path(name); }

int zv_filename_has_relative_path(const char *name) { return name && filename_has_relative_path(name); }

char *zv_filename_get_path(const char *name, char *buf)
{
    return to_buffer(filename_get_path(name ? name : ""), buf);
}

char *zv_filename_get_file(const char *name, char *buf)
{
    return to_buffer(filename_get_file(name ? name : ""), buf);
}

char *zv_filename_concat_path_file(const char *path, const char *name, char *buf)
{
    return to_buffer(filename_concat_path_file(path ? path : "", name ? name : ""), buf);
}

static char *replace_all(char *s, char from, char to)
{
    // A null s is answered unchanged.
    for (char *p = s; p && *p; p++)
        if (*p == from)
            *p = to;
    return s;
}

char *zv_unbackslash_string(char *s) { return replace_all(s, '\\', '/'); }

char *zv_backslash_string(char *s) { return replace_all(s, '/', '\\'); }
