// The room a process has left: cgroup limits and usage read from prepared trees of /proc and
// /sys files, whole files read through short reads, and the resource limits of a child process
// against what the kernel lets it map.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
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

// /proc hands over whole lines: a read comes back short whenever the next line does not fit the
// buffer, long before the end of the file (5265 bytes of mountinfo come in reads of 4072 and
// 1193). Reads of every length from one line to several buffers all give the whole text.
TEST(ReadToEnd, ShortReadsOfWholeLinesGoOnToTheEnd)
{
    const std::string text = long_mounts() + v2_mount + v1_mount;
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
