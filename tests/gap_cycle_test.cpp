#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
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

TEST(GetPeriod, FiniteSequenceThatNeverRepeatsFails)
{
    const std::string text = "no gap cycle: the sequence ends before its front repeats five times";
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::get_period(Seq<int>{5}); }), text);
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::get_period(Seq<int>{2, 2, 2, 2}); }), text);
    EXPECT_EQ(failure_text<wheel::Error>([] {
                  (void)wheel::get_period(Seq<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
              }),
              text);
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
