#include "wheel/detail/page_hints.hpp"

namespace wheel::detail {

// Where the system offers an ordinary mapping neither huge pages nor a way to be made resident
// without writing it (POSIX itself, macOS, the BSDs; the portable file set; Windows, where large
// pages need a privilege): the blocks are mapped in the system's pages, which come as they are
// first written.

std::size_t huge_page_bytes()
{
    return 0;
}

void prefer_huge_pages(std::uint8_t* /*memory*/, std::size_t /*length*/) {}

void populate_pages(std::uint8_t* /*memory*/, std::size_t /*length*/) {}

} // namespace wheel::detail
