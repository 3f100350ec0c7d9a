// measure: runs a command and prints its wall time in seconds and the peak
// resident memory of the command in kilobytes, as "<seconds> <kB> <status>"
// on standard error (or appended to the file named by --report).
//
//   measure [--report FILE] [--stdout FILE] -- command args...
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* report = nullptr;
    const char* out = nullptr;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) report = argv[++i];
        else if (std::strcmp(argv[i], "--stdout") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--") == 0) { ++i; break; }
        else break;
    }
    if (i >= argc) {
        std::fputs("usage: measure [--report FILE] [--stdout FILE] -- command args...\n", stderr);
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
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) < 0) { std::perror("wait4"); return 2; }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::FILE* fp = report ? std::fopen(report, "w") : stderr;
    if (!fp) { std::perror(report); return 2; }
    std::fprintf(fp, "%.4f %ld %d\n", secs, ru.ru_maxrss, code);
    if (report) std::fclose(fp);
    return code;
}
