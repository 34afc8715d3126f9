// Saving a file so that it appears whole or not at all: the text goes to a
// temporary file beside the target, which replaces the target only once
// every write, the flush and the close have succeeded.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class atomic_file {
public:
    atomic_file();
    ~atomic_file();  // an uncommitted file is abandoned
    atomic_file(const atomic_file &) = delete;
    atomic_file &operator=(const atomic_file &) = delete;

    // Makes the temporary file in the target's folder, first removing the
    // temporary files that earlier saves of the same target left when they
    // were ended half way. The target is checked as atomic_file_check_target
    // says. False when the target is refused or the temporary file cannot be
    // made (error() says why).
    bool open(const char *target);
    // open() for a writer that writes the file by its name (a plug-in's
    // exporter): the temporary file is made empty and closed, its name ending
    // in the target's suffix, which such a writer may go by. The writer
    // writes temporary_name(); commit_written() then puts it in place.
    bool open_for_writer(const char *target);
    const std::string &temporary_name() const { return temp; }
    // Syncs what the writer left under temporary_name() and renames it over
    // the target, as commit() does; false with the target untouched and the
    // temporary removed when it is not a file or any step fails.
    bool commit_written();

    // Each answers false once any write has failed; later writes are skipped.
    // printf formats numbers in the C locale, whatever the process locale.
    bool write(const char *data, size_t n);
    bool puts(const char *s);
    bool printf(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
    bool ok() const { return fd >= 0 && !failed(); }

    // Flushes, syncs and closes the temporary file and renames it over the
    // target. On any failure the target is untouched, the temporary file is
    // removed and the answer is false. The data goes to the disk as it is
    // written, so that the closing sync finds little left to do.
    bool commit();
    // commit() in two steps, for a format saved as several files that must
    // all be complete before any of them replaces its old copy: first every
    // file is closed (the temporary stays; false, with it removed, on a
    // failure), then each is put in place.
    bool close_temporary();
    bool rename_into_place();
    // Closes and removes the temporary file; the target is untouched.
    void abort();

    const char *error() const;  // the reason of the first failure
    const std::string &target_name() const { return target; }

private:
    struct writer;  // writes full blocks behind the caller, on a thread of its own

    bool open_with_suffix(const char *target, bool keep_suffix);

    bool send_block();
    bool finish_writes();
    void fail(int err);
    void refuse(const char *why);
    bool failed() const { return failed_errno != 0 || refusal != nullptr; }
    void release_temporary();

    int fd = -1;  // the temporary file, until it is closed
    // What write() has gathered and not yet handed on. A file that outgrows
    // one block is written by `behind` while the caller goes on.
    std::vector<char> block;
    std::unique_ptr<writer> behind;
    // A second descriptor of the temporary file that holds its lock from
    // open() until it is renamed or removed, past the close of `fd`.
    int lock_fd = -1;
    std::string target;
    std::string temp;
    int failed_errno = 0;
    const char *refusal = nullptr;  // why the target was refused, when no errno says it
};

// Why nothing may be saved at `path` ("is a FIFO", "the link points
// nowhere"), or null; `target` is set either way to
// the file a save there would replace. Saving through a symbolic link (a
// shared set of dot files, a model kept elsewhere) replaces the file it
// points at and keeps the link. Refused: a path that names something other
// than a regular file (a folder, a device, a FIFO, a socket), which a rename
// would replace, and a symbolic link that names nothing: creating its file
// would put a new file wherever the link happens to point, which is seldom
// what the user meant.
const char *atomic_file_check_target(const char *path, std::string *target);
// The file a save of `path` replaces: its symbolic link followed; the path
// itself when that cannot be done.
std::string atomic_file_resolve_target(const char *path);
// The permissions a replacement for `target` gets: the old file's, or those
// of a plain newly created file.
unsigned atomic_file_new_mode(const std::string &target);
