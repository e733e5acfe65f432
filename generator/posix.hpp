#pragma once

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string_view>

namespace wheelgen {

/// The system calls of the write path, the system's own by default. Tests put fakes in their
/// place to make a call fail, stop short or be interrupted, which a machine rarely does on demand.
struct Posix {
    std::function<ssize_t(int, const void*, std::size_t)> write = ::write;
    std::function<int(pollfd*, nfds_t, int)> poll = ::poll;
    std::function<int(int)> close = ::close;
};

/// Writes all of `text` to fd, going on after a short write or an interrupted call, and waiting
/// (poll) while a non-blocking fd is full. Returns 0, or the errno of the call that failed.
/// Allocates nothing.
int write_all(int fd, std::string_view text, const Posix& posix = {});

} // namespace wheelgen
