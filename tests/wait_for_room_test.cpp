// The wait for room on a full non-blocking descriptor, with poll answered as Darwin answers it
// for a terminal device (POLLNVAL at once): the wait goes on by select, or by a pause, and the
// write loop never spins.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "generator/system.hpp"
#include "generator/wait_for_room.hpp"
#include "generator/write_all.hpp"
#include "run_wheelgen.hpp"

namespace {

int answer_pollnval(pollfd& entry)
{
    entry.revents = POLLNVAL;
    return 1;
}

// A pipe whose write end is non-blocking and full.
struct FullPipe {
    int read_end = -1;
    int write_end = -1;
    std::size_t held = 0; // the bytes it took before it was full

    FullPipe()
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        read_end = fds[0];
        write_end = fds[1];
        ::fcntl(write_end, F_SETFL, ::fcntl(write_end, F_GETFL) | O_NONBLOCK);
        const std::string chunk(4096, 'f');
        for (ssize_t n = 0; (n = ::write(write_end, chunk.data(), chunk.size())) > 0;) {
            held += static_cast<std::size_t>(n);
        }
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;
    ~FullPipe()
    {
        ::close(read_end);
        if (write_end >= 0) {
            ::close(write_end);
        }
    }
};

} // namespace

// The reader waits 100 ms before it drains the pipe, as a slow terminal does. Spinning on
// EAGAIN, poll and write, the loop makes tens of thousands of write attempts in that time;
// waiting by select it makes one, by a pause of a few milliseconds a few dozen at most.
TEST(WaitForRoom, ADescriptorThatPollCannotWatchCostsNoSpinning)
{
    const struct {
        const char* how;
        wheelgen::WaitCalls calls;
        int most_attempts;
    } cases[] = {
        {"waited for by select", {.poll = answer_pollnval}, 2},
        {"paused for, where select cannot watch it either",
         {.poll = answer_pollnval,
          .select_writable =
              [](int) {
                  errno = EINVAL;
                  return -1;
              }},
         40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        FullPipe pipe;
        ASSERT_GE(pipe.write_end, 0);
        ASSERT_GT(pipe.held, 0U);
        std::atomic<bool> draining = false;
        std::string received;
        std::thread reader([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            draining = true;
            received = read_all(pipe.read_end);
        });
        int attempts = 0; // before the reader drains
        const wheelgen::SystemCalls calls{
            .write =
                [&](int fd, const void* data, std::size_t size) {
                    attempts += draining ? 0 : 1;
                    return ::write(fd, data, size);
                },
            .wait_writable = [&](int fd) { return wheelgen::wait_for_room(fd, c.calls); },
        };
        const std::string text(10'000, 't');
        EXPECT_EQ(wheelgen::write_all(pipe.write_end, text, calls), 0);
        ::close(pipe.write_end);
        pipe.write_end = -1;
        reader.join();
        EXPECT_LE(attempts, c.most_attempts);
        EXPECT_EQ(received.size(), pipe.held + text.size());
        EXPECT_TRUE(received.ends_with(text));
    }
}

// What poll and select answer decides what the wait does: ready, in error or hung up goes on to
// the write at once; an interrupted or failed poll, and an interrupted select, are the wait's
// own failure, which write_all takes up.
TEST(WaitForRoom, PollDecidesAndSelectOnlyWherePollCannot)
{
    const struct {
        short revents;
        int poll_errno; // poll fails with it, where not 0
        int select_errno;
        int result;
        int selects;
    } cases[] = {
        {POLLOUT, 0, 0, 0, 0}, {POLLERR, 0, 0, 0, 0},  {POLLHUP, 0, 0, 0, 0},       {0, EINTR, 0, -1, 0},
        {0, ENOMEM, 0, -1, 0}, {POLLNVAL, 0, 0, 0, 1}, {POLLNVAL, 0, EINTR, -1, 1}, {POLLNVAL, 0, EBADF, 0, 1},
    };
    for (const auto& c : cases) {
        int selects = 0;
        const wheelgen::WaitCalls calls{
            .poll =
                [&c](pollfd& entry) {
                    EXPECT_EQ(entry.fd, 9);
                    EXPECT_EQ(entry.events, POLLOUT);
                    entry.revents = c.revents;
                    errno = c.poll_errno;
                    return c.poll_errno == 0 ? 1 : -1;
                },
            .select_writable =
                [&](int fd) {
                    EXPECT_EQ(fd, 9);
                    ++selects;
                    errno = c.select_errno;
                    return c.select_errno == 0 ? 1 : -1;
                },
        };
        errno = 0;
        const int result = wheelgen::wait_for_room(9, calls);
        const std::string what = "revents " + std::to_string(c.revents) + ", poll errno " +
                                 std::to_string(c.poll_errno) + ", select errno " + std::to_string(c.select_errno);
        EXPECT_EQ(result, c.result) << what;
        if (result < 0) {
            EXPECT_EQ(errno, c.poll_errno != 0 ? c.poll_errno : c.select_errno) << what;
        }
        EXPECT_EQ(selects, c.selects) << what;
    }
}
