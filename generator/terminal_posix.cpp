#include "generator/terminal.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace wheelgen {

bool in_foreground_on_terminal(int fd)
{
    // tcgetpgrp fails for anything but the controlling terminal, a pipe or a file among them.
    return ::tcgetpgrp(fd) == ::getpgrp();
}

bool same_terminal(int fd, int other_fd)
{
    struct stat first {};
    struct stat second {};
    if (::fstat(fd, &first) == 0 && ::fstat(other_fd, &second) == 0 && S_ISCHR(first.st_mode) &&
        S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev && ::isatty(fd) == 1) {
        return true;
    }
    // /dev/tty is the controlling terminal under a device number of its own.
    return ::tcgetpgrp(fd) != -1 && ::tcgetpgrp(other_fd) != -1;
}

} // namespace wheelgen
