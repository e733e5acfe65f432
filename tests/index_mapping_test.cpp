#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "failure_text.hpp"
#include "wheel/wheel.hpp"
#include "wheel_oracle.hpp"

using wheel::Int;
using wheel::Seq;

namespace {

const std::vector<Int> cycle_2_3{2, 4};
const std::vector<Int> cycle_2_5{4, 2, 4, 2, 4, 6, 2, 6};

template <class T> std::vector<T> first(const Seq<T>& xs, std::size_t n)
{
    return std::vector<T>(xs.begin(), xs.iterator_at(xs.extent(n)));
}

} // namespace

TEST(FindNumByIdx, SmallWheels)
{
    struct Case {
        const std::vector<Int>& cycle;
        long first_number;
        long index;
        long number;
    };
    const std::vector<Case> cases = {
        {cycle_2_3, 5, 0, 5},  {cycle_2_3, 5, 1, 7},   {cycle_2_3, 5, 2, 11},  {cycle_2_3, 5, 3, 13},
        {cycle_2_3, 5, 4, 17}, {cycle_2_3, 5, -1, 1},  {cycle_2_3, 5, -2, -1}, {cycle_2_3, 5, -3, -5},
        {cycle_2_5, 7, 0, 7},  {cycle_2_5, 7, 1, 11},  {cycle_2_5, 7, 2, 13},  {cycle_2_5, 7, 3, 17},
        {cycle_2_5, 7, 4, 19}, {cycle_2_5, 7, 5, 23},  {cycle_2_5, 7, 6, 29},  {cycle_2_5, 7, 7, 31},
        {cycle_2_5, 7, 8, 37}, {cycle_2_5, 7, 16, 67}, {cycle_2_5, 7, -1, 1},  {cycle_2_5, 7, -2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wheel::find_num_by_idx(Int(c.index), c.cycle, Int(c.first_number)), c.number) << c.index;
    }
}

TEST(FindIdxByNum, SmallWheelsMapBetweenCandidatesToTheLowerOne)
{
    struct Case {
        const std::vector<Int>& cycle;
        long first_number;
        long from;
        long to;
        long index;
    };
    const std::vector<Case> cases = {
        {cycle_2_3, 5, 5, 6, 0},   {cycle_2_3, 5, 7, 10, 1},  {cycle_2_3, 5, 11, 12, 2}, {cycle_2_3, 5, 13, 16, 3},
        {cycle_2_3, 5, 1, 4, -1},  {cycle_2_3, 5, -1, 0, -2}, {cycle_2_5, 7, 7, 10, 0},  {cycle_2_5, 7, 11, 12, 1},
        {cycle_2_5, 7, 29, 30, 6}, {cycle_2_5, 7, 31, 36, 7}, {cycle_2_5, 7, 37, 37, 8}, {cycle_2_5, 7, 49, 49, 12},
        {cycle_2_5, 7, 1, 6, -1},  {cycle_2_5, 7, 0, 0, -2},
    };
    for (const Case& c : cases) {
        for (long x = c.from; x <= c.to; ++x) {
            EXPECT_EQ(wheel::find_idx_by_num(Int(x), c.cycle, Int(c.first_number)), c.index) << x;
        }
    }
}

TEST(IndexMapping, OneGapCycleIsAShift)
{
    const std::vector<Int> cycle{1};
    for (long v = -50; v <= 50; ++v) {
        EXPECT_EQ(wheel::find_num_by_idx(Int(v), cycle, Int(2)), v + 2);
        EXPECT_EQ(wheel::find_idx_by_num(Int(v), cycle, Int(2)), v - 2);
    }
}

// The wheels of the first 1 to 5 primes, with their cycles from the generator's own search, against
// the candidates listed by gcd over two turns on either side of the first number.
class IndexMappingOfWheel : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(IndexMappingOfWheel, AgreesWithTheListedCandidates)
{
    const oracle::Wheel w = oracle::wheel_of(GetParam());
    const Int first(w.first_number);
    const long reach = 2 * w.primorial + 7;
    const auto listed = oracle::candidates(w.primorial, w.first_number, w.first_number - reach, w.first_number + reach);
    ASSERT_LE(listed.front().index, -static_cast<long>(2 * w.cycle.size()));
    ASSERT_GE(listed.back().index, static_cast<long>(2 * w.cycle.size()));
    for (const oracle::Candidate& c : listed) {
        ASSERT_EQ(wheel::find_num_by_idx(Int(c.index), w.cycle_view, first), c.number) << c.index;
        ASSERT_EQ(wheel::find_idx_by_num(Int(c.number), w.cycle, first), c.index) << c.number;
    }
    // Every x between two listed candidates maps to the lower one: C(k) <= x < C(k + 1).
    for (std::size_t k = 0; k + 1 < listed.size(); ++k) {
        for (long x = listed[k].number; x < listed[k + 1].number; ++x) {
            ASSERT_EQ(wheel::find_idx_by_num(Int(x), w.cycle_view, first), listed[k].index) << x;
        }
    }
}

TEST_P(IndexMappingOfWheel, RoundTripsFromIndices)
{
    const oracle::Wheel w = oracle::wheel_of(GetParam());
    const Int first(w.first_number);
    const long n = static_cast<long>(w.cycle.size());
    for (long i = -3 * n - 5; i <= 3 * n + 5; ++i) {
        const Int number = wheel::find_num_by_idx(Int(i), w.cycle, first);
        ASSERT_EQ(wheel::find_idx_by_num(number, w.cycle, first), i);
        ASSERT_EQ(wheel::find_idx_by_num(number - 1, w.cycle, first), i - 1) << "the candidate below is C(i - 1)";
    }
}

INSTANTIATE_TEST_SUITE_P(FirstPrimes, IndexMappingOfWheel, ::testing::Range<std::int32_t>(1, 6));

TEST(IndexMapping, SumsRunOnAcrossStorageChunks)
{
    // The count-6 cycle (5760 gaps) lies in two storage chunks of its sequence; the walks must
    // carry their sums from one into the next. Indices around the chunk border, in either
    // direction and a turn below 0, against the candidates listed by gcd.
    const oracle::Wheel w = oracle::wheel_of(6);
    std::size_t runs = 0;
    std::size_t first_run = 0;
    w.cycle_view.for_each_run([&](std::span<const Int> run) { first_run = runs++ == 0 ? run.size() : first_run; });
    ASSERT_GE(runs, 2U);
    const long border = static_cast<long>(first_run);
    const long n = static_cast<long>(w.cycle.size());
    const auto listed = oracle::candidates(w.primorial, w.first_number, w.first_number - w.primorial,
                                           w.first_number + w.primorial + w.primorial / 2);
    for (const oracle::Candidate& c : listed) {
        const long offset = ((c.index % n) + n) % n; // the index within its turn
        if (offset < border - 6 || offset > border + 6) {
            continue;
        }
        ASSERT_EQ(wheel::find_num_by_idx(Int(c.index), w.cycle_view, Int(w.first_number)), c.number) << c.index;
        ASSERT_EQ(wheel::find_idx_by_num(Int(c.number), w.cycle_view, Int(w.first_number)), c.index) << c.number;
        ASSERT_EQ(wheel::find_idx_by_num(Int(c.number + 1), w.cycle_view, Int(w.first_number)), c.index)
            << c.number + 1;
    }
}

TEST(IndexMapping, CyclesWithGapsOfZeroOrLessAreRefused)
{
    // As the precomputed wheel refuses them; a cycle that sums to 0 keeps its divide-by-zero
    // failure in the number direction, where the sum is the divisor.
    struct Case {
        std::vector<Int> cycle;
        std::string by_index;  // failure of find_num_by_idx
        std::string by_number; // failure of find_idx_by_num
    };
    const std::vector<Case> cases = {
        {{0}, "gap 0 of the cycle is not positive: 0", "divide by zero"},
        {{3, -1}, "gap 1 of the cycle is not positive: -1", "gap 1 of the cycle is not positive: -1"},
        {{4, -4}, "gap 1 of the cycle is not positive: -4", "divide by zero"},
        {{2, 0, 4}, "gap 1 of the cycle is not positive: 0", "gap 1 of the cycle is not positive: 0"},
        {{-2, 4, 0}, "gap 0 of the cycle is not positive: -2", "gap 0 of the cycle is not positive: -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("the cycle refused with \"" + c.by_index + "\"");
        for (const long v : {-7L, 0L, 5L, 12L}) {
            SCOPED_TRACE("argument " + std::to_string(v));
            EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::find_num_by_idx(Int(v), c.cycle, Int(5)); }),
                      c.by_index);
            EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::find_idx_by_num(Int(v), c.cycle, Int(5)); }),
                      c.by_number);
        }
        const Seq<Int> stored(c.cycle);
        const wheel::Slice<Int> view = stored.slice(0, c.cycle.size());
        EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::find_num_by_idx(Int(3), view, Int(5)); }), c.by_index);
        EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::PrecomputedWheel(c.cycle, Int(5)); }),
                  c.by_index.starts_with("gap") ? c.by_index : c.by_number)
            << "the same refusal as the precomputed wheel";
    }
}

TEST(IndexMapping, SlicesOfUnproducedOrMissingGaps)
{
    // A slice of gaps not yet produced produces them; one past the end of its sequence is
    // refused before any walk, which would otherwise read past the sequence's end.
    const wheel::Slice<Int> unproduced(wheel::rzn(wheel::nums(Int(7), {2, 3, 5})), 0, 8);
    EXPECT_EQ(wheel::find_num_by_idx(Int(16), unproduced, Int(7)), 67);
    EXPECT_EQ(wheel::find_idx_by_num(Int(49), unproduced, Int(7)), 12);
    EXPECT_EQ(failure_text<wheel::Error>([] {
                  (void)wheel::find_idx_by_num(Int(11), wheel::Slice<Int>(Seq<Int>{2, 4}, 0, 3), Int(5));
              }),
              "a slice reaches past the end of its sequence");
    EXPECT_EQ(failure_text<wheel::Error>([] {
                  (void)wheel::find_num_by_idx(Int(1), wheel::Slice<Int>(Seq<Int>{4, 2}, 5, 3), Int(5));
              }),
              "a slice reaches past the end of its sequence");
}

TEST(IndexMapping, HugeValuesFollowTheTurns)
{
    // C(i + k n) = C(i) + k S for any k, here with k of about 300 digits and of either sign.
    Int k;
    mpz_ui_pow_ui(k.get_mpz_t(), 10, 300);
    k += 12345;
    for (const Int& turns : {k, Int(-k)}) {
        for (long i = -9; i <= 9; ++i) {
            const Int base = wheel::find_num_by_idx(Int(i), cycle_2_5, Int(7));
            const Int far = wheel::find_num_by_idx(Int(i + turns * 8), cycle_2_5, Int(7));
            EXPECT_EQ(far, base + turns * 30);
            EXPECT_EQ(wheel::find_idx_by_num(far, cycle_2_5, Int(7)), i + turns * 8);
            EXPECT_EQ(wheel::find_idx_by_num(far + 1, cycle_2_5, Int(7)), i + turns * 8);
        }
    }
}

TEST(IndexMapping, Failures)
{
    const std::vector<Int> empty;
    const wheel::Slice<Int> empty_view;
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::find_num_by_idx(Int(3), empty, Int(7)); }),
              "divide by zero");
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::find_num_by_idx(Int(3), empty_view, Int(7)); }),
              "divide by zero");
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::find_idx_by_num(Int(3), empty, Int(7)); }),
              "empty sequence");
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::find_idx_by_num(Int(3), empty_view, Int(7)); }),
              "empty sequence");
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::find_idx_by_num(Int(3), std::vector<Int>{0}, Int(7)); }),
              "divide by zero");
    EXPECT_EQ(failure_text<wheel::Error>([] {
                  (void)wheel::find_idx_by_num(Int(3), std::vector<Int>{4, -4}, Int(7));
              }),
              "divide by zero");
}

TEST(DivIdx, FiniteValues)
{
    const Seq<Int> front(first(wheel::sieve_2_5(), 16));
    ASSERT_EQ(front[15], 61);
    EXPECT_EQ(first(wheel::div_idx(front, Int(7)), 10), (std::vector<Int>{0, 12}));
    EXPECT_EQ(first(wheel::div_idx(front, Int(11)), 10), (std::vector<Int>{1}));
    const Seq<Int> mixed{Int(-14), Int(3), Int(0), Int(21)};
    EXPECT_EQ(first(wheel::div_idx(mixed, Int(-7)), 10), (std::vector<Int>{0, 2, 3}));
}

TEST(DivIdx, UnboundedWheel)
{
    const Seq<Int> d = wheel::div_idx(wheel::sieve_2_5(), Int(7));
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], 12);
    EXPECT_EQ(d[2], 19);
    EXPECT_EQ(first(d, 6), (std::vector<Int>{0, 12, 19, 23, 30, 34}));
    // Against the elements themselves, further out.
    for (std::size_t j = 0; j < 200; ++j) {
        const Int& position = d[j];
        ASSERT_TRUE(mpz_divisible_ui_p(wheel::sieve_2_5()[position.get_ui()].get_mpz_t(), 7) != 0);
    }
}

TEST(DivIdx, WalksOnlyAsFarAsAsked)
{
    // The naturals 1, 2, 3, ...; the third multiple of 5 is element 14.
    const Seq<Int> naturals([](wheel::Sink<Int>& out, std::size_t) { out.push(wheel::int_from(out.size() + 1)); });
    const Seq<Int> d = wheel::div_idx(naturals, Int(5));
    EXPECT_EQ(naturals.produced(), 0U);
    EXPECT_EQ(d[2], 14);
    EXPECT_EQ(naturals.produced(), 15U);
}

namespace {

// Counts the blocks that GMP holds, through its memory functions, while it lives.
class GmpBlocks {
  public:
    GmpBlocks()
    {
        mp_get_memory_functions(&alloc_, &realloc_, &free_);
        mp_set_memory_functions(&GmpBlocks::allocate, &GmpBlocks::reallocate, &GmpBlocks::release);
    }
    GmpBlocks(const GmpBlocks&) = delete;
    GmpBlocks& operator=(const GmpBlocks&) = delete;
    ~GmpBlocks() { mp_set_memory_functions(alloc_, realloc_, free_); }
    [[nodiscard]] static long live() { return live_; }

  private:
    static void* allocate(std::size_t n)
    {
        ++live_;
        return alloc_(n);
    }
    static void* reallocate(void* p, std::size_t old_size, std::size_t new_size)
    {
        return realloc_(p, old_size, new_size);
    }
    static void release(void* p, std::size_t n)
    {
        --live_;
        free_(p, n);
    }
    static inline void* (*alloc_)(std::size_t) = nullptr;
    static inline void* (*realloc_)(void*, std::size_t, std::size_t) = nullptr;
    static inline void (*free_)(void*, std::size_t) = nullptr;
    static inline long live_ = 0;
};

} // namespace

TEST(DivIdx, LetsGoOfTheValuesItAloneHolds)
{
    // Each value above 2^64 holds one GMP block. Walking 90000 of them with div_idx as their
    // only holder must keep about a storage chunk of them, not all; the positions stay kept.
    const GmpBlocks blocks;
    const Int start = Int(10000) << 100; // a multiple of 10000: the multiples are 10000 apart from position 0
    constexpr long walked = 90000;
    const long before = GmpBlocks::live();
    const Seq<Int> alone = wheel::div_idx(wheel::nums(start, {}), Int(10000));
    EXPECT_EQ(alone[9], walked);
    const long kept_alone = GmpBlocks::live() - before;
    EXPECT_LT(kept_alone, walked / 10) << "the walked values were let go";

    // A caller that keeps its own handle keeps every value, as memoization promises.
    const Seq<Int> values = wheel::nums(start, {});
    const Seq<Int> shared = wheel::div_idx(values, Int(10000));
    EXPECT_EQ(shared[9], alone[9]);
    EXPECT_GE(values.produced(), static_cast<std::size_t>(walked * 9 / 10));
    EXPECT_GT(GmpBlocks::live() - before - kept_alone, walked * 9 / 10);
    EXPECT_EQ(values[0], start) << "still readable from the front";
}

TEST(DivIdx, AnIteratorOfTheMovedInValuesReadsOn)
{
    // An iterator is a handle on the values: while one lives the walk lets nothing go, so it
    // reads the front (and on) after the walk has passed it by several storage chunks.
    Seq<Int> values = wheel::nums(Int(1), {}); // 1, 2, 3, ...: value k + 1 at position k
    const auto front = values.begin();
    const auto later = values.iterator_at(5);
    const Seq<Int> multiples = wheel::div_idx(std::move(values), Int(10000));
    EXPECT_EQ(multiples[9], 99999); // 100000 = 10 * 10000
    EXPECT_EQ(*front, 1);
    EXPECT_EQ(*later, 6);
    EXPECT_EQ(front[70000], 70001);
}

TEST(DivIdx, ZeroDivisorFailsOnlyWhenAnElementIsTested)
{
    const Seq<Int> none = wheel::div_idx(Seq<Int>{}, Int(0));
    EXPECT_EQ(none.extent(5), 0U);
    const Seq<Int> some = wheel::div_idx(Seq<Int>{Int(4)}, Int(0)); // building it tests nothing
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)some[0]; }), "divide by zero");
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::div_idx(wheel::sieve_2_5(), Int(0))[0]; }),
              "divide by zero");
}

TEST(DivIdx, BoundedPositionTypeEndsAfterItsLargestValue)
{
    // 1 divides every element, so the positions are 0 .. 255 and then the result ends.
    const Seq<std::uint8_t> d = wheel::div_idx<std::uint8_t>(wheel::sieve_2_5(), Int(1));
    EXPECT_EQ(d.extent(1000), 256U);
    EXPECT_EQ(d[255], 255);
}

TEST(IntegerLen, CountsElements)
{
    EXPECT_EQ(wheel::integer_len(std::vector<Int>{}), 0);
    EXPECT_EQ(wheel::integer_len(cycle_2_5), 8);
    EXPECT_EQ(wheel::integer_len(Seq<Int>{}), 0);
    EXPECT_EQ(wheel::integer_len(Seq<Int>{Int(3), Int(1), Int(4)}), 3);
    EXPECT_EQ(wheel::integer_len(oracle::wheel_of(4).cycle_view), 48);
}
