// peak_memory COMMAND [ARG...]: runs the command with standard output to /dev/null and prints
// "VmPeak-kB VmHWM-kB status" for it: its peak address space and peak resident size as the
// kernel counts them, read from /proc at the moment it exits, where /usr/bin/time shows only the
// resident peak. A traced exit stops the process with its memory still mapped.

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The value in kB of a "Name:   value kB" line of /proc/PID/status.
std::string status_field(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(name + ":")) {
            const std::size_t start = line.find_first_of("0123456789");
            return line.substr(start, line.find(' ', start) - start);
        }
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: peak_memory COMMAND [ARG...]\n";
        return 2;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execvp(argv[1], argv + 1);
        std::perror("exec");
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0); // stopped at the exec
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    std::string peak = "?";
    std::string hwm = "?";
    ::ptrace(PTRACE_CONT, child, nullptr, nullptr);
    while (::waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        int signal = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak = status_field(child, "VmPeak");
            hwm = status_field(child, "VmHWM");
        } else if (WSTOPSIG(status) != SIGTRAP) {
            signal = WSTOPSIG(status); // passed on, as without the tracer
        }
        ::ptrace(PTRACE_CONT, child, nullptr, signal);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::cout << peak << ' ' << hwm << ' ' << code << '\n';
    return 0;
}
