#include "generator/output_memory.hpp"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include "wheel/detail/usable_memory.hpp"

namespace wheelgen {

bool output_held_in_memory(int fd)
{
    struct stat file {};
    struct statfs system {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || ::fstatfs(fd, &system) != 0) {
        return false;
    }
    // f_type's width and signedness differ between architectures; the magic numbers fit 32 bits.
    const auto type = static_cast<unsigned long>(system.f_type) & 0xffffffffUL;
    return type == TMPFS_MAGIC || type == RAMFS_MAGIC;
}

wheel::MemoryRoom room_beside_output(std::uint64_t bytes)
{
    return wheel::detail::memory_room("/", bytes);
}

} // namespace wheelgen
