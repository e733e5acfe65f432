#include <mach/mach.h>
#include <sys/sysctl.h>

#include <cstdint>
#include <optional>

#include "wheel/detail/usable_memory.hpp"

// What macOS tells about the process and the machine: the task's map size and footprint from
// task_info (the arithmetic is process_memory_of_task, in usable_memory_posix.cpp, so that every
// system's tests check it), the machine's memory from sysctl hw.memsize. macOS has no memory
// limit that a process shares with others: memory pressure kills by priority (jetsam), with no
// limit to read.

namespace wheel::detail {

namespace {

std::optional<TaskVmInfo> task_vm_info()
{
    task_vm_info_data_t info{};
    mach_msg_type_number_t count = TASK_VM_INFO_COUNT;
    if (task_info(mach_task_self(), TASK_VM_INFO, reinterpret_cast<task_info_t>(&info), &count) != KERN_SUCCESS) {
        return std::nullopt;
    }
    // A kernel that answers with less than the structure leaves the later fields out; the
    // footprint came with the answer's second revision.
    const std::optional<std::uint64_t> footprint =
        count >= TASK_VM_INFO_REV1_COUNT ? std::optional<std::uint64_t>(info.phys_footprint) : std::nullopt;
    return TaskVmInfo{info.virtual_size, info.resident_size, footprint};
}

std::optional<std::uint64_t> machine_memory()
{
    std::uint64_t bytes = 0;
    std::size_t size = sizeof bytes;
    if (sysctlbyname("hw.memsize", &bytes, &size, nullptr, 0) != 0 || bytes == 0) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

MemoryRoom system_memory_room()
{
    MemoryLimits limits = posix_limits();
    limits.machine = machine_memory().value_or(limits.machine);
    const std::optional<TaskVmInfo> task = task_vm_info();
    // Without the task's answer, the peak resident size (ru_maxrss, in bytes here) stands for all
    // it takes, as on a system that tells no more.
    return room_within(limits, task ? process_memory_of_task(*task) : peak_resident_for_all(1));
}

std::function<std::optional<std::uint64_t>()> shared_memory_reader()
{
    return [] { return std::optional<std::uint64_t>(); };
}

} // namespace wheel::detail
