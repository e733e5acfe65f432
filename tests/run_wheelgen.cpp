/*
 * Runs a program in a forked child and gathers its output and the way it ended. The main run sets
 * up pipes and argument words before the fork, applies the limits in the child ahead of execv,
 * then drains the pipes and reaps the child. The limit setters belong in a child: on refusal they
 * write the reason to the given descriptor and exit with limit_refused_status, which the parent
 * turns into a skip reason. A second runner calls a function instead of a program, and the limit
 * probe is built on it.
 */
#include "run_wheelgen.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

std::string Start::wheelgen_path()
{
    return WHEELGEN_PATH;
}

std::string read_all(int fd, std::size_t limit)
{
    std::string text;
    std::array<char, 65536> buffer{};
    while (text.size() < limit) {
        // Asking only for the room left keeps the text within the limit: with a limit of 70000, a
        // full first read of 65536 leaves 4464.
        const ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), limit - text.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that every write end is closed. An error ends the text too, as on Linux when
        // a pseudo-terminal's other side has closed (EIO).
        if (n <= 0) {
            break;
        }
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

namespace {

std::string resource_name(int resource)
{
    switch (resource) {
    case RLIMIT_AS:
        return "RLIMIT_AS";
    case RLIMIT_DATA:
        return "RLIMIT_DATA";
    case RLIMIT_FSIZE:
        return "RLIMIT_FSIZE";
    default:
        return "resource " + std::to_string(resource);
    }
}

void set_or_leave(int fd, int resource, const rlimit& limit)
{
    if (::setrlimit(resource, &limit) == 0) {
        return;
    }
    const std::string why = "this system refuses the limit " + resource_name(resource) + " = " +
                            std::to_string(limit.rlim_cur) + " bytes: " + std::strerror(errno);
    (void)::write(fd, why.data(), why.size());
    ::_exit(limit_refused_status);
}

// The words execv passes. Under the emulator (qemu-user) the program file comes after the
// emulator's own words, and its -0 hands the program the start name the test chose.
std::vector<std::string> exec_words(const Start& start)
{
    if (!under_emulator()) {
        return start.argv;
    }
    std::vector<std::string> words = wheelgen_emulator;
    words.insert(words.end(), {"-0", start.argv.front(), start.path});
    // The start name already went in after -0, so only the words behind it follow the program
    // file.
    words.insert(words.end(), start.argv.begin() + 1, start.argv.end());
    return words;
}

} // namespace

void limit_or_leave(int fd, int resource, rlim_t bytes)
{
    set_or_leave(fd, resource, rlimit{bytes, bytes});
}

void soft_limit_or_leave(int fd, int resource, rlim_t bytes)
{
    rlimit limit{};
    ::getrlimit(resource, &limit);
    // The hard limit read above stays, so a value beyond it is refused with EINVAL.
    limit.rlim_cur = bytes;
    set_or_leave(fd, resource, limit);
}

std::optional<std::string> refused_limit(int resource, rlim_t bytes)
{
    auto [why, status] = in_child([&](int fd) { limit_or_leave(fd, resource, bytes); });
    if (status == limit_refused_status) {
        return why;
    }
    return std::nullopt;
}

Outcome run_wheelgen(const Start& start)
{
    int out_pipe[2];
    int err_pipe[2];
    int start_pipe[2]; // the marker of main's start
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0 || ::pipe(start_pipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const std::string start_marker = "WHEELGEN_TEST_START_FD=" + std::to_string(start_pipe[1]);
    const std::vector<std::string> words = exec_words(start);
    const std::string& file = under_emulator() ? wheelgen_emulator.front() : start.path;
    // These pointers lead into words, which must stay unchanged until execv.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        // putenv keeps the pointer, not a copy, so the strings have to live until execv.
        for (const std::string& word : start.environment) {
            ::putenv(const_cast<char*>(word.c_str()));
        }
        ::putenv(const_cast<char*>(start_marker.c_str()));
        ::close(start_pipe[0]);
        // A refusal goes to the error pipe, so the parent finds its reason in result.err.
        for (const auto& [resource, value] : start.limits) {
            limit_or_leave(err_pipe[1], resource, value);
        }
        const int out = start.stdout_file ? ::open(start.stdout_file->c_str(), O_WRONLY) : out_pipe[1];
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        if (start.nonblocking_stdout) {
            ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
        }
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        ::execv(file.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    ::close(start_pipe[1]);
    if (start.read_delay.count() > 0) {
        // The wait also ends on hang-up, so a program that prints nothing does not block the test
        // here.
        pollfd first_output{out_pipe[0], POLLIN, 0};
        ::poll(&first_output, 1, -1);
        std::this_thread::sleep_for(start.read_delay);
    }
    Outcome result;
    // Closing the pipe after read_limit bytes makes a later write by the program fail with EPIPE
    // or raise SIGPIPE.
    result.out = read_all(out_pipe[0], start.read_limit);
    ::close(out_pipe[0]);
    result.err = read_all(err_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.reached_main = !read_all(start_pipe[0]).empty();
    ::close(start_pipe[0]);
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    // The program could itself exit with this status, so the missing start marker is needed to
    // tell that the child left before execv.
    if (result.status == limit_refused_status && !result.reached_main) {
        result.refused_limit = result.err;
    }
    return result;
}

Outcome run_wheelgen(std::vector<std::string> argv)
{
    return run_wheelgen(Start{std::move(argv)});
}

std::pair<std::string, int> in_child(const std::function<void(int fd)>& f)
{
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        // A test failure recorded inside f stays in the child's memory, so f has to report through
        // the pipe.
        f(pipe_fds[1]);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    // Reading before waitpid lets a child finish that writes more than the pipe holds.
    std::string text = read_all(pipe_fds[0]);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}
