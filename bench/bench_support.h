// What the file-format benchmarks share: standard output silenced while a
// reader or writer reports, scratch file names and file sizes.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Readers and writers report on standard output, where the benchmark writes
// its table.
class quiet_stdout {
public:
    quiet_stdout()
    {
        fflush(stdout);
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~quiet_stdout()
    {
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};

// A scratch file in TMPDIR (else /tmp) named for this process.
inline std::string bench_path(const std::string &name)
{
    const char *dir = getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/zorv-bench-" + std::to_string(getpid()) + "-" + name;
}

inline long long file_size(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : 0;
}
