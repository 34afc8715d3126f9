// The temporary-file-and-rename save shared by the model writers and the
// preferences file.
#include "core/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>
#include <unistd.h>

#include "core/c_locale.h"

namespace {

// A temporary file is named "<target's name>.zorv-save-" and six letters or
// digits (mkostemp's choice), followed, for a file written by an exporter
// that goes by the name's suffix, by the target's own suffix; a name that
// could be anything else's is never taken for one.
const char temp_marker[] = ".zorv-save-";
const size_t temp_random = 6;

// The suffix of a file name from its last point ("" when it has none).
std::string name_suffix(const std::string &name)
{
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

bool is_temporary_of(const char *name, const std::string &base)
{
    const size_t marker = sizeof temp_marker - 1, plain = base.size() + marker + temp_random;
    const size_t length = strlen(name);
    if (length < plain || base.compare(0, base.size(), name, base.size()) != 0 ||
        strncmp(name + base.size(), temp_marker, marker) != 0)
        return false;
    if (length > plain && name_suffix(base) != name + plain)
        return false;
    for (const char *c = name + base.size() + marker; c < name + plain; c++)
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
// (*lock_fd), its name ending in `suffix`; -1 with errno set when it cannot
// be made. Another process clearing stale temporaries of the same target may
// take the file for one in the moment before it is locked: then the name is
// gone once the lock is had, and another file is made.
int make_locked_temporary(const std::string &target, const std::string &suffix, std::string *temp, int *lock_fd)
{
    for (int attempt = 0; attempt < 8; attempt++) {
        *temp = target + temp_marker + std::string(temp_random, 'X') + suffix;
        int fd = mkostemps(&(*temp)[0], (int)suffix.size(), O_CLOEXEC);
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

// Why a path that names `mode` cannot be replaced by a saved file.
const char *not_a_regular_file(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a folder";
    if (S_ISFIFO(mode))
        return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device";
    if (S_ISSOCK(mode))
        return "is a socket";
    if (S_ISLNK(mode))
        return "is a symbolic link";
    return "is not a regular file";
}

// A file is gathered in blocks of this size. Once it outgrows one, each full
// block is written on a thread of its own while the next is being made, at
// most BLOCKS_AHEAD of them waiting.
constexpr size_t BLOCK = 1 << 20;
constexpr size_t BLOCKS_AHEAD = 4;
// The written data is sent on to the disk in steps of this size as the file
// grows, so that the closing sync waits for the last step only. Once a step
// is on the disk its pages leave the page cache: a big file then passes
// through the same few megabytes of it instead of taking fresh memory for
// every page, which on a machine whose memory is backed lazily made the save
// of a file twice as big take more than twice as long.
constexpr off_t WRITEBACK_STEP = 8 << 20;
// An old file at least this big is let go on a thread of its own once it is
// replaced: freeing its pages takes about a tenth of a second for a model of
// two million polygons.
constexpr off_t BIG_OLD_FILE = 8 << 20;

// Every byte of data to fd: 0, or the errno of the failure.
int write_all(int fd, const char *data, size_t n)
{
    while (n) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (w == 0)
            return EIO;
        data += w;
        n -= (size_t)w;
    }
    return 0;
}

// Closes a replaced file's last descriptor, on a thread of its own when one
// can be had.
void let_go(int fd)
{
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error &) {
        ::close(fd);
    }
}

}  // namespace

struct atomic_file::writer {
    int fd;
    std::mutex m;
    std::condition_variable changed;
    std::deque<std::vector<char>> queue;
    std::vector<std::vector<char>> spare;  // written blocks, to be filled again
    bool closing = false;
    bool dropping = false;  // the rest of the queue is not wanted
    int error = 0;          // the first failed write's errno
    std::thread thread;     // last: it starts once the rest is made

    explicit writer(int fd_) : fd(fd_), thread(&writer::run, this) {}
    ~writer()
    {
        if (thread.joinable())
            finish(true);
    }

    // Takes the full block to write and leaves an empty one in its place; the
    // errno of a failed write, if one has failed.
    int hand_on(std::vector<char> &block)
    {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return error != 0 || queue.size() < BLOCKS_AHEAD; });
        if (error)
            return error;
        queue.push_back(std::move(block));
        block.clear();
        if (!spare.empty()) {
            block = std::move(spare.back());
            spare.pop_back();
        }
        changed.notify_all();
        return 0;
    }

    // Ends the thread once it has written every block handed on, or, when
    // dropping, the one it is writing; the errno of a failed write, if any.
    int finish(bool drop)
    {
        {
            std::lock_guard<std::mutex> lock(m);
            closing = true;
            dropping = drop;
        }
        changed.notify_all();
        thread.join();
        return error;
    }

    void run()
    {
        off_t written = 0, sent_on = 0, dropped = 0;
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            changed.wait(lock, [&] { return !queue.empty() || closing; });
            if (queue.empty() || dropping)
                return;
            std::vector<char> b = std::move(queue.front());
            queue.pop_front();
            const bool skip = error != 0;
            lock.unlock();
            int err = skip ? 0 : write_all(fd, b.data(), b.size());
            if (!skip && !err) {
                written += (off_t)b.size();
                if (written - sent_on >= WRITEBACK_STEP) {
                    sync_file_range(fd, sent_on, written - sent_on, SYNC_FILE_RANGE_WRITE);
                    // The step before this one has had a step's time to
                    // reach the disk; its pages are let go once it has.
                    if (sent_on > dropped) {
                        sync_file_range(fd, dropped, sent_on - dropped,
                                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
                        posix_fadvise(fd, dropped, sent_on - dropped, POSIX_FADV_DONTNEED);
                        dropped = sent_on;
                    }
                    sent_on = written;
                }
            }
            b.clear();
            lock.lock();
            if (err && !error)
                error = err;
            spare.push_back(std::move(b));
            changed.notify_all();
        }
    }
};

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
        if (!real) {
            if (errno == ENOENT)
                return "the link points nowhere";
            return errno == ELOOP ? "the link leads round in a loop" : strerror(errno);
        }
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

atomic_file::atomic_file() = default;
atomic_file::~atomic_file() { abort(); }

bool atomic_file::open(const char *path) { return open_with_suffix(path, false); }

bool atomic_file::open_for_writer(const char *path)
{
    if (!open_with_suffix(path, true))
        return false;
    // The writer opens the file by its name.
    if (::close(std::exchange(fd, -1)) == 0)
        return true;
    fail(errno);
    release_temporary();
    return false;
}

bool atomic_file::commit_written()
{
    if (fd >= 0 || temp.empty() || failed()) {
        fail(EBADF);
        release_temporary();
        return false;
    }
    // Whatever the writer left under the temporary name must be a file of
    // its own, and on the disk before it replaces the target.
    int written = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (written < 0) {
        fail(errno);
    } else if (fstat(written, &st) != 0) {
        fail(errno);
    } else if (!S_ISREG(st.st_mode)) {
        refuse("the exporter left something other than a file");
    } else if (fsync(written) != 0) {
        fail(errno);
    }
    if (written >= 0 && ::close(written) != 0)
        fail(errno);
    if (failed()) {
        release_temporary();
        return false;
    }
    return rename_into_place();
}

bool atomic_file::open_with_suffix(const char *path, bool keep_suffix)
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
    std::string suffix = keep_suffix ? name_suffix(target.substr(target.rfind('/') + 1)) : std::string();
    int fd = make_locked_temporary(target, suffix, &temp, &lock_fd);
    if (fd < 0) {
        failed_errno = errno;
        temp.clear();
        return false;
    }
    if (fchmod(fd, atomic_file_new_mode(target)) != 0) {
        failed_errno = errno;
        close(fd);
        release_temporary();
        return false;
    }
    this->fd = fd;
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
    while (n) {
        if (block.capacity() < BLOCK)
            block.reserve(BLOCK);
        size_t take = std::min(n, BLOCK - block.size());
        block.insert(block.end(), data, data + take);
        data += take;
        n -= take;
        if (block.size() == BLOCK && !send_block())
            return false;
    }
    return true;
}

// The full block to the writing thread, started with the first; written here
// when no thread can be had.
bool atomic_file::send_block()
{
    if (!behind) {
        try {
            behind = std::make_unique<writer>(fd);
        } catch (const std::system_error &) {
        }
    }
    int err = 0;
    if (behind) {
        err = behind->hand_on(block);
    } else {
        err = write_all(fd, block.data(), block.size());
        block.clear();
    }
    if (err)
        fail(err);
    return ok();
}

// The last block written and the writing thread ended (on a failure, without
// writing what it still holds).
bool atomic_file::finish_writes()
{
    if (ok() && !block.empty()) {
        // A file of one block is written here: a thread would only add its start.
        if (behind) {
            send_block();
        } else if (int err = write_all(fd, block.data(), block.size())) {
            fail(err);
        }
    }
    if (behind) {
        int err = behind->finish(!ok());
        behind.reset();
        if (err)
            fail(err);
    }
    std::vector<char>().swap(block);
    return ok();
}

bool atomic_file::puts(const char *s) { return write(s, strlen(s)); }

bool atomic_file::printf(const char *fmt, ...)
{
    if (!ok())
        return false;
    // What goes into a file is read back in the C locale.
    c_locale_scope c_numbers;
    char line[256];
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (n < 0 || (size_t)n < sizeof line) {
        va_end(again);
        if (n < 0)
            fail(errno);
        return n >= 0 && write(line, (size_t)n);
    }
    std::string longer((size_t)n, '\0');
    vsnprintf(&longer[0], longer.size() + 1, fmt, again);
    va_end(again);
    return write(longer.data(), longer.size());
}

bool atomic_file::commit() { return close_temporary() && rename_into_place(); }

bool atomic_file::close_temporary()
{
    if (fd < 0) {
        fail(EBADF);
        return false;
    }
    finish_writes();
    if (ok() && fsync(fd) != 0)
        fail(errno);
    int closed = ::close(fd);
    fd = -1;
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
    if (fd >= 0 || temp.empty() || failed()) {
        fail(EBADF);
        return false;
    }
    // What the target is may have changed since open() looked at it; a
    // rename would replace a FIFO or a device as readily as a file.
    struct stat st;
    const bool replaces = lstat(target.c_str(), &st) == 0;
    if (replaces && !S_ISREG(st.st_mode)) {
        refuse(not_a_regular_file(st.st_mode));
        release_temporary();
        return false;
    }
    int old = -1;
    if (replaces && st.st_size >= BIG_OLD_FILE)
        old = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (rename(temp.c_str(), target.c_str()) != 0) {
        fail(errno);
        if (old >= 0)
            ::close(old);
        release_temporary();
        return false;
    }
    if (old >= 0)
        let_go(old);
    temp.clear();
    release_temporary();
    return true;
}

void atomic_file::abort()
{
    if (behind) {
        behind->finish(true);
        behind.reset();
    }
    std::vector<char>().swap(block);
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    release_temporary();
}

const char *atomic_file::error() const
{
    if (refusal)
        return refusal;
    return failed_errno ? strerror(failed_errno) : "";
}
