// The bound on what a run may allocate: cgroup limits read from prepared trees of /proc and
// /sys files, and the resource limits of a child process.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "failure_text.hpp"
#include "sanitizer.hpp"
#include "run_wheelgen.hpp"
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

} // namespace

TEST(CgroupMemoryLimit, TheTightestLimitOnTheWayUpToTheRoot)
{
    const struct {
        const char* what;
        std::vector<File> files;
        std::optional<std::uint64_t> limit;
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
    };
    for (const auto& c : cases) {
        const Tree tree(c.files);
        EXPECT_EQ(wheel::detail::cgroup_memory_limit(tree.root()), c.limit) << c.what;
    }
}

TEST(UsableMemory, ACgroupLimitBoundsIt)
{
    const Tree tree({{"proc/self/cgroup", "0::/job\n"},
                     {"proc/self/mountinfo", v2_mount},
                     {"sys/fs/cgroup/job/memory.max", "300000000\n"}});
    if (wheel::usable_memory() <= 300000000) {
        GTEST_SKIP() << "this machine bounds memory below the limit tried";
    }
    EXPECT_EQ(wheel::detail::usable_memory(tree.root()), 300000000U);
}

// In a child whose soft limit is set below everything else, the bound is that limit, and it is
// the precomputed wheel's default limit too.
TEST(UsableMemory, ResourceLimitsBoundIt)
{
    if (under_sanitizer) {
        GTEST_SKIP() << "the sanitizer's allocator needs more room than the limits leave";
    }
    const std::uint64_t unlimited = wheel::usable_memory();
    EXPECT_LE(unlimited, static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                             static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
    if (unlimited < 2048 * mib) {
        GTEST_SKIP() << "this machine bounds memory below the limits tried";
    }
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        const auto [text, status] = in_child([resource](int fd) {
            rlimit limit{};
            ::getrlimit(resource, &limit);
            limit.rlim_cur = 1536 * mib;
            ::setrlimit(resource, &limit);
            std::string report = std::to_string(wheel::usable_memory()) + "; ";
            // One gap of 2^31: a table of 2^31 one-byte entries and one prefix word.
            report += failure_text<wheel::Error>(
                [] { wheel::PrecomputedWheel(std::vector<wheel::Int>{wheel::Int(1UL << 31)}, wheel::Int(1)); });
            (void)::write(fd, report.data(), report.size());
        });
        EXPECT_EQ(text, "1610612736; a precomputed wheel of period sum 2147483648 needs 2147483656 bytes, more than "
                        "the limit of 1610612736 bytes")
            << resource;
        EXPECT_EQ(status, 0);
    }
}
