// The room a process has left, from what any POSIX system tells: the limits combined with known
// figures of what the process takes, whole files read through short reads, and a child's
// resource limit.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "run_wheelgen.hpp"
#include "sanitizer.hpp"
#include "soft_limits.hpp"
#include "wheel/detail/usable_memory.hpp"
#include "wheel/wheel.hpp"

namespace {

constexpr std::uint64_t mib = std::uint64_t{1} << 20;
constexpr std::uint64_t gib = std::uint64_t{1} << 30;
constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();

using Limit = wheel::MemoryRoom::Limit;

// The room that limits leave a process that takes so much, and the limit that binds it.
struct RoomCase {
    const char* what;
    wheel::detail::MemoryLimits limits;
    wheel::detail::ProcessMemory taken;
    std::uint64_t bytes;
    Limit binding;
};

void expect_rooms(std::span<const RoomCase> cases)
{
    for (const RoomCase& c : cases) {
        const wheel::MemoryRoom room = wheel::detail::room_within(c.limits, c.taken);
        EXPECT_EQ(room.bytes, c.bytes) << c.what;
        EXPECT_EQ(room.binding, c.binding) << c.what;
    }
}

} // namespace

// Each limit less what it counts, the least binding; ties go to the first of machine, address
// space, data and control group.
TEST(RoomWithin, TheLeastOfTheLimitsLessWhatEachCounts)
{
    const RoomCase cases[] = {
        {"no limit at all", {none, none, none, none}, {gib, gib, gib}, none, Limit::machine},
        {"the machine less the resident size",
         {4 * gib, none, none, none},
         {gib, 3 * gib, 3 * gib},
         3 * gib,
         Limit::machine},
        {"the address space less what is mapped",
         {4 * gib, 2 * gib, none, none},
         {gib / 2, 3 * gib / 2, gib},
         gib / 2,
         Limit::address_space},
        {"the data limit less the data",
         {4 * gib, 8 * gib, 2 * gib, none},
         {gib, 2 * gib, gib + 100 * mib},
         gib - 100 * mib,
         Limit::data},
        {"a control group's room, already less its use",
         {4 * gib, none, none, 100 * mib},
         {gib, gib, gib},
         100 * mib,
         Limit::control_group},
        {"more taken than a limit allows", {4 * gib, gib, none, none}, {gib, 2 * gib, 0}, 0, Limit::address_space},
        {"a tie goes to the machine", {3 * gib, 2 * gib, none, none}, {gib, 0, 0}, 2 * gib, Limit::machine},
    };
    expect_rooms(cases);
}

// macOS counts both RLIMIT_AS and RLIMIT_DATA against the whole map, which for a small arm64
// process is hundreds of GB of reserved address space, and refuses a limit below the map's size
// now: `ulimit -v` or `ulimit -d` leaves only what lies between. The figures are those a Mac's
// task_info gives a small process (374 GiB mapped, 1.8 MiB resident, a 1.1 MiB footprint) on a
// 16 GiB machine.
TEST(TaskMemory, TheWholeMapCountsAgainstBothLimits)
{
    constexpr std::uint64_t map = 401'508'302'848;
    constexpr std::uint64_t resident = 1'933'312;
    constexpr std::uint64_t footprint = 1'163'264;
    const wheel::detail::ProcessMemory task = wheel::detail::process_memory_of_task({map, resident, footprint});
    const RoomCase cases[] = {
        {"no limit: the machine less the footprint",
         {16 * gib, none, none, none},
         task,
         16 * gib - footprint,
         Limit::machine},
        {"ulimit -v 40 MiB above the map",
         {16 * gib, map + 40 * mib, none, none},
         task,
         40 * mib,
         Limit::address_space},
        {"ulimit -d 36 MiB above the map", {16 * gib, none, map + 36 * mib, none}, task, 36 * mib, Limit::data},
        {"both, the data limit the lower", {16 * gib, map + gib, map + 2 * mib, none}, task, 2 * mib, Limit::data},
        {"the map grown past the limit since it was set",
         {16 * gib, map - mib, none, none},
         task,
         0,
         Limit::address_space},
        {"an answer without the footprint: the resident size",
         {16 * gib, none, none, none},
         wheel::detail::process_memory_of_task({map, resident, {}}),
         16 * gib - resident,
         Limit::machine},
    };
    expect_rooms(cases);
}

// /proc hands over whole lines: a read comes back short whenever the next line does not fit the
// buffer, long before the end of the file (5265 bytes of mountinfo come in reads of 4072 and
// 1193). Reads of every length from one line to several buffers all give the whole text.
TEST(ReadToEnd, ShortReadsOfWholeLinesGoOnToTheEnd)
{
    // Lines of 100 to 1100 bytes, as an overlay of many layers writes its mounts.
    std::string text;
    for (int i = 0; i < 26; ++i) {
        text += std::to_string(i) + " " + std::string(static_cast<std::size_t>(100 + 1000 * (i % 2)), 'l') + "\n";
    }
    ASSERT_GT(text.size(), 3 * 4096U);
    for (const std::size_t most : {std::size_t{1}, std::size_t{100}, std::size_t{4072}, std::size_t{4096}}) {
        std::size_t at = 0;
        std::size_t reads = 0;
        const std::string read = wheel::detail::read_to_end([&](std::span<char> buffer) -> std::ptrdiff_t {
            ++reads;
            // Whole lines that fit both the buffer and `most`, or one byte where no line does.
            std::size_t n = 0;
            for (std::size_t next = text.find('\n', at + n);
                 next != std::string::npos && next + 1 - at <= std::min(buffer.size(), most);
                 next = text.find('\n', at + n)) {
                n = next + 1 - at;
            }
            n = at == text.size() ? 0 : std::max<std::size_t>(n, 1);
            text.copy(buffer.data(), n, at);
            at += n;
            return static_cast<std::ptrdiff_t>(n);
        });
        EXPECT_EQ(read, text) << "lines of at most " << most << " bytes a read";
        EXPECT_GT(reads, text.size() / 4096) << most;
    }
    // An error ends the text where it stands.
    int calls = 0;
    EXPECT_EQ(wheel::detail::read_to_end([&calls](std::span<char> buffer) -> std::ptrdiff_t {
                  buffer[0] = 'x';
                  return ++calls == 1 ? 1 : -1;
              }),
              "x");
}

// In a child whose soft limit is set below everything else, the room is bound by that limit,
// less what the process takes: some bytes, far from all. (Where the system tells the address
// space mapped, the room is exactly what the kernel lets the process map:
// usable_memory_linux_test.cpp.)
TEST(MemoryRoom, ASoftLimitBindsIt)
{
    if (under_emulator()) {
        GTEST_SKIP() << limits_ignored_by_emulator;
    }
    if (under_sanitizer) {
        GTEST_SKIP() << "the sanitizer's allocator needs more room than the limits leave";
    }
    if (wheel::memory_room().bytes < 2048 * mib) {
        GTEST_SKIP() << "this machine bounds memory below the limits tried";
    }
    for (const auto& c : soft_limits) {
        const auto [text, status] = with_soft_limit(c.resource, 1536 * mib, [] {
            const wheel::MemoryRoom room = wheel::memory_room();
            return std::to_string(static_cast<int>(room.binding)) +
                   (room.bytes < 1536 * mib ? " below" : " not below") +
                   (room.bytes > 1024 * mib ? " the limit, far from 0" : " the limit, near 0");
        });
        if (status == limit_refused_status) {
            GTEST_SKIP() << text;
        }
        EXPECT_EQ(text, std::to_string(static_cast<int>(c.limit)) + " below the limit, far from 0") << c.resource;
        EXPECT_EQ(status, 0);
    }
}
