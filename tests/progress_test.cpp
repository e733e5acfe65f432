// The progress line on standard error: drawn only on the terminal of the foreground process
// group, never into the table on that same terminal, and through the write path's seam. Each
// case runs in a child that starts a session of its own on a pseudo-terminal, so that the
// terminal has a foreground process group to be in or not.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "generator/progress.hpp"
#include "generator/system.hpp"
#include "run_wheelgen.hpp"

namespace {

const std::string drawn = "\rsearching the gap cycle  50.0%\x1b[K\r\x1b[K";

// The real write, interrupted once and then cut short once, as a signal and a busy terminal do.
wheelgen::SystemCalls interrupted_writes()
{
    return {.write = [calls = 0](int fd, const void* data, std::size_t size) mutable -> std::ptrdiff_t {
        ++calls;
        if (calls == 1) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, calls == 2 ? std::min<std::size_t>(size, 3) : size);
    }};
}

void draw_line(int fd, int table_fd)
{
    wheelgen::Progress progress(fd, table_fd, interrupted_writes(), std::chrono::milliseconds(0));
    progress.update("searching the gap cycle", 1, 2);
}

enum class Table { pipe, same_terminal_again, dev_tty, other_terminal };

struct Case {
    const char* what;
    bool controlling; // the child takes the terminal as its controlling terminal
    bool background;  // the line is drawn from a process group of its own
    Table table;
    std::string shown;
};

// In the child: a new session on the terminal named `side`, TOSTOP set so that a background
// write would stop the writer, then the line drawn as the case says (`other_side` names a second
// terminal for the table). Reports to `report` what went wrong, nothing when all went as planned.
void draw_in_session(const Case& c, const char* side, const char* other_side, int report)
{
    const auto say = [report](std::string_view text) { (void)::write(report, text.data(), text.size()); };
    ::setsid();
    const int terminal = ::open(side, O_RDWR | (c.controlling ? 0 : O_NOCTTY));
    if (terminal < 0 || (c.controlling && ::ioctl(terminal, TIOCSCTTY, 0) != 0)) {
        return say("the terminal cannot be opened as the controlling terminal");
    }
    termios modes{};
    ::tcgetattr(terminal, &modes);
    modes.c_lflag |= TOSTOP;
    ::tcsetattr(terminal, TCSANOW, &modes);
    int table_pipe[2];
    if (::pipe(table_pipe) != 0) {
        return say("no pipe");
    }
    const int table = c.table == Table::pipe                  ? table_pipe[1]
                      : c.table == Table::same_terminal_again ? ::open(side, O_RDWR | O_NOCTTY)
                      : c.table == Table::other_terminal      ? ::open(other_side, O_RDWR | O_NOCTTY)
                                                              : ::open("/dev/tty", O_RDWR);
    if (table < 0) {
        return say("the table's terminal cannot be opened");
    }
    if (!c.background) {
        return draw_line(terminal, table);
    }
    const pid_t job = ::fork();
    if (job == 0) {
        std::signal(SIGTTOU, SIG_DFL);
        ::setpgid(0, 0);
        draw_line(terminal, table);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        say("the background job was stopped by signal " + std::to_string(WSTOPSIG(status)));
        ::kill(job, SIGKILL);
        ::waitpid(job, &status, 0);
    }
}

} // namespace

TEST(ProgressLine, OnlyTheForegroundTerminalWithoutTheTableSeesIt)
{
    const Case cases[] = {
        {"in the foreground, the table to a pipe", true, false, Table::pipe, drawn},
        {"in the foreground, the table to the same terminal", true, false, Table::same_terminal_again, ""},
        {"in the foreground, the table to /dev/tty", true, false, Table::dev_tty, ""},
        {"in the foreground, the table to another terminal", true, false, Table::other_terminal, drawn},
        {"in the background", true, true, Table::pipe, ""},
        {"on a terminal that is not the controlling one", false, false, Table::pipe, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        const int other = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0 || other < 0 ||
            ::grantpt(other) != 0 || ::unlockpt(other) != 0) {
            GTEST_SKIP() << "no pseudo-terminal here";
        }
        const std::string side = ::ptsname(terminal);
        const std::string other_side = ::ptsname(other);
        const auto [trouble, status] =
            in_child([&](int report) { draw_in_session(c, side.c_str(), other_side.c_str(), report); });
        EXPECT_EQ(trouble, "");
        EXPECT_EQ(status, 0);
        // Every side of the terminal is closed now: the read ends after what was drawn. The
        // table's other terminal, where it was opened, got no line.
        EXPECT_EQ(read_all(terminal), c.shown);
        if (c.table == Table::other_terminal) {
            EXPECT_EQ(read_all(other), "");
        }
        ::close(terminal);
        ::close(other);
    }
}

// A pipe as the line's descriptor gets nothing even when the delay has passed.
TEST(ProgressLine, APipeSeesNothing)
{
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    draw_line(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[1]);
    EXPECT_EQ(read_all(pipe_fds[0]), "");
    ::close(pipe_fds[0]);
}
