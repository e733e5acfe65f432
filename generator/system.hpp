#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "generator/output_memory.hpp"

namespace wheelgen {

// The system's own calls of the write path, in system_posix.cpp or system_windows.cpp (chosen by
// the build). They follow the POSIX conventions on both: -1 and errno on failure.
namespace system_calls {

/// Writes up to size bytes of data to fd; returns the bytes written.
std::ptrdiff_t write(int fd, const void* data, std::size_t size);

/// Waits once until fd, which reported EAGAIN, takes more bytes (on POSIX by wait_for_room, in
/// generator/wait_for_room.hpp); returns 0.
int wait_writable(int fd);

/// Closes fd; returns 0.
int close(int fd);

} // namespace system_calls

/// The system calls of the write path, the system's own by default. Tests put fakes in their
/// place to make a call fail, stop short or be interrupted, or the output take memory, which a
/// machine rarely does on demand.
struct SystemCalls {
    std::function<std::ptrdiff_t(int, const void*, std::size_t)> write = system_calls::write;
    std::function<int(int)> wait_writable = system_calls::wait_writable;
    std::function<int(int)> close = system_calls::close;
    /// Whether fd is a file held in memory, and the room of the run once that many bytes more
    /// are written to one (output_memory.hpp).
    std::function<bool(int)> held_in_memory = output_held_in_memory;
    std::function<wheel::MemoryRoom(std::uint64_t)> memory_room_beside = room_beside_output;
};

/// Sets up standard output and standard error before the first write, so that a failed write
/// comes back as an error (no SIGPIPE or SIGXFSZ ends the process) and every byte goes out
/// unchanged (no line-feed translation).
void prepare_standard_streams();

} // namespace wheelgen
