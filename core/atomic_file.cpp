// The temporary-file-and-rename save shared by the model writers and the
// preferences file.
#include "core/atomic_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/c_locale.h"

namespace {

// A temporary file is named "<target's name>.zorv-save-" and six letters or
// digits (mkostemp's choice); a name that could be anything else's is never
// taken for one.
const char temp_marker[] = ".zorv-save-";
const size_t temp_random = 6;

bool is_temporary_of(const char *name, const std::string &base)
{
    size_t marker = sizeof temp_marker - 1;
    if (strlen(name) != base.size() + marker + temp_random || base.compare(0, base.size(), name, base.size()) != 0 ||
        strncmp(name + base.size(), temp_marker, marker) != 0)
        return false;
    for (const char *c = name + base.size() + marker; *c; c++)
        if (!(('a' <= *c && *c <= 'z') || ('A' <= *c && *c <= 'Z') || ('0' <= *c && *c <= '9')))
            return false;
    return true;
}

bool same_file(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Temporary files of this target that earlier saves left when the program
// was ended half way. Only what is plainly such a file goes: a regular file
// of this user with the name open() gives, not linked elsewhere, that no
// save holds locked (a save of the same target in another process running
// now holds its temporary locked).
void remove_stale_temporaries(const std::string &target)
{
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0)
        return;
    DIR *dir = fdopendir(dir_fd);
    if (!dir) {
        close(dir_fd);
        return;
    }
    while (dirent *e = readdir(dir)) {
        struct stat named, held;
        if (!is_temporary_of(e->d_name, base) || fstatat(dir_fd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_uid != geteuid() || named.st_nlink != 1)
            continue;
        int fd = openat(dir_fd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Locked by us, the name must still be the file looked at.
        if (fstat(fd, &held) == 0 && same_file(held, named) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dir_fd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(held, named))
            unlinkat(dir_fd, e->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

// A new temporary file for `target`, locked through a second descriptor
// (*lock_fd); -1 with errno set when it cannot be made. Another process
// clearing stale temporaries of the same target may take the file for one
// in the moment before it is locked: then the name is gone once the lock is
// had, and another file is made.
int make_locked_temporary(const std::string &target, std::string *temp, int *lock_fd)
{
    for (int attempt = 0; attempt < 8; attempt++) {
        *temp = target + temp_marker + std::string(temp_random, 'X');
        int fd = mkostemp(&(*temp)[0], O_CLOEXEC);
        if (fd < 0)
            return -1;
        int lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (lock < 0) {
            int err = errno;
            close(fd);
            unlink(temp->c_str());
            errno = err;
            return -1;
        }
        // Where files cannot be locked the save goes on unlocked: only a save
        // of the same target running at the same time is then at risk.
        flock(lock, LOCK_EX);
        struct stat held, named;
        if (fstat(lock, &held) == 0 && lstat(temp->c_str(), &named) == 0 && same_file(held, named)) {
            *lock_fd = lock;
            return fd;
        }
        close(lock);
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

const char *not_a_regular_file(mode_t mode)
{
    if (S_ISDIR(mode))
        return "not a regular file but a folder";
    if (S_ISFIFO(mode))
        return "not a regular file but a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "not a regular file but a device";
    if (S_ISSOCK(mode))
        return "not a regular file but a socket";
    if (S_ISLNK(mode))
        return "not a regular file but a symbolic link";
    return "not a regular file";
}

}  // namespace

const char *atomic_file_check_target(const char *path, std::string *target)
{
    *target = path;
    struct stat st;
    // A path that names nothing is a new file; one that cannot be looked at
    // cannot have a temporary file beside it either, and open() says why.
    if (lstat(path, &st) != 0)
        return nullptr;
    if (S_ISLNK(st.st_mode)) {
        char *real = realpath(path, nullptr);
        if (!real)
            return errno == ENOENT ? "a symbolic link to a file that does not exist" : strerror(errno);
        *target = real;
        free(real);
        if (stat(target->c_str(), &st) != 0)
            return strerror(errno);
    }
    return S_ISREG(st.st_mode) ? nullptr : not_a_regular_file(st.st_mode);
}

std::string atomic_file_resolve_target(const char *path)
{
    std::string target;
    atomic_file_check_target(path, &target);
    return target;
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
    refusal = nullptr;
    if (!path || !*path) {
        failed_errno = ENOENT;
        return false;
    }
    if (const char *why = atomic_file_check_target(path, &target)) {
        refuse(why);
        return false;
    }
    remove_stale_temporaries(target);
    int fd = make_locked_temporary(target, &temp, &lock_fd);
    if (fd < 0) {
        failed_errno = errno;
        temp.clear();
        return false;
    }
    if (fchmod(fd, atomic_file_new_mode(target)) != 0 || !(file = fdopen(fd, "w"))) {
        failed_errno = errno;
        close(fd);
        release_temporary();
        return false;
    }
    return true;
}

void atomic_file::fail(int err)
{
    if (!failed())
        failed_errno = err ? err : EIO;
}

void atomic_file::refuse(const char *why)
{
    if (!failed())
        refusal = why;
}

// Removes the temporary file and lets go of its lock.
void atomic_file::release_temporary()
{
    if (!temp.empty())
        unlink(temp.c_str());
    temp.clear();
    if (lock_fd >= 0)
        close(lock_fd);
    lock_fd = -1;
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
    if (failed()) {
        release_temporary();
        return false;
    }
    return true;
}

bool atomic_file::rename_into_place()
{
    if (file || temp.empty() || failed()) {
        fail(EBADF);
        return false;
    }
    // What the target is may have changed since open() looked at it; a
    // rename would replace a FIFO or a device as readily as a file.
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        refuse(not_a_regular_file(st.st_mode));
        release_temporary();
        return false;
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        fail(errno);
        release_temporary();
        return false;
    }
    temp.clear();
    release_temporary();
    return true;
}

void atomic_file::abort()
{
    if (file) {
        fclose(file);
        file = nullptr;
    }
    release_temporary();
}

const char *atomic_file::error() const
{
    if (refusal)
        return refusal;
    return failed_errno ? strerror(failed_errno) : "";
}
