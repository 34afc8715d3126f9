// Running part of a test in a forked child with limits of its own.
#include "support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// The user and group nobody.
const uid_t unprivileged_uid = 65534;
const gid_t unprivileged_gid = 65534;

// Loops over partial writes and retries after EINTR; on any other error, or a write of zero bytes,
// it stops silently and leaves the rest unwritten.
void write_all(int fd, const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += (size_t)n;
    }
}

// In the child: applies the options; answers why it could not.
std::string restrict_child(const child_options &options)
{
    // Drops privileges only when running as root. setgroups and setgid must come before setuid,
    // because they need root. The later setuid(0) must fail, which proves root can't be regained.
    if (options.unprivileged && geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(unprivileged_gid) != 0 || setuid(unprivileged_uid) != 0)
            return std::string("can't become an unprivileged user: ") + strerror(errno);
        if (setuid(0) == 0)
            return "the child could become root again";
    }
    // A negative limit means no limit. SIGXFSZ is ignored, so a write past the limit fails with
    // EFBIG instead of killing the child. The soft and hard limits are both set to the same value.
    if (options.file_size_limit >= 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {(rlim_t)options.file_size_limit, (rlim_t)options.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("can't limit the file size: ") + strerror(errno);
    }
    // An empty answer means every option was applied.
    return "";
}

// Reads both pipes to their end, or until the deadline.
bool drain(int report_fd, int output_fd, std::string *report, std::string *output,
           std::chrono::steady_clock::time_point deadline)
{
    // into[i] is the string for fds[i]. Setting a closed entry's fd to -1 makes poll skip it.
    // POLLHUP and POLLERR count as readable, so end of file is still noticed.
    struct pollfd fds[2] = {{report_fd, POLLIN, 0}, {output_fd, POLLIN, 0}};
    std::string *into[2] = {report, output};
    int open_count = 2;
    while (open_count > 0) {
        // The time left is worked out again on every pass; less than a millisecond left counts as
        // expired, and so does a poll that times out or fails.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        int n = poll(fds, 2, (int)left.count());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                into[i]->append(buf, (size_t)got);
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1;
                open_count--;
            }
        }
    }
    return true;
}

}  // namespace

// The report pipe carries one letter and then text: "S" plus the reason setup failed, or "R" plus
// the body's answer. The output pipe receives the child's stdout and stderr. The result's fields
// are classified in this order: timeout, signal, "S", "R", then exit without a report.
child_result run_in_child(const std::function<std::string()> &body, const child_options &options)
{
    child_result result;
    int report_pipe[2], output_pipe[2];
    if (pipe2(report_pipe, O_CLOEXEC) != 0) {
        result.problem = std::string("can't make a pipe: ") + strerror(errno);
        return result;
    }
    // If the second pipe fails, the first one is closed before returning.
    if (pipe2(output_pipe, O_CLOEXEC) != 0) {
        result.problem = std::string("can't make a pipe: ") + strerror(errno);
        close(report_pipe[0]);
        close(report_pipe[1]);
        return result;
    }
    // Flushing before fork keeps the parent's buffered output from being written a second time by
    // the child.
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        close(report_pipe[0]);
        close(output_pipe[0]);
        // dup2 leaves descriptors 1 and 2 without O_CLOEXEC, so they stay open across an exec in
        // the body.
        dup2(output_pipe[1], 1);
        dup2(output_pipe[1], 2);
        // The report's first letter says whether the body returned.
        std::string problem = restrict_child(options);
        if (!problem.empty()) {
            write_all(report_pipe[1], "S" + problem);
            _exit(125);
        }
        std::string report = body();
        fflush(stdout);
        fflush(stderr);
        write_all(report_pipe[1], "R" + report);
        _exit(0);
    }
    // The parent closes its copies of the write ends; otherwise drain would never see end of file.
    close(report_pipe[1]);
    close(output_pipe[1]);
    if (child < 0) {
        result.problem = std::string("can't fork: ") + strerror(errno);
        close(report_pipe[0]);
        close(output_pipe[0]);
        return result;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.time_limit_seconds);
    bool drained = drain(report_pipe[0], output_pipe[0], &result.report, &result.printed, deadline);
    close(report_pipe[0]);
    close(output_pipe[0]);
    if (!drained)
        kill(child, SIGKILL);
    int status = 0;
    // waitpid is retried after EINTR, so the child is reaped even when it has been killed.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The raw report is moved aside, so on success result.report holds only the body's text,
    // without its letter.
    std::string said = result.report;
    result.report.clear();
    if (drained && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    if (!drained) {
        result.problem = "the child did not end within " + std::to_string(options.time_limit_seconds) + " s";
    } else if (WIFSIGNALED(status)) {
        result.problem = std::string("the child was ended by signal ") + strsignal(WTERMSIG(status));
    } else if (said.rfind("S", 0) == 0) {
        result.problem = said.substr(1);
    } else if (said.rfind("R", 0) == 0) {
        result.finished = true;
        result.report = said.substr(1);
    } else {
        // Reached when no letter arrived at all; for example, if the body calls exit(3), the
        // status is 3.
        result.problem = "the child exited with status " + std::to_string(result.status) + " before the body returned";
    }
    return result;
}
