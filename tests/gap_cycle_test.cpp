#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "failure_text.hpp"
#include "wheel/wheel.hpp"

using wheel::Int;
using wheel::Seq;

namespace {

std::vector<int> values(const wheel::Slice<int>& slice)
{
    return slice.to_vector();
}

// The candidates of a wheel, by an independent method: numbers from `start` coprime to `modulus`.
Seq<long> coprimes(long start, long modulus)
{
    return Seq<long>([x = start, modulus](wheel::Sink<long>& out, std::size_t want) mutable {
        while (out.size() < want) {
            if (std::gcd(x, modulus) == 1) {
                out.push(x);
            }
            ++x;
        }
    });
}

} // namespace

TEST(Rzn, Cases)
{
    EXPECT_EQ(rzn(Seq<int>{}).extent(5), 0U);
    EXPECT_EQ(rzn(Seq<int>{7}).extent(5), 0U);
    const Seq<int> gaps = rzn(Seq<int>{5, 7, 11, 13});
    EXPECT_EQ(std::vector<int>(gaps.begin(), gaps.iterator_at(gaps.extent(10))), (std::vector<int>{2, 4, 2}));
    const Seq<int> falling = rzn(Seq<int>{3, 1, 4});
    EXPECT_EQ(falling[0], -2);
    EXPECT_EQ(falling[1], 3);
    EXPECT_FALSE(falling.has(2));
}

TEST(Rzn, GapsThatTheElementTypeCannotHoldAreRefused)
{
    struct Case {
        std::vector<long> values; // the elements, as long, for the int sequence below
        std::string failure;      // empty when every gap fits an int
    };
    const std::vector<Case> cases = {
        {{INT_MIN, INT_MAX}, "gap 0 of the sequence, 2147483647 - -2147483648, does not fit its element type"},
        {{0, INT_MAX, -2}, "gap 1 of the sequence, -2 - 2147483647, does not fit its element type"},
        {{INT_MIN, -1, INT_MAX - 1}, ""}, // INT_MAX, then INT_MAX: the largest gaps that fit
        {{INT_MAX, -1}, ""},              // INT_MIN, the most negative gap that fits
        {{0, 1, INT_MIN}, "gap 1 of the sequence, -2147483648 - 1, does not fit its element type"},
        {{-1, INT_MAX}, "gap 0 of the sequence, 2147483647 - -1, does not fit its element type"},
    };
    for (const Case& c : cases) {
        std::vector<int> values;
        for (const long v : c.values) {
            values.push_back(static_cast<int>(v));
        }
        const Seq<int> gaps = rzn(Seq<int>(values));
        const std::string text = failure_text<wheel::Error>([&] { (void)gaps.extent(values.size()); });
        EXPECT_EQ(text, c.failure.empty() ? "no failure" : c.failure) << c.values.front();
    }
    EXPECT_EQ(failure_text<wheel::Error>([] {
                  (void)rzn(Seq<std::int64_t>{INT64_MAX, INT64_MIN})[0];
              }),
              "gap 0 of the sequence, -9223372036854775808 - 9223372036854775807, does not fit its element type");
    EXPECT_EQ(failure_text<wheel::Error>([] {
                  (void)rzn(Seq<std::uint8_t>{3, 1})[0];
              }),
              "gap 0 of the sequence, 1 - 3, does not fit its element type");
    EXPECT_EQ(rzn(Seq<std::uint8_t>{0, 255})[0], 255);
    EXPECT_EQ(rzn(Seq<Int>{Int(INT_MIN), Int(INT_MAX)})[0], Int(UINT_MAX)) << "GMP integers never overflow";
}

TEST(Rzn, AskingForEveryGapDoesNotEndTheGaps)
{
    // 100 elements stand in for an unbounded input: asking for every gap there is (the largest
    // extent) must reach their end, and the gaps must stay readable afterwards; a slice "to the
    // end" is then the rest of them.
    const Seq<long> xs([](wheel::Sink<long>& out, std::size_t) {
        out.push(static_cast<long>(out.size() * out.size()));
        if (out.size() == 100) {
            out.end();
        }
    });
    const Seq<long> gaps = rzn(xs);
    EXPECT_EQ(gaps[3], 7);
    EXPECT_EQ(gaps.extent(SIZE_MAX), 99U);
    const wheel::Slice<long> rest = gaps.slice(2, SIZE_MAX);
    EXPECT_EQ(rest.size(), 97U);
    EXPECT_EQ(rest[96], 197);
    EXPECT_EQ(gaps[10], 21);
    EXPECT_EQ(gaps.known_size(), 99U);
    const Seq<int> short_gaps = rzn(Seq<int>{1, 2, 4, 8});
    EXPECT_EQ(short_gaps.extent(SIZE_MAX), 3U);
    EXPECT_EQ(short_gaps.slice(0, SIZE_MAX).to_vector(), (std::vector<int>{1, 2, 4}));
}

TEST(Rzn, ReadsOnlyTheElementsAGapNeeds)
{
    const Seq<long> xs = coprimes(5, 6);
    const Seq<long> gaps = rzn(xs);
    EXPECT_EQ(gaps[3], 4); // 13 .. 17
    EXPECT_EQ(xs.produced(), 5U);
}

TEST(SlicePeriod, CutsIntoSlicesThenEmptyOnes)
{
    const Seq<wheel::Slice<int>> slices = wheel::slice_period(2, Seq<int>{1, 2, 3});
    EXPECT_EQ(values(slices[0]), (std::vector<int>{1, 2}));
    EXPECT_EQ(values(slices[1]), (std::vector<int>{3}));
    for (std::size_t k = 2; k < 10; ++k) {
        EXPECT_TRUE(slices[k].empty());
    }
    const Seq<wheel::Slice<int>> none = wheel::slice_period(0, Seq<int>{1, 2, 3});
    EXPECT_TRUE(none[0].empty());
    EXPECT_TRUE(wheel::slice_period(-4, Seq<int>{1, 2, 3})[5].empty());
}

TEST(GetPeriod, SmallCases)
{
    struct Case {
        std::vector<int> input;
        std::vector<int> cycle;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{1, 1, 1, 1, 1}, {1}},
        {{3, 3, 3, 3, 3, 9}, {3}}, // the 9 is never examined
        {{1, 2, 1, 2, 1, 2, 1, 2, 1, 2}, {1, 2}},
        {{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 7, 7, 7}, {1, 2}},
        // Slice 2 repeats slice 1 at length 2, slice 3 does not: only five slices decide.
        {{4, 2, 4, 2, 4, 6, 2, 6, 4, 2, 4, 2, 4, 6, 2, 6, 4, 2, 4, 2,
          4, 6, 2, 6, 4, 2, 4, 2, 4, 6, 2, 6, 4, 2, 4, 2, 4, 6, 2, 6},
         {4, 2, 4, 2, 4, 6, 2, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(values(wheel::get_period(Seq<int>(c.input))), c.cycle);
    }
}

namespace {

// The gap cycle by the definition alone: the smallest n whose slices 2 to 5 equal slice 1.
template <class T> std::vector<T> naive_period(const std::vector<T>& xs)
{
    for (std::size_t n = 1; 5 * n <= xs.size(); ++n) {
        bool repeats = true;
        for (std::size_t i = n; i < 5 * n && repeats; ++i) {
            repeats = xs[i] == xs[i - n];
        }
        if (repeats) {
            return {xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(n)};
        }
    }
    return {};
}

} // namespace

// From trial 128 on the search screens blocks of 64 trials at once; a period at any offset
// within a block, or just past one, must be found, also where the elements a block screens
// cross the edge of a storage chunk (4096 bytes, 4096 elements of 8 bytes). The turns are random
// values, or random bits, where many trials pass the screen and fail later: no wheel's gaps,
// whose periods are all multiples of 8 beyond the first three.
template <class T> void expect_screened_search_finds_every_period()
{
    std::vector<std::size_t> periods;
    for (std::size_t period = 127; period <= 300; ++period) {
        periods.push_back(period);
    }
    for (std::size_t period = 4020; period <= 4110; ++period) {
        periods.push_back(period);
    }
    std::mt19937 rng(12);
    for (const unsigned alphabet : {256U, 2U}) {
        for (const std::size_t period : periods) {
            std::vector<T> turn(period);
            for (T& x : turn) {
                x = static_cast<T>(rng() % alphabet);
            }
            std::vector<T> xs;
            for (std::size_t k = 0; k < 7; ++k) {
                xs.insert(xs.end(), turn.begin(), turn.end());
            }
            const std::vector<T> expected = naive_period(xs);
            // An unbounded sequence, so that only a correct search can end.
            const Seq<T> repeating(
                [turn](wheel::Sink<T>& out, std::size_t) { out.push(turn[out.size() % turn.size()]); });
            ASSERT_EQ(wheel::get_period(repeating).to_vector(), expected) << "period " << period << " of " << alphabet;
            ASSERT_EQ(wheel::get_period(Seq<T>(xs)).to_vector(), expected) << "period " << period << " of " << alphabet;
        }
    }
}

TEST(GetPeriod, EveryTrialOfTheScreenedBlocksIsTried)
{
    expect_screened_search_finds_every_period<std::uint8_t>();
    expect_screened_search_finds_every_period<std::int64_t>();
}

TEST(GetPeriod, FiniteSequenceThatNeverRepeatsFails)
{
    for (const std::vector<int>& xs : {std::vector<int>{5}, {2, 2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}) {
        EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::get_period(Seq<int>(xs)); }),
                  "no gap cycle: the sequence ends before its front repeats five times")
            << xs.size();
    }
}

TEST(GetPeriod, WheelCyclesReadFiveTurns)
{
    struct Case {
        long first_number;
        long primorial;
        std::vector<long> cycle;
        std::size_t candidates_read;
        long last_candidate;
    };
    const std::vector<Case> cases = {
        {2, 1, {1}, 6, 7},
        {3, 2, {2}, 6, 13},
        {5, 6, {2, 4}, 11, 35},
        {7, 30, {4, 2, 4, 2, 4, 6, 2, 6}, 41, 157},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("first number " + std::to_string(c.first_number) + ", primorial " + std::to_string(c.primorial));
        const Seq<long> candidates = coprimes(c.first_number, c.primorial);
        const wheel::Slice<long> cycle = wheel::get_period(wheel::rzn(candidates));
        EXPECT_EQ(cycle.to_vector(), c.cycle);
        EXPECT_EQ(candidates.produced(), c.candidates_read);
        EXPECT_EQ(candidates[c.candidates_read - 1], c.last_candidate);
    }
}

TEST(GetPeriod, TheCycleOfTwoToSevenGapByGap)
{
    const std::vector<long> expected = {2, 4, 2, 4, 6, 2, 6, 4, 2, 4, 6, 6, 2, 6, 4, 2, 6, 4, 6, 8, 4, 2,  4, 2,
                                        4, 8, 6, 4, 6, 2, 4, 6, 2, 6, 6, 4, 2, 4, 6, 2, 6, 4, 2, 4, 2, 10, 2, 10};
    const Seq<long> candidates = coprimes(11, 210);
    EXPECT_EQ(wheel::get_period(wheel::rzn(candidates)).to_vector(), expected);
    EXPECT_EQ(candidates.produced(), 241U);
    EXPECT_EQ(candidates[240], 1061);
}

TEST(GetPeriod, OnArbitraryPrecisionCandidates)
{
    // nums with the base primes 2, 3, 5 gives the same candidates as the coprimality test.
    const Seq<Int> candidates = wheel::nums(Int(7), {2, 3, 5});
    const wheel::Slice<Int> cycle = wheel::get_period(wheel::rzn(candidates));
    EXPECT_EQ(cycle.to_vector(), (std::vector<Int>{4, 2, 4, 2, 4, 6, 2, 6}));
    EXPECT_EQ(candidates.produced(), 41U);
}
