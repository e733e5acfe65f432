#pragma once

#include <poll.h>

#include <functional>

namespace wheelgen {

// The system's own calls of the wait, in wait_for_room_posix.cpp.
namespace wait_calls {

/// poll(&entry, 1, -1): waits without a time limit until entry.fd is ready for entry.events.
int poll(pollfd& entry);

/// Waits by select, without a time limit, until fd takes more bytes; returns select's result,
/// or -1 and EINVAL for a descriptor that select cannot watch (FD_SETSIZE and above).
int select_writable(int fd);

} // namespace wait_calls

/// The calls of the wait, the system's own by default. Tests answer in the system's place, as
/// Darwin's poll does at once for a terminal device: POLLNVAL, "this descriptor cannot be polled".
struct WaitCalls {
    std::function<int(pollfd&)> poll = wait_calls::poll;
    std::function<int(int)> select_writable = wait_calls::select_writable;
};

/// Waits once until fd, whose write reported EAGAIN, takes more bytes: by poll; for a descriptor
/// that poll cannot watch (POLLNVAL), by select; where select cannot watch it either, by a pause of
/// a few milliseconds, so that a slowly draining descriptor costs no CPU in any case. A descriptor
/// in error or hung up counts as ready: the next write says why. Returns 0, or -1 and errno when
/// the wait was interrupted or failed. Allocates nothing.
int wait_for_room(int fd, const WaitCalls& calls = {});

} // namespace wheelgen
