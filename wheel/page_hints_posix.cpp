#include "wheel/detail/page_hints.hpp"

namespace wheel::detail {

// POSIX has neither huge pages nor a way to make a mapping resident without writing it: the
// blocks are mapped in the system's pages, which come as they are first written.

std::size_t huge_page_bytes()
{
    return 0;
}

void prefer_huge_pages(std::uint8_t* /*memory*/, std::size_t /*length*/) {}

void populate_pages(std::uint8_t* /*memory*/, std::size_t /*length*/) {}

} // namespace wheel::detail
