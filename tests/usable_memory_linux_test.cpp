// What only Linux tells about the room a process has left: cgroup limits and usage read from
// prepared trees of /proc and /sys files, the figures of /proc/self/status, and the resource
// limits of a child process against what the kernel lets it map, exactly.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "failure_text.hpp"
#include "generator/output_memory.hpp"
#include "run_wheelgen.hpp"
#include "sanitizer.hpp"
#include "soft_limits.hpp"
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
constexpr std::uint64_t two_to_63 = std::uint64_t{1} << 63;
const std::uint64_t page_bytes = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
// What v1 writes for no limit: 9223372036854771712 with 4 KiB pages.
const std::string v1_unlimited = std::to_string(two_to_63 - page_bytes) + "\n";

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
        {"an escaped space at the very end of the mount point",
         {{"proc/self/cgroup", "0::/a\n"},
          {"proc/self/mountinfo", "30 25 0:26 / /sys/fs/cg\\040 rw - cgroup2 cgroup2 rw\n"},
          {"sys/fs/cg /a/memory.max", "23456789\n"}},
         23456789},
        // A bind mount repeats a device and root; one device mounted with another root is
        // another view, read in its turn.
        {"one cgroup2 device mounted twice, only the second root leading to the cgroup",
         {{"proc/self/cgroup", "0::/a/b\n"},
          {"proc/self/mountinfo", "30 25 0:26 /other /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
                                  "31 25 0:26 /a /mnt/a rw - cgroup2 cgroup2 rw\n"},
          {"sys/fs/cgroup/b/memory.max", "1000\n"},
          {"mnt/a/memory.max", "50000000\n"},
          {"mnt/a/b/memory.max", "max\n"}},
         50000000},
        {"passed: a mount whose root does not lead to the cgroup, a hierarchy without memory",
         {{"proc/self/cgroup", "5:memory:/ab\n4:cpu:/ab\n"},
          {"proc/self/mountinfo", "36 32 0:33 /a /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n"
                                  "33 32 0:30 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", "1000\n"},
          {"sys/fs/cgroup/memory/b/memory.limit_in_bytes", "1000\n"},
          {"sys/fs/cgroup/cpu/ab/memory.limit_in_bytes", "1000\n"}},
         std::nullopt},
        {"nothing to read", {}, std::nullopt},
        // What the group uses, its file cache (active or inactive) not counted, is taken
        // from its limit.
        {"v2, the group's use less its file cache",
         {{"proc/self/cgroup", "0::/a\n"},
          {"proc/self/mountinfo", v2_mount},
          {"sys/fs/cgroup/a/memory.max", "100000000\n"},
          {"sys/fs/cgroup/a/memory.current", "70000000\n"},
          {"sys/fs/cgroup/a/memory.stat", "anon 50000000\nfile 20000000\nactive_file 5000000\n"
                                          "inactive_file 15000000\nfile_mapped 1000\n"}},
         100000000 - (70000000 - 5000000 - 15000000)},
        // Which file pages are reclaimable, v2 and v1 by one rule: those on the file lists
        // (active_file and inactive_file, in v1 the hierarchy's total_ figures), dirty ones and
        // those under writeback among them; tmpfs and shared memory (shmem), on the anon lists,
        // stay used.
        {"v2, 80 MB of files just written: dirty and writeback pages are reclaimable",
         {{"proc/self/cgroup", "0::/a\n"},
          {"proc/self/mountinfo", v2_mount},
          {"sys/fs/cgroup/a/memory.max", "100000000\n"},
          {"sys/fs/cgroup/a/memory.current", "99000000\n"},
          {"sys/fs/cgroup/a/memory.stat", "anon 14000000\nfile 85000000\nshmem 5000000\nfile_dirty 70000000\n"
                                          "file_writeback 8000000\ninactive_anon 19000000\nactive_file 60000000\n"
                                          "inactive_file 20000000\n"}},
         100000000 - (99000000 - (60000000 + 20000000))},
        {"v2, tmpfs pages count in file but sit on the anon lists: nothing to drop",
         {{"proc/self/cgroup", "0::/a\n"},
          {"proc/self/mountinfo", v2_mount},
          {"sys/fs/cgroup/a/memory.max", "100000000\n"},
          {"sys/fs/cgroup/a/memory.current", "60000000\n"},
          {"sys/fs/cgroup/a/memory.stat", "anon 20000000\nfile 40000000\nshmem 40000000\nactive_anon 60000000\n"
                                          "active_file 0\ninactive_file 0\n"}},
         40000000},
        {"v2, a file cache read above the use (figures read at different moments): the limit",
         {{"proc/self/cgroup", "0::/a\n"},
          {"proc/self/mountinfo", v2_mount},
          {"sys/fs/cgroup/a/memory.max", "100000000\n"},
          {"sys/fs/cgroup/a/memory.current", "10000000\n"},
          {"sys/fs/cgroup/a/memory.stat", "active_file 25000000\ninactive_file 5000000\nfile_dirty 5000000\n"}},
         100000000},
        {"v2, more dirty than listed (figures read at different moments): the lists count",
         {{"proc/self/cgroup", "0::/a\n"},
          {"proc/self/mountinfo", v2_mount},
          {"sys/fs/cgroup/a/memory.max", "100000000\n"},
          {"sys/fs/cgroup/a/memory.current", "50000000\n"},
          {"sys/fs/cgroup/a/memory.stat", "active_file 1000000\ninactive_file 1000000\nfile_dirty 5000000\n"}},
         100000000 - (50000000 - 2000000)},
        {"v1, usage less the hierarchy's inactive file cache, not the group's own",
         {{"proc/self/cgroup", "5:memory:/job\n"},
          {"proc/self/mountinfo", v1_mount},
          {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", "104857600\n"},
          {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", "44040192\n"},
          {"sys/fs/cgroup/memory/job/memory.stat", "cache 8000\ninactive_file 1000\ntotal_cache 9000000\n"
                                                   "total_inactive_file 4194304\n"}},
         104857600 - 44040192 + 4194304},
        {"v1, 80 MB just written: the hierarchy's dirty and writeback file pages are reclaimable",
         {{"proc/self/cgroup", "5:memory:/job\n"},
          {"proc/self/mountinfo", v1_mount},
          {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", "104857600\n"},
          {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", "94371840\n"},
          {"sys/fs/cgroup/memory/job/memory.stat", "cache 8000\ndirty 7000\nactive_file 2000\ninactive_file 1000\n"
                                                   "total_cache 83886080\ntotal_dirty 73400320\n"
                                                   "total_writeback 10485760\ntotal_inactive_file 20971520\n"
                                                   "total_active_file 62914560\n"}},
         104857600 - (94371840 - (62914560 + 20971520))},
        {"v1, shared memory (total_shmem, on the anon lists) stays used",
         {{"proc/self/cgroup", "5:memory:/job\n"},
          {"proc/self/mountinfo", v1_mount},
          {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", "104857600\n"},
          {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", "94371840\n"},
          {"sys/fs/cgroup/memory/job/memory.stat", "total_cache 83886080\ntotal_shmem 73400320\n"
                                                   "total_active_anon 83886080\ntotal_inactive_file 6291456\n"
                                                   "total_active_file 4194304\n"}},
         104857600 - (94371840 - (6291456 + 4194304))},
        // The kernel's "no limit" in v1 is 2^63 less one page, whatever the page size: within
        // a page of 2^63 no limit is set, and the groups on the way count as unlimited.
        {"v1, no limit anywhere: 2^63 less a page",
         {{"proc/self/cgroup", "5:memory:/job\n"},
          {"proc/self/mountinfo", v1_mount},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", v1_unlimited},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", "5000000000\n"},
          {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", v1_unlimited},
          {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", "1000000\n"}},
         std::nullopt},
        {"v1, 2^63 less two pages is a limit",
         {{"proc/self/cgroup", "5:memory:/job\n"},
          {"proc/self/mountinfo", v1_mount},
          {"sys/fs/cgroup/memory/job/memory.limit_in_bytes", std::to_string(two_to_63 - 2 * page_bytes) + "\n"},
          {"sys/fs/cgroup/memory/job/memory.usage_in_bytes", "1000000\n"}},
         two_to_63 - 2 * page_bytes - 1000000},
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

// Lines that no kernel writes are passed over, alone or before the cgroup's own mount line, and
// none of them hides that line or ends the reading with an exception.
TEST(CgroupMemoryRoom, MalformedMountLinesArePassedOver)
{
    const char* const lines[] = {
        "30 25 0:26 /  rw - cgroup2 cgroup2 rw",                // an empty mount point
        "30 25 0:26  /sys/fs/cgroup rw - cgroup2 cgroup2 rw",   // an empty root
        "30 25 0:26 / sys/fs/cgroup rw - cgroup2 cgroup2 rw",   // a mount point not absolute
        "30 25 0:26 \\ /sys/fs/cgroup rw - cgroup2 cgroup2 rw", // a root not absolute
        "30 25 0:26 / /sys/fs/cgroup - cgroup2 cgroup2 rw",     // no options before the separator
        "30 25 0:26 / /sys/fs/cgroup rw -  cgroup2 rw",         // an empty type
        "30 25 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2",     // no super options
        "30 25 0:26 / /sys/fs/cgroup rw -",                     // nothing after the separator
        "- cgroup2 cgroup2 rw",                                 // the separator first
        " ",
        "",
    };
    for (const char* line : lines) {
        for (const bool then_the_mount : {false, true}) {
            const Tree tree({{"proc/self/cgroup", "0::/a\n"},
                             {"proc/self/mountinfo", std::string(line) + "\n" + (then_the_mount ? v2_mount : "")},
                             {"sys/fs/cgroup/a/memory.max", "123456789\n"},
                             {"ys/fs/cgroup/a/memory.max", "1000\n"}});
            std::optional<std::uint64_t> room;
            EXPECT_NO_THROW(room = wheel::detail::cgroup_memory_room(tree.root())) << line;
            EXPECT_EQ(room, then_the_mount ? std::optional<std::uint64_t>(123456789) : std::nullopt)
                << "\"" << line << "\"" << (then_the_mount ? " before the mount" : " alone");
        }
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
    if (under_emulator()) {
        GTEST_SKIP() << limits_ignored_by_emulator;
    }
    const auto [text, status] = with_soft_limit(RLIMIT_AS, 3 * gib / 2, [&tree] {
        const wheel::MemoryRoom room = wheel::detail::memory_room(tree.root());
        return std::to_string(room.bytes) + " bound by " + std::to_string(static_cast<int>(room.binding));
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

// The pages of a file on tmpfs or ramfs are charged to its writer's control group and stay in
// memory: they count against the group's limit and the machine's memory, as resident pages do,
// and not against RLIMIT_AS, which counts the address space alone.
TEST(MemoryRoom, AFileInMemoryCountsWhereResidentPagesDo)
{
    using Limit = wheel::MemoryRoom::Limit;
    constexpr std::uint64_t gib = std::uint64_t{1} << 30;
    const std::string status = "VmSize:\t 1048576 kB\nVmRSS:\t 1048576 kB\nVmData:\t 1024 kB\n";
    const Tree group({{"proc/self/cgroup", "0::/job\n"},
                      {"proc/self/mountinfo", v2_mount},
                      {"proc/self/status", status},
                      {"sys/fs/cgroup/job/memory.max", "300000000\n"},
                      {"sys/fs/cgroup/job/memory.current", "100000000\n"}});
    const std::uint64_t machine = wheel::detail::posix_limits().machine;
    if (machine < 4 * gib || wheel::memory_room().bytes <= 200000000) {
        GTEST_SKIP() << "this machine bounds memory below the limits tried";
    }
    const struct {
        std::uint64_t file_bytes;
        std::uint64_t room;
        Limit binding;
    } in_group[] = {{0, 200000000, Limit::control_group},
                    {50000000, 150000000, Limit::control_group},
                    {200000000, 0, Limit::control_group},
                    {UINT64_MAX, 0, Limit::machine}}; // no room anywhere: the first limit binds
    for (const auto& c : in_group) {
        const wheel::MemoryRoom room = wheel::detail::memory_room(group.root(), c.file_bytes);
        EXPECT_EQ(room.bytes, c.room) << c.file_bytes << " bytes in memory";
        EXPECT_EQ(room.binding, c.binding) << c.file_bytes << " bytes in memory";
    }
    const Tree alone({{"proc/self/status", status}});
    if (wheel::detail::posix_limits().address_space == UINT64_MAX && wheel::detail::posix_limits().data == UINT64_MAX) {
        const wheel::MemoryRoom room = wheel::detail::memory_room(alone.root(), gib);
        EXPECT_EQ(room.bytes, machine - 2 * gib) << "the machine's memory less 1 GiB resident and 1 GiB of file";
        EXPECT_EQ(room.binding, Limit::machine);
    }
    if (under_emulator()) {
        GTEST_SKIP() << limits_ignored_by_emulator;
    }
    // RLIMIT_AS of 1.5 GiB with 1 GiB mapped leaves 512 MiB, 1 GiB of file or not.
    const auto [text, status_code] = with_soft_limit(RLIMIT_AS, 3 * gib / 2, [&alone] {
        const wheel::MemoryRoom room = wheel::detail::memory_room(alone.root(), gib);
        return std::to_string(room.bytes) + " bound by " + std::to_string(static_cast<int>(room.binding));
    });
    EXPECT_EQ(text, std::to_string(gib / 2) + " bound by " + std::to_string(static_cast<int>(Limit::address_space)));
    EXPECT_EQ(status_code, 0);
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
    for (const auto& c : soft_limits) {
        const auto [text, status] = with_soft_limit(c.resource, 1536 * mib, [] {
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
            return report + "; " + refusal.substr(0, refusal.find(','));
        });
        EXPECT_EQ(text, std::to_string(static_cast<int>(c.limit)) +
                            " maps fails below; a precomputed wheel of period sum 2147483648 needs 2147483656 bytes")
            << c.resource;
        EXPECT_EQ(status, 0);
    }
}

namespace {

// A memory control group of its own below this process's, with a limit, removed when the object
// goes away; `why_not` says why none could be made (not root, no memory controller here).
class ChildGroup {
  public:
    explicit ChildGroup(std::uint64_t limit)
    {
        std::string v1_path;
        std::string v2_path;
        std::ifstream cgroups("/proc/self/cgroup");
        for (std::string line; std::getline(cgroups, line);) {
            const std::size_t first = line.find(':');
            const std::size_t second = line.find(':', first + 1);
            if (second == std::string::npos) {
                continue;
            }
            const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
            (line.starts_with("0::")                             ? v2_path
             : controllers.find(",memory,") != std::string::npos ? v1_path
                                                                 : line) = line.substr(second + 1);
        }
        std::ifstream mounts("/proc/self/mountinfo");
        for (std::string line; std::getline(mounts, line) && dir_.empty();) {
            std::istringstream words(line);
            std::vector<std::string> fields;
            for (std::string word; words >> word;) {
                fields.push_back(word);
            }
            const auto dash = std::find(fields.begin(), fields.end(), "-");
            if (fields.size() < 5 || fields[3] != "/" || dash == fields.end() || fields.end() - dash < 4) {
                continue;
            }
            const bool v1 =
                dash[1] == "cgroup" && !v1_path.empty() && ("," + dash[3] + ",").find(",memory,") != std::string::npos;
            const bool v2 = dash[1] == "cgroup2" && !v2_path.empty() && v1_path.empty();
            if (v1 || v2) {
                try_make(std::filesystem::path(fields[4] + (v1 ? v1_path : v2_path)), v1, limit);
            }
        }
        if (dir_.empty() && why_not_.empty()) {
            why_not_ = "this process has no memory control group to make one below";
        }
    }
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;
    ~ChildGroup()
    {
        if (!dir_.empty()) {
            ::rmdir(dir_.c_str());
        }
    }

    [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }
    [[nodiscard]] const std::string& why_not() const { return why_not_; }

  private:
    void try_make(const std::filesystem::path& parent, bool v1, std::uint64_t limit)
    {
        const std::filesystem::path dir = parent / ("wheelgen-test-" + std::to_string(::getpid()));
        if (::mkdir(dir.c_str(), 0755) != 0) {
            why_not_ = "cannot make a control group in " + parent.string() + ": " + std::strerror(errno);
            return;
        }
        const char* const limit_file = v1 ? "memory.limit_in_bytes" : "memory.max";
        std::ofstream(dir / limit_file) << limit << "\n";
        // The kernel rounds the limit down to whole pages.
        const std::string set = text_of(dir / limit_file);
        if (set.empty() || set[0] < '0' || set[0] > '9' || std::stoull(set) > limit ||
            std::stoull(set) + 65536 < limit) {
            why_not_ = "the control group made in " + parent.string() + " takes no memory limit (no memory controller)";
            ::rmdir(dir.c_str());
            return;
        }
        dir_ = dir;
    }

    static std::string text_of(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path dir_;
    std::string why_not_;
};

} // namespace

// Eight runs of count 9 (42 MB each at their peak) started at the same moment in a group of
// 100 MB, room for two: every run either writes its table or is refused with the line, none is
// killed. Runs that each see the others' first steps may all be refused, so the room is checked
// afterwards: the refused runs gave their memory back, and a run started alone succeeds.
TEST(ControlGroupRuns, StartedTogetherAreRefusedNeverKilled)
{
    if (under_emulator()) {
        GTEST_SKIP() << "the emulator's own memory would count in the group";
    }
    if (under_sanitizer) {
        GTEST_SKIP() << "the sanitizer's runtime needs more than the group's limit";
    }
    const ChildGroup group(100'000'000);
    if (group.dir().empty()) {
        GTEST_SKIP() << group.why_not();
    }
    const std::string refusal = "wheelgen: the count of base primes 9 is too large: its gap cycle has 36495360 gaps, "
                                "which need more memory than the memory limit of its control group leaves\n";
    // Starts `runs` runs of count 9 in the group at once; returns how many wrote their table.
    const auto run_together = [&group, &refusal](int runs) {
        int barrier[2];
        EXPECT_EQ(::pipe(barrier), 0);
        std::vector<std::pair<pid_t, int>> children; // (pid, read end of its standard error)
        for (int i = 0; i < runs; ++i) {
            int err[2];
            EXPECT_EQ(::pipe(err), 0);
            const pid_t pid = ::fork();
            if (pid == 0) {
                // Into the group, then wait until every run is there, then start.
                const std::string self = std::to_string(::getpid());
                const int procs = ::open((group.dir() / "cgroup.procs").c_str(), O_WRONLY);
                if (procs < 0 || ::write(procs, self.data(), self.size()) != static_cast<ssize_t>(self.size())) {
                    ::_exit(99);
                }
                ::close(barrier[1]);
                char byte = 0;
                (void)::read(barrier[0], &byte, 1);
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, STDOUT_FILENO);
                ::dup2(err[1], STDERR_FILENO);
                const std::string path = Start::wheelgen_path();
                char name[] = "wheelgen";
                char count[] = "9";
                char* const argv[] = {name, count, nullptr};
                ::execv(path.c_str(), argv);
                ::_exit(98);
            }
            ::close(err[1]);
            children.emplace_back(pid, err[0]);
        }
        ::close(barrier[0]);
        ::close(barrier[1]); // all start
        int succeeded = 0;
        for (const auto& [pid, err] : children) {
            const std::string text = read_all(err);
            ::close(err);
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (WIFSIGNALED(status)) {
                ADD_FAILURE() << "a run was killed by signal " << WTERMSIG(status);
            } else if (WEXITSTATUS(status) == 0) {
                EXPECT_EQ(text, "");
                ++succeeded;
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 1);
                EXPECT_EQ(text, refusal);
            }
        }
        return succeeded;
    };
    run_together(8);
    EXPECT_EQ(run_together(1), 1);
}

// The generator tells by Linux's fstatfs a file held in memory: a regular file on tmpfs
// (/dev/shm, where mountinfo says it is one) is held in memory; a pipe, a character device and
// a file in the build folder on a disk are not.
TEST(OutputMemory, AFileOnTmpfsIsHeldInMemory)
{
    std::ifstream mountinfo("/proc/self/mountinfo");
    bool shm_is_tmpfs = false;
    for (std::string line; std::getline(mountinfo, line);) {
        shm_is_tmpfs |= line.find(" /dev/shm ") != std::string::npos && line.find(" - tmpfs ") != std::string::npos;
    }
    if (!shm_is_tmpfs) {
        GTEST_SKIP() << "no tmpfs on /dev/shm here";
    }
    const std::string held = "/dev/shm/wheel-held-" + std::to_string(::getpid());
    const std::string on_disk = "wheel-not-held-" + std::to_string(::getpid());
    const int in_memory = ::open(held.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    const int plain = ::open(on_disk.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    const int null = ::open("/dev/null", O_WRONLY);
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(::pipe(pipe_ends.data()), 0);
    EXPECT_TRUE(wheelgen::output_held_in_memory(in_memory));
    EXPECT_FALSE(wheelgen::output_held_in_memory(null)) << "a character device";
    EXPECT_FALSE(wheelgen::output_held_in_memory(pipe_ends[1])) << "a pipe";
    if (struct statfs disk{}; ::fstatfs(plain, &disk) == 0 && disk.f_type != TMPFS_MAGIC) {
        EXPECT_FALSE(wheelgen::output_held_in_memory(plain)) << "a file in the build folder";
    }
    for (const int fd : {in_memory, plain, null, pipe_ends[0], pipe_ends[1]}) {
        ::close(fd);
    }
    ::unlink(held.c_str());
    ::unlink(on_disk.c_str());
}
