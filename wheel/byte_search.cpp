#include "wheel/detail/byte_search.hpp"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wheel::detail {

namespace {

// The screen of TrialScreen for bytes, sixteen trials per vector compare, the flags kept in
// registers and the front's elements broadcast once per search: for each group of sixteen
// trials eight unaligned loads, eight compares and seven ANDs, about 1.6 instructions a trial.
// Every x86-64 has SSE2, whose movemask gathers the flags in one instruction; elsewhere the
// multiplication does.
class SixteenLaneScreen {
  public:
    explicit SixteenLaneScreen(const std::uint8_t* front)
    {
        for (std::size_t j = 0; j < screened_elements; ++j) {
            expected_[j] = Bytes{} + front[j];
        }
    }

    std::uint64_t operator()(const std::uint8_t* later) const
    {
        std::uint64_t mask = 0;
        for (std::size_t g = 0; g < screened_trials / 16; ++g) {
            Bytes alive = ~Bytes{};
            for (std::size_t j = 0; j < screened_elements; ++j) {
                Bytes part;
                std::memcpy(&part, later + 16 * g + j, 16);
                alive &= reinterpret_cast<Bytes>(part == expected_[j]); // 0xff where equal
            }
            mask |= flags_of(alive) << (16 * g);
        }
        return mask;
    }

  private:
    using Bytes = std::uint8_t __attribute__((vector_size(16)));

    // Bit k set where byte k is 0xff (each byte is 0 or 0xff).
#if defined(__SSE2__)
    static std::uint64_t flags_of(Bytes alive)
    {
        return static_cast<std::uint64_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(alive)) & 0xffff);
    }
#else
    static std::uint64_t flags_of(Bytes alive)
    {
        std::array<std::uint8_t, 16> flags{};
        std::memcpy(flags.data(), &alive, 16);
        return gather_bits(flags.data()) | gather_bits(flags.data() + 8) << 8;
    }
#endif

    std::array<Bytes, screened_elements> expected_{};
};

} // namespace

Slice<std::uint8_t> byte_period(const Seq<std::uint8_t>& xs, SearchTally& tally, bool vector)
{
    static const ByteSearch fastest = vector_byte_search();
    if (vector && fastest != nullptr) {
        return fastest(xs, tally);
    }
    return find_period<std::uint8_t, SixteenLaneScreen>(xs, tally);
}

} // namespace wheel::detail

namespace wheel {

template <> Slice<std::uint8_t> get_period(const Seq<std::uint8_t>& xs)
{
    detail::SearchTally tally;
    return detail::byte_period(xs, tally);
}

} // namespace wheel
