// A private Xvfb for tests that need a display.
#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

int env_int(const char *name, int fallback)
{
    const char *value = getenv(name);
    return value && *value ? atoi(value) : fallback;
}

}  // namespace

xvfb::xvfb()
{
    int first = env_int("ZORV_UI_DISPLAY_FIRST", 90), count = env_int("ZORV_UI_DISPLAY_COUNT", 10);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (;;) {
        for (int n = first; n < first + count && display_ < 0; n++)
            try_display(n);
        if (display_ >= 0 || std::chrono::steady_clock::now() > deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

xvfb::~xvfb()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

// Xvfb writes the display number to the pipe once it is ready, and exits at
// once when the display is taken.
void xvfb::try_display(int n)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_t pid = fork();
    if (pid == 0) {
        // A test runner killed at its time limit takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::string name = ":" + std::to_string(n), fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-displayfd",
               fd.c_str(), (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string answer;
    struct pollfd p = {fds[0], POLLIN, 0};
    while (answer.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[32];
        ssize_t got = read(fds[0], buf, sizeof buf);
        if (got <= 0)
            break;
        answer.append(buf, (size_t)got);
    }
    close(fds[0]);
    if (answer.find('\n') != std::string::npos && atoi(answer.c_str()) == n) {
        pid_ = pid;
        display_ = n;
        return;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}
