#include <immintrin.h>

#include <array>
#include <cstdint>

#include "wheel/detail/byte_search.hpp"
#include "wheel/detail/cpu_features.hpp"

namespace wheel::detail {

namespace {

// The screen on 64 byte lanes: for each of the front's eight elements one unaligned load of
// the 64 later bytes it meets and one compare into a mask register, ANDed by the compare of the
// next (the masked form), so that the last compare leaves the 64 trials' flags as the mask
// itself: 16 instructions a block, where the sixteen lanes take about 100.
class SixtyFourLaneScreen {
  public:
    [[gnu::target("avx512f,avx512bw")]] explicit SixtyFourLaneScreen(const std::uint8_t* front)
    {
        for (std::size_t j = 0; j < screened_elements; ++j) {
            expected_[j].lanes = _mm512_set1_epi8(static_cast<char>(front[j]));
        }
    }

    [[gnu::target("avx512f,avx512bw")]] std::uint64_t operator()(const std::uint8_t* later) const
    {
        __mmask64 alive = ~__mmask64{0};
        for (std::size_t j = 0; j < screened_elements; ++j) {
            alive = _mm512_mask_cmpeq_epi8_mask(alive, _mm512_loadu_si512(later + j), expected_[j].lanes);
        }
        return alive;
    }

  private:
    // A vector in a struct: std::array of the bare vector type would drop its alignment.
    struct Broadcast {
        __m512i lanes;
    };
    std::array<Broadcast, screened_elements> expected_{};
};

// The whole search loop built for AVX-512, so that the screen is inlined into it.
[[gnu::target("avx512f,avx512bw")]] Slice<std::uint8_t> search_avx512bw(const Seq<std::uint8_t>& xs, SearchTally& tally)
{
    return find_period<std::uint8_t, SixtyFourLaneScreen>(xs, tally);
}

} // namespace

ByteSearch vector_byte_search()
{
    // The features of search_avx512bw's target attribute.
    using enum CpuFeature;
    return cpu_has({avx512f, avx512bw}) ? search_avx512bw : nullptr;
}

} // namespace wheel::detail
