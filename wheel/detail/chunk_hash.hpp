#pragma once

#include <cstddef>
#include <cstdint>

namespace wheel::detail {

/// A hash of `size` bytes, a multiple of 64, for the gap store's index of its chunks.
using ChunkHash = std::uint64_t (*)(const std::uint8_t* bytes, std::size_t size);

/// The vector hash this processor runs, or nullptr where there is none: the store then hashes
/// with its portable one. Which one a process takes is fixed for its life, so that equal chunks
/// always hash alike.
ChunkHash vector_chunk_hash();

} // namespace wheel::detail
