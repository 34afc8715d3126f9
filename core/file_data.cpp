// Reading a whole regular file into memory.
#include "core/file_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool read_whole_file(const char *path, std::vector<unsigned char> &bytes)
{
    bytes.clear();
    if (!path) {
        errno = ENOENT;
        return false;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = why;
        return false;
    }
    bytes.resize((size_t)st.st_size);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            int why = n < 0 ? errno : EIO;
            close(fd);
            bytes.clear();
            errno = why;
            return false;
        }
        done += (size_t)n;
    }
    close(fd);
    return true;
}
