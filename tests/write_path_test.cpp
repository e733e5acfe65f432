// The write path through fake system calls: what the machine rarely does on demand (interrupted
// and short writes, a full non-blocking pipe, a close that reports a lost write), the one-write
// failure line and the whole run.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "count_three.hpp"
#include "failure_text.hpp"
#include "generator/code_gen.hpp"
#include "generator/failure.hpp"
#include "generator/failure_report.hpp"
#include "generator/output.hpp"
#include "generator/run.hpp"
#include "generator/system.hpp"
#include "run_wheelgen.hpp"

namespace {

constexpr int fake_fd = 42;

// Each write call takes the next step: fail with an errno, or take at most some bytes. When
// the steps run out, every write takes all it is given.
struct Step {
    int error = 0;
    std::size_t at_most = std::string::npos;
};

struct FakeSystem {
    std::deque<Step> writes;
    std::deque<int> polls; // errno of each wait for a full descriptor, 0 for ready
    int close_result_errno = 0;
    std::vector<std::string> calls;  // the bytes each successful write took
    std::vector<std::string> events; // each successful write and each close, with its descriptor
    int poll_calls = 0;

    wheelgen::SystemCalls fakes()
    {
        return {
            .write = [this](int fd, const void* data, std::size_t size) -> std::ptrdiff_t {
                Step step;
                if (!writes.empty()) {
                    step = writes.front();
                    writes.pop_front();
                }
                if (step.error != 0) {
                    errno = step.error;
                    return -1;
                }
                const std::size_t n = std::min(size, step.at_most);
                calls.emplace_back(static_cast<const char*>(data), n);
                events.push_back("write " + std::to_string(fd) + ": " + calls.back());
                return static_cast<std::ptrdiff_t>(n);
            },
            .wait_writable =
                [this](int fd) {
                    ++poll_calls;
                    EXPECT_EQ(fd, fake_fd);
                    const int error = polls.empty() ? 0 : polls.front();
                    if (!polls.empty()) {
                        polls.pop_front();
                    }
                    errno = error;
                    return error == 0 ? 0 : -1;
                },
            .close =
                [this](int fd) {
                    events.push_back("close " + std::to_string(fd));
                    errno = close_result_errno;
                    return close_result_errno == 0 ? 0 : -1;
                },
        };
    }

    [[nodiscard]] std::string written() const
    {
        std::string all;
        for (const std::string& call : calls) {
            all += call;
        }
        return all;
    }
};

// Writes text through Output::to_fd and returns the failure's text, or "no failure".
std::string write_through(FakeSystem& system, const std::string& text)
{
    const wheelgen::Output::Destination destination = wheelgen::Output::to_fd(fake_fd, system.fakes());
    return failure_text<wheelgen::Failure>([&] { destination(text); });
}

} // namespace

TEST(WritePath, GoesOnAfterInterruptedShortAndBlockedWrites)
{
    const std::string text = "namespace Velmora\n{\n\tpartial class VelmoraTable\n";
    FakeSystem system;
    system.writes = {{EINTR}, {0, 5}, {EAGAIN}, {EINTR}, {0, 1}, {EWOULDBLOCK}};
    system.polls = {EINTR, 0}; // an interrupted wait is waited again
    EXPECT_EQ(write_through(system, text), "no failure");
    EXPECT_EQ(system.written(), text);
    EXPECT_EQ(system.poll_calls, 3);
}

TEST(WritePath, AFailedWriteOrWaitEndsWithItsReason)
{
    const struct {
        std::deque<Step> writes;
        std::deque<int> polls;
        std::string text;
    } cases[] = {
        {{{EPIPE}}, {}, "cannot write the output: Broken pipe"},
        {{{ENOSPC}}, {}, "cannot write the output: No space left on device"},
        {{{0, 3}, {EFBIG}}, {}, "cannot write the output: File too large"},
        {{{EIO}}, {}, "cannot write the output: Input/output error"},
        {{{EAGAIN}}, {ENOMEM}, "cannot write the output: Cannot allocate memory"},
        // A write that takes nothing and names no error is asked no more: again would spin.
        {{{0, 0}}, {}, "cannot write the output: the system took no bytes"},
        {{{0, 3}, {EINTR}, {0, 0}}, {}, "cannot write the output: the system took no bytes"},
    };
    for (const auto& c : cases) {
        FakeSystem system;
        system.writes = c.writes;
        system.polls = c.polls;
        EXPECT_EQ(write_through(system, "0123456789"), c.text);
    }
}

TEST(WritePath, TheEndHandsOverTheBufferThenClosesAndReportsALostWrite)
{
    const struct {
        int error;
        std::string text;
    } cases[] = {
        {0, "no failure"},
        {EIO, "cannot write the output: Input/output error"},
        {EDQUOT, "cannot write the output: Disk quota exceeded"},
        {EINTR, "no failure"}, // the descriptor is gone and no lost write was reported
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("close fails with errno " + std::to_string(c.error));
        FakeSystem system;
        system.close_result_errno = c.error;
        wheelgen::Output out(wheelgen::Output::to_fd(fake_fd, system.fakes()));
        out.write("the table\n");
        EXPECT_EQ(failure_text<wheelgen::Failure>([&] { wheelgen::finish_output(out, fake_fd, system.fakes()); }),
                  c.text);
        EXPECT_EQ(system.events, (std::vector<std::string>{"write 42: the table\n", "close 42"}));
    }
}

TEST(FailureReport, TheLineGoesOutInOneWrite)
{
    const struct {
        std::string start_name;
        std::string line;
    } cases[] = {
        {"/usr/bin/wheelgen", "wheelgen: the text\n"},
        {"/usr/bin/wheel\ngen", "wheel\\x0agen: the text\n"},
        {"\r\x1b[2J\x7f", "\\x0d\\x1b[2J\\x7f: the text\n"},
        {"\\\x01\x1f \x7e\x80\xff", "\\\\x01\\x1f \x7e\x80\xff: the text\n"}, // a backslash in front is no separator
        {"\x1b]0;title\x07gen\r", "\\x1b]0;title\\x07gen\\x0d: the text\n"},
        {"gen\x7f\t\x01\x1f", "gen\\x7f\\x09\\x01\\x1f: the text\n"},
        // Everything else stays: printable ASCII, the backslash, non-ASCII bytes.
        {"bin/g\xc3\xa9n \"~\x80\xff", "g\xc3\xa9n \"~\x80\xff: the text\n"},
        {"\\x41", "\\x41: the text\n"},
    };
    for (const auto& c : cases) {
        FakeSystem system;
        EXPECT_EQ(wheelgen::report_failure(c.start_name, "the text", fake_fd, system.fakes()), 1);
        EXPECT_EQ(system.calls, std::vector<std::string>{c.line}) << c.start_name;
    }
}

TEST(FailureReport, ALongLineGoesOutWholeInPipeSizedPieces)
{
    std::string name(10'000, 'n');
    name[4095] = '\n'; // its escape straddles the first piece's end
    const std::string line = name.substr(0, 4095) + "\\x0a" + std::string(10'000 - 4096, 'n') + ": the text\n";
    FakeSystem system;
    system.writes = {{0, 1000}, {EINTR}, {EAGAIN}};
    wheelgen::report_failure(name, "the text", fake_fd, system.fakes());
    EXPECT_EQ(system.written(), line);
    for (const std::string& call : system.calls) {
        EXPECT_LE(call.size(), 4096U);
    }
}

// A system that takes no byte of any write, standard error's included: the run ends after one
// write to each, with the one line it could not deliver and status 1.
TEST(Run, AWriteThatTakesNothingEndsTheRunAtOnce)
{
    const std::vector<std::string_view> args = {"3"};
    FakeSystem system;
    constexpr std::size_t offered = 1000;
    system.writes.assign(offered, Step{0, 0});
    EXPECT_EQ(wheelgen::run("/usr/bin/wheelgen", args, system.fakes()), 1);
    EXPECT_EQ(offered - system.writes.size(), 2U) << "the write calls made";
    EXPECT_EQ(system.events, std::vector<std::string>({"write 1: ", "write 2: "}));

    FakeSystem report_only;
    report_only.writes.assign(offered, Step{0, 0});
    EXPECT_EQ(wheelgen::report_failure("wheelgen", "the text", fake_fd, report_only.fakes()), 1);
    EXPECT_EQ(offered - report_only.writes.size(), 1U) << "the write calls made";
}

// Standard output as a file held in memory (tmpfs, ramfs): the text counts in the run's memory.
// Before the search the room must hold the search, the buffer and tables after it and a bound on
// the text; once the cycle is known, the exact text beside the buffer and tables. Either refusal
// writes nothing to standard output. The fake room is a control group's: what the file takes
// comes off it.
TEST(Run, AnOutputHeldInMemoryCountsInTheNeed)
{
    const std::vector<std::string_view> args = {"3"};
    const std::uint64_t bound = wheelgen::text_bytes_at_most(3)->bytes + 1; // the last line feed too
    const std::uint64_t exact = count_three_text.size() + 1;
    const std::uint64_t after = wheelgen::Output::default_capacity + wheelgen::rendering_tables_bytes;
    const std::uint64_t search = *wheel::to_uint64(wheel::prime_wheel_memory(wheel::Int(8)));
    const std::uint64_t fits = search + after + bound;
    const std::string table = "write 1: " + std::string(count_three_text) + "\n";
    const std::string refusal = "write 2: wheelgen: the count of base primes 3 is too large: its ";
    const std::string in_memory = " bytes, written to a file held in memory (tmpfs or ramfs), ";
    const std::string limit = " more memory than the memory limit of its control group leaves\n";
    const struct {
        const char* what;
        bool held;
        std::vector<std::uint64_t> rooms; // the group's room at each reading, before the file
        std::vector<std::uint64_t> asked; // the file's bytes each reading counted
        std::vector<std::string> events;
    } cases[] = {
        {"room for all", true, {fits, fits, fits}, {0, bound, exact}, {table, "close 1"}},
        {"one byte short before the search",
         true,
         {fits - 1, fits - 1},
         {0, bound},
         {refusal + "gap cycle has 8 gaps, which with its table of up to " + std::to_string(bound) + in_memory +
          "need" + limit}},
        {"others took the room during the search",
         true,
         {fits, fits, exact + after - 1},
         {0, bound, exact},
         {refusal + "table of " + std::to_string(exact) + in_memory + "needs" + limit}},
        {"the exact text fits where the bound did",
         true,
         {fits, fits, exact + after},
         {0, bound, exact},
         {table, "close 1"}},
        {"not held in memory: the text counts nowhere", false, {after + search}, {0}, {table, "close 1"}},
    };
    for (const auto& c : cases) {
        FakeSystem system;
        wheelgen::SystemCalls calls = system.fakes();
        std::vector<std::uint64_t> asked;
        calls.held_in_memory = [&c](int fd) { return c.held && fd == STDOUT_FILENO; };
        calls.memory_room_beside = [&](std::uint64_t bytes) {
            const std::uint64_t room = c.rooms.at(asked.size());
            asked.push_back(bytes);
            return wheel::MemoryRoom(room - std::min(room, bytes), wheel::MemoryRoom::Limit::control_group);
        };
        EXPECT_EQ(wheelgen::run("/usr/bin/wheelgen", args, calls), c.events.size() == 1 ? 1 : 0) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(system.events, c.events) << c.what;
    }
}

// The whole run through fake system calls: the table, then the close of standard output; or,
// when that close reports a lost write, the one failure line on standard error and status 1.
TEST(Run, WritesTheTableClosesStandardOutputAndReportsAFailedClose)
{
    const std::vector<std::string_view> args = {"3"};
    const std::string table = "write 1: " + std::string(count_three_text) + "\n";
    FakeSystem system;
    EXPECT_EQ(wheelgen::run("/usr/bin/wheelgen", args, system.fakes()), 0);
    EXPECT_EQ(system.events, (std::vector<std::string>{table, "close 1"}));

    FakeSystem failing;
    failing.close_result_errno = EIO;
    EXPECT_EQ(wheelgen::run("/usr/bin/wheelgen", args, failing.fakes()), 1);
    EXPECT_EQ(failing.events,
              (std::vector<std::string>{table, "close 1",
                                        "write 2: wheelgen: cannot write the output: Input/output error\n"}));
}
