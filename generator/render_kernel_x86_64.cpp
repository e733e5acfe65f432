#include <immintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "generator/render_kernel.hpp"
#include "wheel/detail/cpu_features.hpp"

namespace wheelgen {

namespace {

// The byte permutation that turns eight gaps' digit pairs {tens, ones} (bytes 0-15) and commas
// (bytes 16-31) into their text, for each pattern of which of the eight have a tens digit.
using Permutation = std::array<std::uint8_t, 32>;

constexpr std::array<Permutation, 256> make_permutations()
{
    std::array<Permutation, 256> permutations{};
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        std::size_t n = 0;
        for (unsigned gap = 0; gap < 8; ++gap) {
            permutations[pattern][n++] = 16;
            if ((pattern >> gap & 1) != 0) {
                permutations[pattern][n++] = static_cast<std::uint8_t>(2 * gap);
            }
            permutations[pattern][n++] = static_cast<std::uint8_t>(2 * gap + 1);
        }
    }
    return permutations;
}

alignas(32) constexpr std::array<Permutation, 256> permutations = make_permutations();

// One permutation and one 32-byte store write eight gaps' text; `flip` is 16 in every byte when
// the digits are in bytes 16-31 and the commas in 0-15.
[[gnu::target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi,popcnt")]] inline char*
put_eight(__m256i source, unsigned pattern, __m256i flip, char* at)
{
    const __m256i permutation =
        _mm256_xor_si256(_mm256_load_si256(reinterpret_cast<const __m256i*>(permutations[pattern].data())), flip);
    // The zero-masking form: GCC 12 warns of the unmasked form's undefined vector.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at),
                        _mm256_maskz_permutexvar_epi8(~__mmask32{0}, permutation, source));
    return at + 16 + std::popcount(pattern);
}

// Sixteen gaps at a time: their digits come from two multiplications on 16-bit lanes (tens by
// the reciprocal of 10 scaled by 2^16, exact below 100), the pattern of which have two digits
// from one compare, and the text from a table permutation per eight gaps, in place of two table
// lookups, loads and stores per two gaps: one turn of count 8 in under two thirds of the pair
// tables' time (BENCHMARKS.md, Inside the process; the variants measured and dropped are in
// doc/benchmark-history.md).
[[gnu::target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi,popcnt")]] RenderedGaps
render_vbmi(std::span<const std::uint8_t> gaps, char* at)
{
    const __m128i ninety_nine = _mm_set1_epi8(99);
    const __m128i nine = _mm_set1_epi8(9);
    const __m256i commas = _mm256_set1_epi8(',');
    const __m256i flip = _mm256_set1_epi8(16);
    std::size_t k = 0;
    for (; k + 16 <= gaps.size(); k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gaps.data() + k));
        if (_mm_cmpgt_epu8_mask(bytes, ninety_nine) != 0) {
            break;
        }
        // Every gap here is below 100, so a signed compare serves, and the pattern comes out
        // in a general register: GCC 12 spilled a mask register's 16 bits and reloaded 32
        // (ThreadSanitizer build), making a wild table index.
        const auto two_digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(bytes, nine)));
        const __m256i values = _mm256_cvtepu8_epi16(bytes);
        const __m256i tens = _mm256_mulhi_epu16(values, _mm256_set1_epi16(6554));
        // Each 16-bit lane becomes the bytes {'0' + tens, '0' + ones}, ones = value - 10 tens:
        // value << 8 + '0' * 257 + tens * (1 - 10 * 256).
        const __m256i digits =
            _mm256_add_epi16(_mm256_add_epi16(_mm256_slli_epi16(values, 8), _mm256_set1_epi16(0x3030)),
                             _mm256_mullo_epi16(tens, _mm256_set1_epi16(1 - 2560)));
        at = put_eight(_mm256_blend_epi32(digits, commas, 0xF0), two_digits & 0xFF, _mm256_setzero_si256(), at);
        at = put_eight(_mm256_blend_epi32(digits, commas, 0x0F), two_digits >> 8, flip, at);
    }
    return {k, at};
}

} // namespace

RenderKernel vector_render_kernel()
{
    // The AVX-512 features of render_vbmi's target attribute (each implies AVX2 and AVX-512F).
    using enum wheel::detail::CpuFeature;
    return wheel::detail::cpu_has({avx512vbmi, avx512vl, avx512bw, popcnt}) ? render_vbmi : nullptr;
}

} // namespace wheelgen
