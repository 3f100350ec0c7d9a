// measure: runs a command and prints its wall time in seconds and the peak
// resident memory of the command in kilobytes, as "<seconds> <kB> <status>"
// on standard error (or appended to the file named by --report).
//
//   measure [--report FILE] [--stdout FILE] [--timeout SECONDS] -- command args...
//
// With --timeout the command is killed when it runs longer; the status is
// then 124, as timeout(1) reports it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
pid_t child = 0;
bool timed_out = false;
void on_alarm(int) {
    timed_out = true;
    if (child > 0) kill(child, SIGKILL);
}
} // namespace

int main(int argc, char** argv) {
    const char* report = nullptr;
    unsigned timeout = 0;
    const char* out = nullptr;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) report = argv[++i];
        else if (std::strcmp(argv[i], "--stdout") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) timeout = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--") == 0) { ++i; break; }
        else break;
    }
    if (i >= argc) {
        std::fputs("usage: measure [--report FILE] [--stdout FILE] [--timeout SECONDS] -- command args...\n", stderr);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) { std::perror("fork"); return 2; }
    if (pid == 0) {
        if (out) {
            int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0) { std::perror(out); _exit(127); }
            close(fd);
        }
        execvp(argv[i], argv + i);
        std::perror(argv[i]);
        _exit(127);
    }
    child = pid;
    if (timeout > 0) {
        struct sigaction sa {};
        sa.sa_handler = on_alarm;
        sigaction(SIGALRM, &sa, nullptr);
        alarm(timeout);
    }
    int status = 0;
    struct rusage ru {};
    while (wait4(pid, &status, 0, &ru) < 0) {
        if (errno != EINTR) { std::perror("wait4"); return 2; }
    }
    alarm(0);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int code = timed_out ? 124 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::FILE* fp = report ? std::fopen(report, "w") : stderr;
    if (!fp) { std::perror(report); return 2; }
    std::fprintf(fp, "%.4f %ld %d\n", secs, ru.ru_maxrss, code);
    if (report) std::fclose(fp);
    return code;
}
