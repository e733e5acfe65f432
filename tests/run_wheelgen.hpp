#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "emulator.hpp"

/// What a run of the executable left behind.
struct Outcome {
    std::string out;
    std::string err;
    int status = -1; // the exit status, or -1 when a signal ended the process
    int signal = 0;
    // The program reached the top of main: the test builds' wheelgen says so on a descriptor of
    // its own (generator/start_marker.hpp). A death without it came before main, in the loader
    // or the C++ runtime's start.
    bool reached_main = false;
    // Why the system refused a limit of Start::limits, when it did; the program then never ran.
    std::optional<std::string> refused_limit{};
};

/// How to start the executable.
struct Start {
    std::vector<std::string> argv;                // the start name first
    std::string path = wheelgen_path();           // the file to run
    std::optional<std::string> stdout_file{};     // standard output to this file, not a pipe
    std::size_t read_limit = std::string::npos;   // bytes read before the pipe is closed
    std::vector<std::pair<int, rlim_t>> limits{}; // setrlimit(resource, value) in the child
    bool nonblocking_stdout = false;              // O_NONBLOCK on the pipe, as a parent may set
    std::chrono::milliseconds read_delay{0};      // pause after the first output, so the pipe fills
    std::vector<std::string> environment{};       // "NAME=value" words added to the child's environment

    static std::string wheelgen_path();
};

/// The exit status of a child whose system refused the resource limit it was to run under.
inline constexpr int limit_refused_status = 125;

/// In a forked child, sets the soft and hard limit of `resource` to `bytes`. Where the system
/// refuses (macOS refuses address-space and data limits below the size of the whole map, which
/// is hundreds of GB on arm64), writes why to fd and ends the child with limit_refused_status,
/// for the test to skip with that reason.
void limit_or_leave(int fd, int resource, rlim_t bytes);

/// Sets only the soft limit of `resource` to `bytes`, as limit_or_leave does.
void soft_limit_or_leave(int fd, int resource, rlim_t bytes);

/// Why the system refuses a limit of `bytes` on `resource` in a child of the test, as
/// limit_or_leave sets it; nothing where it takes it.
std::optional<std::string> refused_limit(int resource, rlim_t bytes);

/// Runs the executable by fork and exec, not through a shell, so that argv[0] is exactly what
/// the test says; SIGPIPE is reset to its default in the child, so the program has to ignore
/// it by itself. Standard output and standard error are read from pipes.
Outcome run_wheelgen(const Start& start);

/// Runs the executable with these words, the start name first.
Outcome run_wheelgen(std::vector<std::string> argv);

/// Reads fd to its end or to `limit` bytes.
std::string read_all(int fd, std::size_t limit = std::string::npos);

/// Runs f in a forked child, giving it the write end of a pipe, and returns what it wrote there
/// and the child's exit status (0 when f returns, -1 when a signal ended it).
std::pair<std::string, int> in_child(const std::function<void(int fd)>& f);
