#include "wheel/detail/block_memory.hpp"

#include <sys/mman.h>

#include <new>

namespace wheel {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

} // namespace

std::shared_ptr<std::uint8_t[]> allocate_block(std::size_t bytes, Residence residence)
{
    const std::size_t length = bytes == 0 ? 1 : bytes;
    void* const memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // The mapping is the block's own, so every whole huge page inside it can become one: no
    // alignment of the block itself is needed, and none is paid for in address space. Only
    // advice: without it the block still works, with some 500 times the page faults.
    if (length >= huge_page) {
        (void)::madvise(memory, length, MADV_HUGEPAGE);
    }
#ifdef MADV_POPULATE_WRITE
    // Linux 5.14 on; where it is missing, the pages come as they are written.
    if (residence == Residence::at_once) {
        (void)::madvise(memory, length, MADV_POPULATE_WRITE);
    }
#else
    (void)residence;
#endif
    // Should the control block's allocation fail, shared_ptr unmaps the block before throwing.
    return {static_cast<std::uint8_t*>(memory), [length](std::uint8_t* p) { ::munmap(p, length); }};
}

} // namespace wheel
