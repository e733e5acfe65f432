#pragma once

#include <cstddef>
#include <cstdint>

namespace wheel {

/// The memory this process may still add, and the limit that leaves it no more.
struct MemoryRoom {
    /// The limits the room is the least of, each less what the process, or for a control group
    /// the whole group, already takes: the machine's physical memory (less this process's
    /// resident size), the address-space and data limits (RLIMIT_AS less the address space
    /// mapped, RLIMIT_DATA less the writable private memory mapped), the memory limit of the
    /// control group, the tightest on the way up to the root (cgroup v2 memory.max less
    /// memory.current, v1 memory.limit_in_bytes less memory.usage_in_bytes, each less the file
    /// cache it could drop), and on Windows the commit limit and a job object's memory limit;
    /// `given` is a room that the caller set.
    enum class Limit { machine, address_space, data, control_group, job_object, given };

    /// A room of `room_bytes`, bound by `limit`; a plain byte count, a caller's own limit,
    /// converts to a room bound by `given`.
    constexpr MemoryRoom(std::uint64_t room_bytes, Limit limit = Limit::given) : bytes(room_bytes), binding(limit) {}

    std::uint64_t bytes;
    Limit binding;
};

/// Returns the room of this process now: the largest uint64 bound by `machine` when none of
/// the limits can be told. Asks the system on each call: on Linux it reads /proc and /sys, about
/// 0.2 ms in a container here; what it counts is what the system counts when it refuses memory.
/// Other POSIX systems tell the machine's memory and the resource limits only, and the room
/// there counts the process's peak resident size for all it takes.
MemoryRoom memory_room();

/// Returns memory_room().bytes as a size: the bytes that this process may still allocate, the
/// default bound on what a wheel may allocate.
std::size_t usable_memory();

} // namespace wheel
