#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "wheel/detail/usable_memory.hpp"
#include "wheel/usable_memory.hpp"

// Windows counts committed memory: an allocation fails when the system's commit charge would
// pass its limit (physical memory and page file), or a job object's limit on the process or on
// the whole job, as in a Windows container. The address space left matters only to 32-bit code.

namespace wheel {

namespace {

constexpr std::uint64_t unbounded = std::numeric_limits<std::uint64_t>::max();

std::uint64_t left(std::uint64_t limit, std::uint64_t used)
{
    return limit - std::min(limit, used);
}

// The system's memory status, or false. A status of no physical memory at all is no reading:
// wine, read from several threads at once, returns one now and then (all zeros, and success),
// so it is asked again.
bool read_memory_status(MEMORYSTATUSEX& status)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        status = MEMORYSTATUSEX{};
        status.dwLength = sizeof status;
        if (GlobalMemoryStatusEx(&status) == 0) {
            return false;
        }
        if (status.ullTotalPhys != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

MemoryRoom memory_room()
{
    using Limit = MemoryRoom::Limit;
    MemoryRoom room{unbounded, Limit::machine};
    const auto bound = [&room](std::uint64_t bytes, Limit limit) {
        if (bytes < room.bytes) {
            room = {bytes, limit};
        }
    };
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    const bool counted =
        GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters) != 0;
    const std::uint64_t committed = counted ? std::uint64_t{counters.PrivateUsage} : 0;
    const std::uint64_t resident = counted ? std::uint64_t{counters.WorkingSetSize} : 0;

    MEMORYSTATUSEX status{};
    if (read_memory_status(status)) {
        bound(left(std::uint64_t{status.ullTotalPhys}, resident), Limit::machine);
        bound(std::uint64_t{status.ullAvailPageFile}, Limit::machine); // the commit still free
        bound(std::uint64_t{status.ullAvailVirtual}, Limit::address_space);
    }
    // The job this process runs in, if any (a null handle asks for its own).
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
    if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job, nullptr) != 0) {
        const DWORD flags = job.BasicLimitInformation.LimitFlags;
        if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0) {
            bound(left(std::uint64_t{job.ProcessMemoryLimit}, committed), Limit::job_object);
        }
        if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0) {
            // The structure tells the job's peak commit, not its present one: the peak is at
            // least as much, so the room it leaves is never more than the job's.
            bound(left(std::uint64_t{job.JobMemoryLimit}, std::uint64_t{job.PeakJobMemoryUsed}), Limit::job_object);
        }
    }
    return room;
}

std::size_t usable_memory()
{
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(memory_room().bytes, std::numeric_limits<std::size_t>::max()));
}

namespace detail {

std::function<std::optional<std::uint64_t>()> shared_memory_reader()
{
    // A job object's limit refuses the commit that would pass it: an allocation fails, and no
    // process is killed.
    return [] { return std::optional<std::uint64_t>(); };
}

} // namespace detail

} // namespace wheel
