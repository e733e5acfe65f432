#include "generator/system.hpp"

#include <unistd.h>

#include <csignal>

#include "generator/wait_for_room.hpp"

namespace wheelgen {

std::ptrdiff_t system_calls::write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int system_calls::wait_writable(int fd)
{
    return wait_for_room(fd);
}

int system_calls::close(int fd)
{
    return ::close(fd);
}

void prepare_standard_streams()
{
    // Ignored, a closed pipe and a file-size limit make the write fail with EPIPE or EFBIG,
    // which the failure report then names.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace wheelgen
