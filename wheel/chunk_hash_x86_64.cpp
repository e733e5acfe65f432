#include <immintrin.h>

#include <array>
#include <bit>
#include <cstdint>

#include "wheel/detail/chunk_hash.hpp"
#include "wheel/detail/cpu_features.hpp"

namespace wheel::detail {

namespace {

// Eight 64-bit lanes a step of 64 bytes: each lane takes the product of the low and high halves
// of its word with a key mixed in (one vpmuludq for all eight) and the word itself, after its
// sum so far is rotated, so that the order of the steps counts. 8 instructions a step, where the
// portable hash's four multiply chains take 4 multiplies a 32 bytes (count 10 hashes a turn,
// 1 GB: 44 ms of its run, against 24: BENCHMARKS.md).
[[gnu::target("avx512f")]] std::uint64_t hash_avx512(const std::uint8_t* bytes, std::size_t size)
{
    constexpr std::array<std::uint64_t, 8> keys = {0x94d049bb133111eb, 0xc4ceb9fe1a85ec53, 0xff51afd7ed558ccd,
                                                   0x85ebca77c2b2ae63, 0x27d4eb2f165667c5, 0x165667b19e3779f9,
                                                   0xc2b2ae3d27d4eb4f, 0x9e3779b97f4a7c15};
    const __m512i key = _mm512_loadu_si512(keys.data());
    // The shift, the multiply and the rotation are the zero-masked forms under a full mask: GCC
    // 12 warns of the undefined source register of the plain ones.
    constexpr __mmask8 all = 0xff;
    __m512i sum = key;
    for (std::size_t i = 0; i < size; i += 64) {
        const __m512i word = _mm512_loadu_si512(bytes + i);
        const __m512i keyed = _mm512_xor_si512(word, key);
        const __m512i product = _mm512_maskz_mul_epu32(all, keyed, _mm512_maskz_srli_epi64(all, keyed, 32));
        sum = _mm512_add_epi64(_mm512_add_epi64(_mm512_maskz_rol_epi64(all, sum, 17), product), word);
    }
    std::array<std::uint64_t, 8> lanes{};
    _mm512_storeu_si512(lanes.data(), sum);
    std::uint64_t h = size * 0xc2b2ae3d27d4eb4f;
    for (const std::uint64_t lane : lanes) {
        h = std::rotl(h ^ lane, 27) * 0x9e3779b97f4a7c15;
        h ^= h >> 29;
    }
    return h;
}

} // namespace

ChunkHash vector_chunk_hash()
{
    // The features of hash_avx512's target attribute.
    using enum CpuFeature;
    return cpu_has({avx512f}) ? hash_avx512 : nullptr;
}

} // namespace wheel::detail
