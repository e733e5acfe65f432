#include "wheel/detail/page_hints.hpp"

#include <sys/mman.h>

namespace wheel::detail {

// The transparent huge pages of x86-64, and of arm64 with 4 KiB pages.
std::size_t huge_page_bytes()
{
    return std::size_t{2} << 20;
}

void prefer_huge_pages(std::uint8_t* memory, std::size_t length)
{
    // Without the advice the block still works, with some 500 times the page faults.
    (void)::madvise(memory, length, MADV_HUGEPAGE);
}

void populate_pages(std::uint8_t* memory, std::size_t length)
{
#ifdef MADV_POPULATE_WRITE
    // Linux 5.14 on; where it is missing, the pages come as they are written.
    (void)::madvise(memory, length, MADV_POPULATE_WRITE);
#else
    (void)memory;
    (void)length;
#endif
}

} // namespace wheel::detail
