// Opening files for the readers: only regular files are opened, without
// waiting, so a FIFO or a device named by a model, a dialog or a scene can
// never block the program. Whole small files (texture images) are read into
// memory here too.
#pragma once

#include <string>
#include <vector>

// A descriptor open for reading on the regular file at path, or -1 with
// errno set: ENOENT, EACCES, ... from opening it, EISDIR for a folder,
// EINVAL for anything else that is not a regular file (a FIFO, a device).
int open_regular_file(const char *path);

// Why open_regular_file (or a reader built on it) failed with errno err, to
// follow a dash in a message: "it is not a plain file", "it is a folder",
// "can't open the file: No such file or directory".
std::string file_open_failure(int err);

// The first n bytes of a regular file (a reader's magic number); false when
// it cannot be opened or is shorter.
bool read_file_start(const char *path, void *bytes, size_t n);

// Exactly n bytes from fd at its position; false (errno set, EIO when the
// file ends first) otherwise.
bool read_fd_fully(int fd, void *to, size_t n);

// Bytes the process has read from model files so far, through these
// functions and the text input of the formats; a test reads it before and
// after an import.
long long file_bytes_read();
void file_bytes_read_add(long long n);

// The file's bytes; false (errno set as by open_regular_file, or from the
// read) when it cannot be opened or read whole.
bool read_whole_file(const char *path, std::vector<unsigned char> &bytes);
