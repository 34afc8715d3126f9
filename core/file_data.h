// A whole file read into memory for the readers of small binary files
// (texture images): only regular files are read, so a FIFO or a device named
// by a model or a dialog can never block the program.
#pragma once

#include <string>
#include <vector>

// The file's bytes; false (errno set: ENOENT, EISDIR or EINVAL for a file
// that is not regular, ...) when it cannot be opened or read whole.
bool read_whole_file(const char *path, std::vector<unsigned char> &bytes);
