// Taking file names apart and putting them together, and asking the file
// system about a path. Both separators ("/" and "\") are understood, since
// names come from files written on other systems.
#pragma once

#include <string>

// The program's own forms: any length, nothing is ever cut.
bool filename_has_abs_path(const std::string &name);
bool filename_has_relative_path(const std::string &name);
// Everything before the last separator; the current directory for a bare name.
std::string filename_get_path(const std::string &name);
// Everything after the last separator, or the whole name.
std::string filename_get_file(const std::string &name);
// path + "/" + name (no doubled separator); an empty path gives the name.
std::string filename_concat_path_file(const std::string &path, const std::string &name);
std::string current_directory();  // empty when it cannot be read

// The exported forms write into the caller's buffer of ZV_FILENAME_BUFSIZE
// characters. A result that does not fit is refused rather than cut: the
// buffer gets the empty string and the answer is null.
enum { ZV_FILENAME_BUFSIZE = 256 };

extern "C" {
long zv_get_filesize(const char *path);  // 0 when the file cannot be examined
int zv_file_exists(const char *path);    // file or directory
int zv_filename_has_abs_path(const char *name);
int zv_filename_has_relative_path(const char *name);
char *zv_filename_get_path(const char *name, char *buf);
char *zv_filename_get_file(const char *name, char *buf);
char *zv_filename_concat_path_file(const char *path, const char *name, char *buf);
// In place: every "\" becomes "/" (unbackslash), or every "/" becomes "\".
char *zv_unbackslash_string(char *s);
char *zv_backslash_string(char *s);
}
