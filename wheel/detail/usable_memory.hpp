#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wheel/usable_memory.hpp"

// The seams of memory_room() on POSIX systems, which the tests drive with known figures, with
// prepared trees of /proc and /sys files and with fake readers. Not installed: nothing outside
// this repository calls them.
//
// Which system takes which file (wheel/CMakeLists.txt chooses; doc/development.md has the table
// of every seam):
// - usable_memory_posix.cpp, on every POSIX system: the machine's memory (sysconf), the soft
//   limits RLIMIT_AS and RLIMIT_DATA, and the combination of the limits with what the process
//   takes (room_within).
// - beside it, what the process takes and which limits it shares, one file per system:
//   usable_memory_linux.cpp on Linux (/proc/self/status and the control groups' limits from
//   /proc/self/cgroup, /proc/self/mountinfo and the cgroup files), usable_memory_macos.cpp on
//   macOS (task_info's map size and footprint, sysctl hw.memsize), usable_memory_none.cpp
//   elsewhere and in the portable file set (WHEEL_PORTABLE_POSIX): the peak resident size
//   (getrusage) for all the process takes.
// - usable_memory_windows.cpp, on Windows, in place of all of them; of this header it defines
//   only shared_memory_reader().

namespace wheel::detail {

/// The bytes that the process already takes, as each limit counts them: resident pages (the
/// machine's memory and a control group count these), the address space mapped (RLIMIT_AS) and
/// the writable private memory mapped (RLIMIT_DATA).
struct ProcessMemory {
    std::uint64_t resident = 0;
    std::uint64_t mapped = 0;
    std::uint64_t data = 0;
};

/// The limits that the room is the least of, in bytes, each the largest uint64 where it is
/// unbounded or unknown; the control group's is already less what the group uses.
struct MemoryLimits {
    std::uint64_t machine;
    std::uint64_t address_space;
    std::uint64_t data;
    std::uint64_t control_group;
};

/// Returns the room that `limits` leave a process that takes `taken`: the least of the machine
/// less the resident size, RLIMIT_AS less the address space, RLIMIT_DATA less the data and the
/// control group's room, bound by the first of these that is least.
MemoryRoom room_within(const MemoryLimits& limits, const ProcessMemory& taken);

/// Returns the limits that POSIX tells: the machine's memory and the soft RLIMIT_AS and
/// RLIMIT_DATA; no control group.
MemoryLimits posix_limits();

/// Returns the room of this process from what this system's files tell (memory_room()); defined
/// by the system's own file.
MemoryRoom system_memory_room();

/// Returns what a process takes when its peak resident size (getrusage's ru_maxrss, counted in
/// units of `max_rss_unit` bytes) must stand for all of it: that size for each figure.
ProcessMemory peak_resident_for_all(std::uint64_t max_rss_unit);

/// Returns a reader of the room that the memory limits this process shares with others leave,
/// which reads it again on each call: a control group's (Linux; the groups are found once, when
/// the reader is made); nothing where no such limit binds, and on systems without one (macOS,
/// the BSDs; Windows refuses a commit past a job's limit itself).
std::function<std::optional<std::uint64_t>()> shared_memory_reader();

/// Returns everything that `read` hands over until it returns 0 (the end) or less (an error):
/// /proc hands over whole lines, so a read comes back short whenever the next line does not
/// fit, long before the end.
std::string read_to_end(const std::function<std::ptrdiff_t(std::span<char>)>& read);

/// Returns the whole text of a file (read_to_end), empty when it cannot be read. Plain reads,
/// not a stream: in a sandbox each system call into /proc or /sys costs microseconds, and a
/// stream makes more.
std::string text_of(const std::filesystem::path& file);

// macOS's own. The arithmetic is in usable_memory_posix.cpp, so that every system's tests check
// it with the figures a Mac gives; the reading is in usable_memory_macos.cpp.

/// What task_info(TASK_VM_INFO) tells of a task: the size of its whole map, its resident size and,
/// where the kernel's answer reaches that far, its footprint.
struct TaskVmInfo {
    std::uint64_t virtual_size = 0;
    std::uint64_t resident_size = 0;
    std::optional<std::uint64_t> phys_footprint;
};

/// Returns what a task takes as macOS's limits count it: the whole map against RLIMIT_AS and
/// RLIMIT_DATA alike, and its footprint (its resident size where the answer has none) against
/// the machine's memory.
ProcessMemory process_memory_of_task(const TaskVmInfo& info);

// Linux's own, in usable_memory_linux.cpp.

/// Returns what the process takes from the text of /proc/self/status: VmRSS, VmSize and VmData,
/// which the kernel writes in units of 1024 bytes ("kB"); 0 for a figure that cannot be read.
ProcessMemory process_memory_in_status(std::string_view status);

/// Returns the least room that the memory limits of this process's control groups leave, from
/// its cgroup up to the root: each limit less what its group uses, its file cache (dirty pages
/// included) not counted, as the kernel reclaims that before it refuses memory. Nothing where no
/// limit is set or none can be read. Reads proc/self/cgroup, proc/self/mountinfo and the mounted cgroup
/// files below `root`, which is "/" on a running system.
std::optional<std::uint64_t> cgroup_memory_room(const std::filesystem::path& root);

/// Returns memory_room() with /proc/self/status and the control groups read below `root`, once
/// `file_bytes` more are written to a file whose pages stay in memory (tmpfs, ramfs): those
/// count where resident pages do, against the machine's memory and the control group's limit,
/// which charges them to the writer and cannot drop them; RLIMIT_AS and RLIMIT_DATA do not
/// count them.
MemoryRoom memory_room(const std::filesystem::path& root, std::uint64_t file_bytes = 0);

} // namespace wheel::detail
