#include "wheel/detail/block_memory.hpp"

#include <windows.h>

#include <limits>
#include <new>

namespace wheel::detail {

// VirtualAlloc reserves and commits whole pages of the block and nothing beside it; a page
// becomes resident when it is first written. Large pages need a privilege that a build tool
// does not have, so there is no counterpart of the POSIX huge-page advice. Windows charges a
// committed page to the process and its job when it is committed, written or not, so the block
// counts at once either way.
std::size_t block_mapping_bytes(std::size_t bytes)
{
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    const std::size_t length = bytes == 0 ? 1 : bytes;
    if (length > std::numeric_limits<std::size_t>::max() - page) {
        return std::numeric_limits<std::size_t>::max();
    }
    return (length + page - 1) / page * page;
}

std::shared_ptr<std::uint8_t[]> allocate_block(std::size_t bytes, Residence /*residence*/)
{
    void* const memory = ::VirtualAlloc(nullptr, bytes == 0 ? 1 : bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return {static_cast<std::uint8_t*>(memory), [](std::uint8_t* p) { ::VirtualFree(p, 0, MEM_RELEASE); }};
}

void make_resident(std::span<std::uint8_t> /*bytes*/)
{
    // Committed with the block: a job's limit refuses the commit itself.
}

} // namespace wheel::detail
