#include <cerrno>

#include "generator/write_all.hpp"

namespace wheelgen {

namespace {

// Waits until fd takes more bytes. Returns 0, or the errno of a failed wait. A descriptor in
// error or hung up also counts as ready: the next write then reports why.
int wait_writable(int fd, const SystemCalls& calls)
{
    while (calls.wait_writable(fd) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

} // namespace

int write_all(int fd, std::string_view text, const SystemCalls& calls)
{
    while (!text.empty()) {
        const std::ptrdiff_t written = calls.write(fd, text.data(), text.size());
        if (written == 0) {
            return took_no_bytes;
        }
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        // A parent may hand over a non-blocking pipe; a full one is no failure of the run.
        if (error == EAGAIN || error == EWOULDBLOCK) {
            if (const int wait_error = wait_writable(fd, calls); wait_error != 0) {
                return wait_error;
            }
            continue;
        }
        return error;
    }
    return 0;
}

} // namespace wheelgen
