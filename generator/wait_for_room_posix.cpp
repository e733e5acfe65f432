#include "generator/wait_for_room.hpp"

#include <sys/select.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace wheelgen {

int wait_calls::poll(pollfd& entry)
{
    return ::poll(&entry, 1, -1);
}

int wait_calls::select_writable(int fd)
{
    if (fd < 0 || fd >= FD_SETSIZE) {
        errno = EINVAL;
        return -1;
    }
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(fd, &writable);
    return ::select(fd + 1, nullptr, &writable, nullptr, nullptr);
}

int wait_for_room(int fd, const WaitCalls& calls)
{
    pollfd entry{fd, POLLOUT, 0};
    if (calls.poll(entry) < 0) {
        return -1;
    }
    if ((entry.revents & POLLNVAL) == 0) {
        return 0;
    }
    // Darwin's poll reports POLLNVAL at once for a terminal device, which select can watch.
    if (calls.select_writable(fd) >= 0) {
        return 0;
    }
    if (errno == EINTR) {
        return -1;
    }
    // Neither can watch it: a pause between writes. A descriptor that is no longer valid at all
    // comes here too, and its next write reports EBADF.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
}

} // namespace wheelgen
