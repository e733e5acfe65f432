#include "wheel/detail/chunk_hash.hpp"

namespace wheel::detail {

// Builds without vector kernels hash chunks with the portable hash alone.
ChunkHash vector_chunk_hash()
{
    return nullptr;
}

} // namespace wheel::detail
