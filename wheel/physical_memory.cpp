/*
 * Derives the machine's memory from sysconf's page count and page size, saturating at the largest
 * size_t instead of failing.
 */
#include "wheel/physical_memory.hpp"

#include <unistd.h>

#include <limits>

namespace wheel {

std::size_t physical_memory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, which the unsigned casts below would turn into a huge count.
    if (pages <= 0 || page_size <= 0) {
        return std::numeric_limits<std::size_t>::max(); // unknown: the allocator decides
    }
    const auto pages_u = static_cast<std::size_t>(pages);
    const auto page_size_u = static_cast<std::size_t>(page_size);
    // Dividing first detects a product that would wrap to a far too small bound.
    return pages_u > std::numeric_limits<std::size_t>::max() / page_size_u ? std::numeric_limits<std::size_t>::max()
                                                                           : pages_u * page_size_u;
}

} // namespace wheel
