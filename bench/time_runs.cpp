// time_runs RUNS ARG BINARY...: runs each BINARY with the one argument ARG, standard output to
// /dev/null, RUNS times after one warm-up run, the binaries taking turns run by run, so that a
// change in the machine's load falls on all of them alike. Prints one line a run: "BINARY-INDEX
// WALL USER SYSTEM PEAK-kB", the times in seconds from the kernel's account of the child
// (wait4), whose clock resolves microseconds where /usr/bin/time prints hundredths. A run that
// fails stops the program with status 1.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Runs `binary argument` once and prints its line (unless a warm-up); false where it could not
// run or failed.
bool run_once(std::size_t index, const char* binary, const char* argument, bool warm_up)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("time_runs: fork");
        return false;
    }
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) {
            std::_Exit(126);
        }
        ::execl(binary, binary, argument, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("time_runs: wait4");
        return false;
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "time_runs: %s %s failed (status %d)\n", binary, argument, status);
        return false;
    }
    if (warm_up) {
        return true;
    }
    std::printf("%zu %.6f %.6f %.6f %ld\n", index, wall.count(), seconds(usage.ru_utime), seconds(usage.ru_stime),
                usage.ru_maxrss);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: time_runs RUNS ARG BINARY...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::vector<const char*> binaries(argv + 3, argv + argc);
    for (int run = -1; run < runs; ++run) {
        for (std::size_t b = 0; b < binaries.size(); ++b) {
            if (!run_once(b, binaries[b], argv[2], run < 0)) {
                return 1;
            }
        }
    }
    return 0;
}
