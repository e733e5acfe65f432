#include <immintrin.h>

#include <bit>
#include <cstring>

#include "wheel/detail/cpu_features.hpp"
#include "wheel/detail/decode_kernel.hpp"

namespace wheel::detail {

namespace {

// Eight sieve bytes per step, from one 64-bit load. vpcompressb packs the offsets of the
// word's candidates (at most 64, each below 256) into the low lanes in order, in one
// instruction; the gaps between them are those lanes less the lanes one place up (vpermb,
// vpsubb), all below 256 since both candidates lie in the word; one 64-byte store writes them
// all. Only the gap into the word's first candidate depends on what came before: it is written
// over the first lane, and checked, as a scalar. 27 instructions a word (3.4 a sieve byte,
// against 8 for the table lookups), whatever the bytes hold. The merge-masked form of the
// compress: the zero-masked one and vpcompressd on 32-bit offsets were slower
// (doc/benchmark-history.md).
[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")]] void
decode_vbmi2(Decoded& at, const std::uint8_t* end, const std::uint8_t* full, const WordLayout& layout)
{
    const __m512i offsets = _mm512_loadu_si512(layout.offsets.data());
    // Lane i takes lane i - 1; lane 0 keeps its own, for a gap of 0 that the scalar overwrites.
    // (The permute is the zero-masked form under a full mask: GCC 12 warns of the undefined
    // source register of the plain one.)
    alignas(64) std::array<std::uint8_t, 64> one_down{};
    for (std::size_t lane = 1; lane < 64; ++lane) {
        one_down[lane] = static_cast<std::uint8_t>(lane - 1);
    }
    const __m512i previous_lane = _mm512_load_si512(one_down.data());
    const std::uint8_t* bits = at.bits;
    std::uint8_t* gap = at.gap;
    std::int64_t distance = at.distance;
    std::uint64_t largest = at.largest;
    const std::int64_t span = layout.span; // a local, or every store of a gap would reload it
    for (const std::uint8_t* const last = bits + (end - bits) / 8 * 8; bits != last && gap < full; bits += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bits, 8);
        if (word == 0) {
            distance += span;
            continue;
        }
        const __m512i candidates = _mm512_mask_compress_epi8(offsets, word, offsets);
        const __m512i gaps =
            _mm512_sub_epi8(candidates, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, previous_lane, candidates));
        _mm512_storeu_si512(gap, gaps);
        const std::int64_t first = distance + layout.offsets[std::countr_zero(word)];
        *gap = static_cast<std::uint8_t>(first);
        largest |= static_cast<std::uint64_t>(first);
        gap += std::popcount(word);
        distance = span - layout.offsets[63 ^ std::countl_zero(word)];
    }
    at.bits = bits;
    at.gap = gap;
    at.distance = distance;
    at.largest = largest;
}

} // namespace

DecodeKernel vector_decode_kernel()
{
    // The features of decode_vbmi2's target attribute.
    using enum CpuFeature;
    return cpu_has({avx512f, avx512bw, avx512vbmi, avx512vbmi2, popcnt}) ? decode_vbmi2 : nullptr;
}

} // namespace wheel::detail
