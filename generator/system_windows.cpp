#include "generator/system.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace wheelgen {

namespace {

// The errno that the same failure gives on POSIX, so that the report reads the same there and
// here ("Broken pipe", "No space left on device").
int errno_of(DWORD error)
{
    switch (error) {
    // The reader is gone: Windows reports a pipe being closed, wine one no longer connected.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

} // namespace

// WriteFile rather than the C runtime's _write: _write reports a closed pipe on some runtimes
// as a write of no bytes, and its errno mapping differs between msvcrt and the UCRT.
std::ptrdiff_t system_calls::write(int fd, const void* data, std::size_t size)
{
    const intptr_t handle = _get_osfhandle(fd);
    if (handle == -1) {
        errno = EBADF;
        return -1;
    }
    // WriteFile takes a 32-bit count; a shorter write is taken up again by write_all.
    const auto count = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30));
    DWORD written = 0;
    if (WriteFile(reinterpret_cast<HANDLE>(handle), data, count, &written, nullptr) == 0) {
        errno = errno_of(GetLastError());
        return -1;
    }
    return static_cast<std::ptrdiff_t>(written);
}

// WriteFile blocks until the bytes are taken and never reports EAGAIN, so no wait is needed.
int system_calls::wait_writable(int /*fd*/)
{
    return 0;
}

int system_calls::close(int fd)
{
    return ::_close(fd);
}

void prepare_standard_streams()
{
    // Text mode would turn every line feed written through the C runtime into CR LF. Windows
    // has no SIGPIPE or SIGXFSZ: a failed write already comes back as an error.
    (void)::_setmode(_fileno(stdout), _O_BINARY);
    (void)::_setmode(_fileno(stderr), _O_BINARY);
}

} // namespace wheelgen
