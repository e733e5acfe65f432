// What only Linux tells about the room a process has left: cgroup limits and usage read from
// prepared trees of /proc and /sys files, the figures of /proc/self/status, and the resource
// limits of a child process against what the kernel lets it map, exactly.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "failure_text.hpp"
#include "run_wheelgen.hpp"
#include "sanitizer.hpp"
#include "wheel/detail/usable_memory.hpp"
#include "wheel/wheel.hpp"

namespace {

struct File {
    std::string path; // below the tree's root
    std::string text;
};

// A fresh directory tree holding the files, removed when the object goes away.
class Tree {
  public:
    explicit Tree(const std::vector<File>& files)
        : root_(std::filesystem::temp_directory_path() / ("wheel-cgroup-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(root_);
        for (const File& f : files) {
            const std::filesystem::path path = root_ / f.path;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << f.text;
        }
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    ~Tree() { std::filesystem::remove_all(root_); }

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

constexpr std::uint64_t mib = std::uint64_t{1} << 20;
const std::string v2_mount = "30 25 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
const std::string v1_mount = "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime shared:17 - cgroup cgroup rw,memory\n";
const std::string v1_unlimited = "9223372036854771712\n"; // what v1 writes for no limit

// Mount lines of 100 to 1100 bytes, over 13 KB in all, as an overlay of many layers writes them.
std::string long_mounts()
{
    std::string lines;
    for (int i = 0; i < 24; ++i) {
        lines +=
            std::to_string(100 + i) + " 25 0:" + std::to_string(50 + i) + " / /layer" + std::to_string(i) +
            " rw - overlay overlay rw,lowerdir=" + std::string(static_cast<std::size_t>(100 + 1000 * (i % 2)), 'l') +
            "\n";
    }
    return lines;
}

} // namespace

TEST(CgroupMemoryRoom, TheLeastRoomOnTheWayUpToTheRoot)
{
    const struct {
        const char* what;
        std::vector<File> files;
        std::optional<std::uint64_t> room;
    } cases[] = {
        {"v2, the parent binds its child",
         {{"proc/self/cgroup", "0::/a/b\n"},
          {"proc/self/mountinfo", v2_mount},
          {"sys/fs/cgroup/a/memory.max", "1073741824\n"},
          {"sys/fs/cgroup/a/b/memory.max", "max\n"}},
         1024 * mib},
        {"v2, the child is tighter",
         {{"proc/self/cgroup", "0::/a/b\n"},
          {"proc/self/mountinfo", v2_mount},
          {"sys/fs/cgroup/a/memory.max", "max\n"},
          {"sys/fs/cgroup/a/b/memory.max", "536870912\n"}},
         512 * mib},
        {"v2, no limit anywhere",
         {{"proc/self/cgroup", "0::/a\n"}, {"proc/self/mountinfo", v2_mount}, {"sys/fs/cgroup/a/memory.max", "max\n"}},
         std::nullopt},
        {"v2 in its own namespace: the mount point is the cgroup",
         {{"proc/self/cgroup", "0::/\n"}, {"proc/self/mountinfo", v2_mount}, {"sys/fs/cgroup/memory.max", "3000000\n"}},
         3000000},
        {"v1 beside an empty v2 hierarchy",
         {{"proc/self/cgroup", "5:memory:/job/7\n4:cpu,cpuacct:/\n0::/\n"},
          {"proc/self/mountinfo", v1_mount},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", v1_unlimited},
          {"sys/fs/cgroup/memory/job/7/memory.limit_in_bytes", "268435456\n"}},
         256 * mib},
        {"v1 mounted from the cgroup itself (a container without its own namespace)",
         {{"proc/self/cgroup", "5:memory:/docker/abc\n"},
          {"proc/self/mountinfo", "40 32 0:33 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", "300000000\n"},
          {"sys/fs/cgroup/memory/docker/abc/memory.limit_in_bytes", "1000\n"}},
         300000000},
        {"v1 and v2 both limit: the tighter counts",
         {{"proc/self/cgroup", "5:memory:/m\n0::/u\n"},
          {"proc/self/mountinfo", v1_mount + "42 32 0:39 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n"},
          {"sys/fs/cgroup/memory/m/memory.limit_in_bytes", "400000000\n"},
          {"sys/fs/cgroup/unified/u/memory.max", "200000000\n"}},
         200000000},
        {"an escaped space in the mount point",
         {{"proc/self/cgroup", "0::/a\n"},
          {"proc/self/mountinfo", "30 25 0:26 / /sys/fs/cg\\040two rw - cgroup2 cgroup2 rw\n"},
          {"sys/fs/cg two/a/memory.max", "123456789\n"}},
         123456789},
        {"passed: a mount whose root does not lead to the cgroup, a hierarchy without memory",
         {{"proc/self/cgroup", "5:memory:/ab\n4:cpu:/ab\n"},
          {"proc/self/mountinfo", "36 32 0:33 /a /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"
                                  "33 32 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", "1000\n"},
          {"sys/fs/cgroup/memory/b/memory.limit_in_bytes", "1000\n"},
          {"sys/fs/cgroup/cpu/ab/memory.limit_in_bytes", "1000\n"}},
         std::nullopt},
        {"nothing to read", {}, std::nullopt},
        // What the group uses, its inactive file cache not counted, is taken from its limit.
        {"v2, the group's use less its inactive file cache",
         {{"proc/self/cgroup", "0::/a\n"},
          {"proc/self/mountinfo", v2_mount},
          {"sys/fs/cgroup/a/memory.max", "100000000\n"},
          {"sys/fs/cgroup/a/memory.current", "70000000\n"},
          {"sys/fs/cgroup/a/memory.stat", "anon 50000000\nfile 20000000\nactive_file 5000000\n"
                                          "inactive_file 15000000\nfile_mapped 1000\n"}},
         45000000},
        {"v2, a parent whose children use most of it",
         {{"proc/self/cgroup", "0::/a/b\n"},
          {"proc/self/mountinfo", v2_mount},
          {"sys/fs/cgroup/a/memory.max", "100000000\n"},
          {"sys/fs/cgroup/a/memory.current", "90000000\n"},
          {"sys/fs/cgroup/a/b/memory.max", "50000000\n"},
          {"sys/fs/cgroup/a/b/memory.current", "10000000\n"}},
         10000000},
        {"v2, a group already past its limit",
         {{"proc/self/cgroup", "0::/a\n"},
          {"proc/self/mountinfo", v2_mount},
          {"sys/fs/cgroup/a/memory.max", "100000000\n"},
          {"sys/fs/cgroup/a/memory.current", "100004096\n"}},
         0},
        {"v1, usage less the hierarchy's inactive file cache, not the group's own",
         {{"proc/self/cgroup", "5:memory:/job\n"},
          {"proc/self/mountinfo", v1_mount},
          {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", "104857600\n"},
          {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", "44040192\n"},
          {"sys/fs/cgroup/memory/job/memory.stat", "cache 8000\ninactive_file 1000\ntotal_cache 9000000\n"
                                                   "total_inactive_file 4194304\n"}},
         104857600 - 44040192 + 4194304},
        // Mountinfo of a container is long (overlay lines of a kilobyte and more).
        {"the cgroup mount after 5000 bytes of other mounts",
         {{"proc/self/cgroup", "0::/a\n"},
          {"proc/self/mountinfo", long_mounts() + v2_mount},
          {"sys/fs/cgroup/a/memory.max", "77777216\n"}},
         77777216},
    };
    for (const auto& c : cases) {
        const Tree tree(c.files);
        EXPECT_EQ(wheel::detail::cgroup_memory_room(tree.root()), c.room) << c.what;
    }
}

// The figures of /proc/self/status are in units of 1024 bytes ("kB"); the machine's memory is
// less the resident size, RLIMIT_AS less VmSize, RLIMIT_DATA less VmData.
TEST(MemoryRoom, FromKnownStatusFigures)
{
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();
    const std::string status = "Name:\twheelgen\nVmPeak:\t 2097152 kB\nVmSize:\t 1048576 kB\nVmLck:\t       0 kB\n"
                               "VmHWM:\t 1048576 kB\nVmRSS:\t 1048576 kB\nVmData:\t  524288 kB\nVmStk:\t     132 kB\n";
    using Limit = wheel::MemoryRoom::Limit;
    const struct {
        const char* what;
        wheel::detail::MemoryLimits limits;
        std::uint64_t bytes;
        Limit binding;
    } cases[] = {
        {"4 GiB of machine, no rlimit", {4 * gib, none, none, none}, 3 * gib, Limit::machine},
        {"RLIMIT_AS of 1.5 GiB", {4 * gib, 3 * gib / 2, none, none}, gib / 2, Limit::address_space},
        {"RLIMIT_DATA of 1 GiB", {4 * gib, none, gib, none}, gib / 2, Limit::data},
        {"RLIMIT_AS of exactly the address space", {4 * gib, gib, none, none}, 0, Limit::address_space},
    };
    const wheel::detail::ProcessMemory taken = wheel::detail::process_memory_in_status(status);
    EXPECT_EQ(taken.resident, gib);
    EXPECT_EQ(taken.mapped, gib);
    EXPECT_EQ(taken.data, gib / 2);
    for (const auto& c : cases) {
        const wheel::MemoryRoom room = wheel::detail::room_within(c.limits, taken);
        EXPECT_EQ(room.bytes, c.bytes) << c.what;
        EXPECT_EQ(room.binding, c.binding) << c.what;
    }
    // Lines it cannot read count nothing.
    const wheel::detail::ProcessMemory unread = wheel::detail::process_memory_in_status(
        "VmRSS:\t\nVmSize: lots kB\nVmDataX:\t 5 kB\nVmData:\t 99999999999999999999 kB\n");
    EXPECT_EQ(unread.resident + unread.mapped + unread.data, 0U);
}

// memory_room(root) reads the status below the root it is given: in a child whose RLIMIT_AS is
// 1.5 GiB, a status of 1 GiB mapped leaves 512 MiB, and without the limit the machine binds
// (less 1 GiB resident).
TEST(MemoryRoom, ReadsTheStatusBelowItsRoot)
{
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    const Tree tree(
        std::vector<File>{{"proc/self/status", "VmSize:\t 1048576 kB\nVmRSS:\t 1048576 kB\nVmData:\t 1024 kB\n"}});
    const std::uint64_t machine = wheel::detail::posix_limits().machine;
    const wheel::MemoryRoom unlimited = wheel::detail::memory_room(tree.root());
    if (wheel::detail::posix_limits().address_space == std::numeric_limits<std::uint64_t>::max() &&
        wheel::detail::posix_limits().data == std::numeric_limits<std::uint64_t>::max()) {
        EXPECT_EQ(unlimited.bytes, machine - gib);
        EXPECT_EQ(unlimited.binding, wheel::MemoryRoom::Limit::machine);
    }
    if (machine < 4 * gib) {
        GTEST_SKIP() << "this machine has less memory than the limit tried";
    }
    const auto [text, status] = in_child([&tree](int fd) {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = 3 * gib / 2;
        ::setrlimit(RLIMIT_AS, &limit);
        const wheel::MemoryRoom room = wheel::detail::memory_room(tree.root());
        const std::string report =
            std::to_string(room.bytes) + " bound by " + std::to_string(static_cast<int>(room.binding));
        (void)::write(fd, report.data(), report.size());
    });
    EXPECT_EQ(text, std::to_string(gib / 2) + " bound by " +
                        std::to_string(static_cast<int>(wheel::MemoryRoom::Limit::address_space)));
    EXPECT_EQ(status, 0);
}

TEST(MemoryRoom, ACgroupLimitBindsIt)
{
    const Tree tree({{"proc/self/cgroup", "0::/job\n"},
                     {"proc/self/mountinfo", v2_mount},
                     {"sys/fs/cgroup/job/memory.max", "300000000\n"},
                     {"sys/fs/cgroup/job/memory.current", "100000000\n"}});
    if (wheel::memory_room().bytes <= 200000000) {
        GTEST_SKIP() << "this machine bounds memory below the limit tried";
    }
    const wheel::MemoryRoom room = wheel::detail::memory_room(tree.root());
    EXPECT_EQ(room.bytes, 200000000U);
    EXPECT_EQ(room.binding, wheel::MemoryRoom::Limit::control_group);
}

// In a child whose soft limit is set below everything else, the room is what the kernel lets
// it map: a mapping 256 KiB smaller succeeds, one 256 KiB larger fails. It is the precomputed
// wheel's default limit too.
TEST(MemoryRoom, IsWhatTheKernelLetsTheProcessMap)
{
    if (under_emulator()) {
        GTEST_SKIP() << limits_ignored_by_emulator;
    }
    if (under_sanitizer) {
        GTEST_SKIP() << "the sanitizer's allocator needs more room than the limits leave";
    }
    const wheel::MemoryRoom unlimited = wheel::memory_room();
    EXPECT_LE(unlimited.bytes, static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                                   static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
    if (unlimited.bytes < 2048 * mib) {
        GTEST_SKIP() << "this machine bounds memory below the limits tried";
    }
    const struct {
        int resource;
        wheel::MemoryRoom::Limit limit;
    } cases[] = {{RLIMIT_AS, wheel::MemoryRoom::Limit::address_space}, {RLIMIT_DATA, wheel::MemoryRoom::Limit::data}};
    for (const auto& c : cases) {
        const auto [text, status] = in_child([resource = c.resource](int fd) {
            rlimit limit{};
            ::getrlimit(resource, &limit);
            limit.rlim_cur = 1536 * mib;
            ::setrlimit(resource, &limit);
            const wheel::MemoryRoom room = wheel::memory_room();
            const std::size_t slack = 256 << 10;
            const auto maps = [](std::size_t bytes) {
                void* const p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                return p != MAP_FAILED && ::munmap(p, bytes) == 0;
            };
            const bool smaller = maps(room.bytes - slack);
            const bool larger = maps(room.bytes + slack);
            std::string report = std::to_string(static_cast<int>(room.binding)) + (smaller ? " maps" : " fails") +
                                 (larger ? " maps" : " fails") + (room.bytes < 1536 * mib ? " below" : " not below");
            // The precomputed wheel takes the room as its limit: one gap of 2^31 needs a table of
            // 2^31 one-byte entries, more than the room.
            const std::string refusal = failure_text<wheel::Error>(
                [] { wheel::PrecomputedWheel(std::vector<wheel::Int>{wheel::Int(1UL << 31)}, wheel::Int(1)); });
            report += "; " + refusal.substr(0, refusal.find(','));
            (void)::write(fd, report.data(), report.size());
        });
        EXPECT_EQ(text, std::to_string(static_cast<int>(c.limit)) +
                            " maps fails below; a precomputed wheel of period sum 2147483648 needs 2147483656 bytes")
            << c.resource;
        EXPECT_EQ(status, 0);
    }
}
