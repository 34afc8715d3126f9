// Opening and reading regular files without blocking on anything else.
#include "core/file_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int open_regular_file(const char *path)
{
    // A null path fails as a missing file would.
    if (!path) {
        errno = ENOENT;
        return -1;
    }
    // Without O_NONBLOCK the open itself waits for a FIFO's writer; the
    // flag means nothing to a regular file's reads.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    int why = 0;
    // A failing fstat keeps its own errno. A directory gets EISDIR and any other non-regular file
    // gets EINVAL, which file_open_failure turns into its messages.
    if (fstat(fd, &st) != 0)
        why = errno;
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (why == 0)
        return fd;
    // close may change errno, so the reason is saved first and restored after.
    close(fd);
    errno = why;
    return -1;
}

std::string file_open_failure(int err)
{
    if (err == EINVAL)
        return "it is not a plain file";
    if (err == EISDIR)
        return "it is a folder";
    return std::string("can't open the file: ") + strerror(err);
}

namespace {

// This is a running total over every file read through read_fully. It only grows:
// file_bytes_read_add ignores negative counts.
long long bytes_read_so_far = 0;

}  // namespace

long long file_bytes_read() { return bytes_read_so_far; }

void file_bytes_read_add(long long n) { bytes_read_so_far += n > 0 ? n : 0; }

namespace {

// Reads exactly n bytes unless the file ends or fails first.
bool read_fully(int fd, unsigned char *to, size_t n)
{
    size_t done = 0;
    while (done < n) {
        ssize_t got = read(fd, to + done, n - done);
        // A read broken by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // An end of file before n bytes is reported as EIO, so the caller always finds a
            // reason in errno.
            if (got == 0)
                errno = EIO;
            return false;
        }
        done += (size_t)got;
        bytes_read_so_far += got;
    }
    return true;
}

}  // namespace

bool read_fd_fully(int fd, void *to, size_t n) { return read_fully(fd, static_cast<unsigned char *>(to), n); }

bool read_file_start(const char *path, void *bytes, size_t n)
{
    int fd = open_regular_file(path);
    if (fd < 0)
        return false;
    bool ok = read_fully(fd, static_cast<unsigned char *>(bytes), n);
    // errno from the read is saved because close could overwrite it.
    int why = errno;
    close(fd);
    errno = why;
    return ok;
}

bool read_whole_file(const char *path, std::vector<unsigned char> &bytes)
{
    bytes.clear();
    int fd = open_regular_file(path);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (ok) {
        // The buffer is sized from fstat. A file that shrinks after this fails with EIO, and one
        // that grows is read only up to that size.
        bytes.resize((size_t)st.st_size);
        ok = read_fully(fd, bytes.data(), bytes.size());
    }
    int why = errno;
    close(fd);
    if (!ok) {
        bytes.clear();
        errno = why;
    }
    return ok;
}
