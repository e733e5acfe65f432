// What the count-9 search does, counted (a build with WHEEL_COUNTERS): every chunk of the five
// turns it reads is sieved from the candidates and compared in full with the first turn's, no
// chunk of the sequence comes from anything else, and the screen only passes trials on to the
// full check.
//
// The expected values follow from the wheel alone: a turn of count 9 is L = 1 * 2 * 4 * 6 * 10 *
// 12 * 16 * 18 * 22 = 36495360 gaps, 8910 chunks of 4096 exactly. Turn k + 1 repeats turn k
// (x is a candidate exactly when x + 223092870 is), and no two chunks of one turn are equal: a
// stretch of 4096 gaps spans some 25000 numbers, and two stretches that match at a shift d that
// some base prime q does not divide differ at the first multiple x of q whose x + d no base
// prime divides, which comes within a few hundred numbers. So the first turn holds 8910 new
// chunks, compared with none; each later turn finds its first chunk by hash and every further
// one at the place after its last match, one full comparison each. The trials the screen lets
// through are counted here by a plain scan of the gaps of a plain sieve.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "wheel/detail/byte_search.hpp"
#include "wheel/detail/counters.hpp"
#include "wheel/detail/gap_sieve.hpp"
#include "wheel/detail/gap_store.hpp"

namespace {

using wheel::detail::GapStore;

const std::vector<std::uint64_t> base_primes_9 = {2, 3, 5, 7, 11, 13, 17, 19, 23};
constexpr std::uint64_t first_number_9 = 29;
constexpr std::uint64_t turn_gaps = 36495360; // the product of p - 1
constexpr std::uint64_t turn_chunks = turn_gaps / GapStore::chunk_size;

// The gaps of one turn of candidates from `first`, by a sieve of one byte a number.
std::vector<std::uint8_t> plain_turn(const std::vector<std::uint64_t>& primes, std::uint64_t first)
{
    const std::uint64_t numbers = std::accumulate(primes.begin(), primes.end(), std::uint64_t{1},
                                                  [](std::uint64_t a, std::uint64_t b) { return a * b; });
    std::vector<bool> divisible(numbers + 1);
    for (const std::uint64_t p : primes) {
        for (std::uint64_t i = (p - first % p) % p; i <= numbers; i += p) {
            divisible[i] = true;
        }
    }
    std::vector<std::uint8_t> gaps;
    std::uint64_t previous = 0;
    for (std::uint64_t i = 1; i <= numbers; ++i) {
        if (!divisible[i]) {
            gaps.push_back(static_cast<std::uint8_t>(i - previous));
            previous = i;
        }
    }
    return gaps;
}

} // namespace

TEST(SearchCounters, EveryChunkOfTheFiveTurnsIsSievedAndComparedInFull)
{
    if (!wheel::detail::counting) {
        GTEST_SKIP() << "counts only in a build with WHEEL_COUNTERS";
    }
    // The turn's gaps by the plain sieve, and the trials from 128 on, up to the accepted one,
    // whose slice 2 begins like slice 1 for eight gaps (the last of them read past the turn, in
    // the next, which repeats it).
    const std::vector<std::uint8_t> turn = plain_turn(base_primes_9, first_number_9);
    ASSERT_EQ(turn.size(), turn_gaps);
    const auto gap = [&turn](std::uint64_t i) { return turn[i % turn_gaps]; };
    const auto begins_like_front = [&gap](std::uint64_t t) {
        for (std::uint64_t j = 0; j < 8; ++j) {
            if (gap(t + j) != gap(j)) {
                return false;
            }
        }
        return true;
    };
    std::uint64_t passed_before = 0; // trials 128 .. L - 1
    for (std::uint64_t t = 128; t < turn_gaps; ++t) {
        passed_before += begins_like_front(t) ? 1 : 0;
    }
    // The blocks of 64 from 128 run up to the one that starts at L (L - 128 is a multiple of
    // 64); that last block's trials L .. L + 63 are screened whole.
    static_assert((turn_gaps - 128) % 64 == 0);
    std::uint64_t passed_last_block = 0;
    for (std::uint64_t t = turn_gaps; t < turn_gaps + 64; ++t) {
        passed_last_block += begins_like_front(t) ? 1 : 0;
    }

    for (const bool vector : {true, false}) {
        SCOPED_TRACE(vector ? "the vector screen" : "the sixteen-lane screen");
        auto store = std::make_shared<GapStore>(GapStore::content_hash, turn_gaps);
        const wheel::Seq<std::uint8_t> gaps =
            wheel::detail::sieved_gaps(base_primes_9, first_number_9, std::uint64_t{1} << 63, {}, store);
        wheel::detail::SearchTally tally;
        const wheel::Slice<std::uint8_t> period = wheel::detail::byte_period(gaps, tally, vector);
        ASSERT_EQ(period.size(), turn_gaps);

        const GapStore::Counters& counts = store->counters();
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(counts.sieved_by_turn[k].value(), turn_chunks) << "turn " << k + 1;
        }
        EXPECT_EQ(counts.sieved_by_turn[5].value(), 0U) << "past the fifth turn";
        EXPECT_EQ(counts.keeps.value(), 5 * turn_chunks);
        EXPECT_EQ(store->kept_chunks(), 5 * turn_chunks);
        EXPECT_EQ(store->distinct_chunks(), turn_chunks);
        EXPECT_EQ(counts.full_comparisons.value(), 4 * turn_chunks);
        // Every chunk of the sequence is one that was sieved: none is answered from anything else.
        EXPECT_EQ(gaps.produced(), 5 * turn_gaps);

        // The first 127 trials are checked in full, then each one the screen lets through.
        EXPECT_EQ(tally.blocks_screened.value(), (turn_gaps - 128) / 64 + 1);
        EXPECT_EQ(tally.checked_in_full.value(), 127 + passed_before + 1);
        EXPECT_EQ(tally.let_through.value(), passed_before + passed_last_block);
        // The gaps the search read are the plain sieve's.
        std::vector<std::uint8_t> read = period.to_vector();
        EXPECT_TRUE(read == turn);
    }
}
