// The temporary-file-and-rename save shared by the model writers and the
// preferences file.
#include "core/atomic_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/c_locale.h"

std::string atomic_file_resolve_target(const char *path)
{
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = realpath(path, nullptr)) {
            std::string resolved = real;
            free(real);
            return resolved;
        }
    }
    return path;
}

unsigned atomic_file_new_mode(const std::string &target)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

atomic_file::~atomic_file() { abort(); }

bool atomic_file::open(const char *path)
{
    abort();
    failed_errno = 0;
    if (!path || !*path) {
        failed_errno = ENOENT;
        return false;
    }
    target = atomic_file_resolve_target(path);
    temp = target + ".XXXXXX";
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) {
        failed_errno = errno;
        temp.clear();
        return false;
    }
    if (fchmod(fd, atomic_file_new_mode(target)) != 0 || !(file = fdopen(fd, "w"))) {
        failed_errno = errno;
        close(fd);
        unlink(temp.c_str());
        temp.clear();
        return false;
    }
    return true;
}

void atomic_file::fail(int err)
{
    if (failed_errno == 0)
        failed_errno = err ? err : EIO;
}

bool atomic_file::write(const char *data, size_t n)
{
    if (!ok())
        return false;
    if (n && fwrite(data, 1, n, file) != n)
        fail(errno);
    return ok();
}

bool atomic_file::puts(const char *s) { return write(s, strlen(s)); }

bool atomic_file::printf(const char *fmt, ...)
{
    if (!ok())
        return false;
    // What goes into a file is read back in the C locale.
    c_locale_scope c_numbers;
    va_list ap;
    va_start(ap, fmt);
    int n = vfprintf(file, fmt, ap);
    va_end(ap);
    if (n < 0)
        fail(errno);
    return ok();
}

bool atomic_file::commit() { return close_temporary() && rename_into_place(); }

bool atomic_file::close_temporary()
{
    if (!file) {
        fail(EBADF);
        return false;
    }
    if (ok() && fflush(file) != 0)
        fail(errno);
    if (ok() && fsync(fileno(file)) != 0)
        fail(errno);
    int closed = fclose(file);
    file = nullptr;
    if (closed != 0)
        fail(errno);
    if (failed_errno != 0) {
        unlink(temp.c_str());
        temp.clear();
        return false;
    }
    return true;
}

bool atomic_file::rename_into_place()
{
    if (file || temp.empty() || failed_errno != 0) {
        fail(EBADF);
        return false;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        fail(errno);
        unlink(temp.c_str());
        temp.clear();
        return false;
    }
    temp.clear();
    return true;
}

void atomic_file::abort()
{
    if (file) {
        fclose(file);
        file = nullptr;
    }
    if (!temp.empty()) {
        unlink(temp.c_str());
        temp.clear();
    }
}

const char *atomic_file::error() const { return failed_errno ? strerror(failed_errno) : ""; }
