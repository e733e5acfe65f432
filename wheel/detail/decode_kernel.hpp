#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wheel::detail {

/// How far a decode of sieve bytes into gaps has come: the next sieve byte, the next gap's
/// place, the distance from the last candidate to the next byte's base and the OR of every gap
/// into a byte's first candidate (one above 255 sets a bit above the lowest eight).
struct Decoded {
    const std::uint8_t* bits;
    std::uint8_t* gap;
    std::int64_t distance;
    std::uint64_t largest;
};

/// What the 64 bits of eight sieve bytes, read as one little-endian word, stand for: bit l is
/// the number offsets[l] past the word's base, and the next word's base is `span` further.
/// Every offset is below 256.
struct WordLayout {
    std::array<std::uint8_t, 64> offsets;
    std::int64_t span;
};

/// Decodes whole words of sieve bytes from at.bits, whatever they hold, while one is left
/// before `end` and the gaps have not reached `full`; a word may write 64 bytes from the place
/// of its first gap, so up to 63 bytes past `full`.
using DecodeKernel = void (*)(Decoded& at, const std::uint8_t* end, const std::uint8_t* full, const WordLayout& layout);

/// The vector decode kernel this processor runs, or nullptr where there is none: the caller
/// then decodes with table lookups.
DecodeKernel vector_decode_kernel();

} // namespace wheel::detail
