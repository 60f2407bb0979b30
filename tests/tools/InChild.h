#pragma once
// Runs a test's body in a forked child that an alarm kills if it blocks, so a hang (an open that
// waits on a FIFO, a write that never returns) fails the one case instead of the whole run. The
// child's exit code is returned; a signal comes back as 128 plus its number.

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace qs::test {

inline int InChild(const std::function<int()>& body, unsigned alarmSeconds = 5) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(alarmSeconds);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace qs::test
