#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "failure_text.hpp"
#include "largest_request.hpp"
#include "sanitizer.hpp"
#include "wheel/wheel.hpp"
#include "wheel_oracle.hpp"

using wheel::Int;
using wheel::PrecomputedWheel;

namespace {

Int power_of_ten(unsigned long e)
{
    Int p;
    // GMP writes the power straight into p through its C handle. The result is exact at any size,
    // which a floating-point power of ten would not be.
    mpz_ui_pow_ui(p.get_mpz_t(), 10, e);
    return p;
}

// Values of every size and sign: half of them within a few machine words, half up to 1200 bits.
Int random_value(gmp_randclass& rng)
{
    // A fair draw picks the bound on the bit length, and the length itself is then drawn below
    // that bound. Drawing the value directly from a 1200-bit range would almost never give a small
    // one.
    const unsigned long limit = Int(rng.get_z_range(2)) == 0 ? 140 : 1200;
    // The length may be 0, which gives the value 0, and is at most one less than the limit, so 139
    // or 1199 bits.
    Int value = rng.get_z_bits(Int(rng.get_z_range(limit)).get_ui());
    // In gmpxx, -value is an expression object and not an Int; the conversion gives both arms of
    // the conditional the same type.
    return Int(rng.get_z_range(2)) == 0 ? value : Int(-value);
}

// Arguments at the edges of the machine-word path: around 0, +-2^63 and +-2^64.
std::vector<Int> edge_values(const Int& first_number)
{
    // The shift is done on an Int, because 2^63 does not fit a signed 64-bit integer.
    const Int two_63 = Int(1) << 63;
    std::vector<Int> values;
    // The last two centres matter because a number is mapped by its distance from the first
    // number: that distance can leave the machine word while the number itself is still inside it,
    // or the other way round. The 8 centres with 81 values each give 648 values, and repeats do no
    // harm.
    for (const Int& centre : {Int(0), first_number, two_63, Int(-two_63), Int(two_63 << 1), Int(-(two_63 << 1)),
                              Int(first_number + two_63), Int(first_number - two_63)}) {
        for (long d = -40; d <= 40; ++d) {
            values.emplace_back(centre + d);
        }
    }
    return values;
}

// The precomputed wheel against the walk over the cycle, in both directions.
void expect_agreement(const PrecomputedWheel& fast, const std::vector<Int>& cycle, const std::vector<Int>& values)
{
    // The first number is read back from the wheel, so the walk cannot be given a different origin
    // by mistake. The cycle has no such link: the caller must pass the one the wheel was built
    // from.
    const Int& first = fast.first_number();
    for (const Int& v : values) {
        // Each value is used once as an index and once as a number. A failed ASSERT leaves only
        // this helper, so the calling test goes on, for example with its next first number.
        ASSERT_EQ(fast.find_num_by_idx(v), wheel::find_num_by_idx(v, cycle, first)) << "index " << v;
        ASSERT_EQ(fast.find_idx_by_num(v), wheel::find_idx_by_num(v, cycle, first)) << "number " << v;
    }
}

} // namespace

// The parameter is the number of base primes, handed to the oracle to obtain the cycle and its
// primorial.
class PrecomputedWheelOfCount : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(PrecomputedWheelOfCount, AgreesWithTheWalkOnEveryValueOfTwoTurns)
{
    const oracle::Wheel w = oracle::wheel_of(GetParam());
    // This wheel is built from cycle_view and the one in the next test from cycle, so both forms
    // of argument are exercised, while the walk takes cycle each time.
    const PrecomputedWheel fast(w.cycle_view, Int(w.first_number));
    EXPECT_EQ(fast.cycle_length(), w.cycle.size());
    EXPECT_EQ(fast.period_sum(), w.primorial);
    std::vector<Int> values;
    // Two whole turns to each side of zero plus 3 values beyond, so the seams between turns are
    // crossed. For 5 primes the primorial is 2310 and the range is -4623 to 4623.
    for (long v = -2 * w.primorial - 3; v <= 2 * w.primorial + 3; ++v) {
        values.emplace_back(v);
    }
    expect_agreement(fast, w.cycle, values);
}

TEST_P(PrecomputedWheelOfCount, AgreesWithTheWalkOnRandomAndEdgeValues)
{
    const oracle::Wheel w = oracle::wheel_of(GetParam());
    gmp_randclass rng(gmp_randinit_mt);
    // A fixed seed for each count makes a failure repeatable. The generator lives outside the
    // loop, so each first number gets different random values.
    rng.seed(static_cast<unsigned long>(GetParam()));
    // The usual first number, one at the edge of a machine word and one of about 300 digits.
    for (const Int& first : {Int(w.first_number), Int(Int(LONG_MAX) - 5), Int(-power_of_ten(300) - 17)}) {
        const PrecomputedWheel fast(w.cycle, first);
        std::vector<Int> values = edge_values(first);
        for (int k = 0; k < 300; ++k) {
            values.push_back(random_value(rng));
        }
        expect_agreement(fast, w.cycle, values);
    }
}

// The end of Range is exclusive: the counts are 1 to 5.
INSTANTIATE_TEST_SUITE_P(FirstPrimes, PrecomputedWheelOfCount, ::testing::Range<std::int32_t>(1, 6));

TEST(PrecomputedWheel, BuiltFromTheCompactCycleItMapsTheCandidates)
{
    // Every number of two turns around the first number, against the numbers prime to the primorial.
    for (std::int32_t count = 1; count <= 5; ++count) {
        const wheel::PrimeWheel compact = wheel::prime_wheel(count);
        const PrecomputedWheel fast(compact);
        // The conversions to long lose nothing, since the largest wheel here has period sum 2310
        // and first number 13.
        const long primorial = compact.period_sum.get_si();
        const long first = compact.first_number.get_si();
        for (const oracle::Candidate c :
             oracle::candidates(primorial, first, first - 2 * primorial, first + 2 * primorial)) {
            // Candidates map to each other exactly in both directions, so these two lines also
            // show that the mappings are inverse to each other.
            ASSERT_EQ(fast.find_num_by_idx(Int(c.index)), c.number) << count;
            ASSERT_EQ(fast.find_idx_by_num(Int(c.number)), c.index) << count;
        }
    }
}

TEST(PrecomputedWheel, KnownValuesOfTheWheelOf2To5)
{
    const PrecomputedWheel fast(std::vector<Int>{4, 2, 4, 2, 4, 6, 2, 6}, Int(7));
    EXPECT_EQ(fast.find_num_by_idx(Int(16)), 67);
    EXPECT_EQ(fast.find_num_by_idx(Int(-2)), -1);
    EXPECT_EQ(fast.find_idx_by_num(Int(49)), 12);
    EXPECT_EQ(fast.find_idx_by_num(Int(36)), 7);
    EXPECT_EQ(fast.find_idx_by_num(Int(0)), -2);
    const Int far = power_of_ten(300);
    // A shift by 10^300 turns adds 8 indexes and 30 numbers a turn, so the result is that of index
    // 16, which is 67, plus 30 * 10^300.
    EXPECT_EQ(fast.find_num_by_idx(far * 8 + 16), far * 30 + 67);
    // For a negative number the turn has to be rounded down, not towards zero: -30 * 10^300 + 36
    // lies 10^300 turns below 36, whose index is 7.
    EXPECT_EQ(fast.find_idx_by_num(-far * 30 + 36), -far * 8 + 7);
}

TEST(PrecomputedWheel, TableEntriesAreTheSmallestThatHoldAnIndex)
{
    struct Case {
        std::size_t gaps;
        std::size_t entry_bytes;
    };
    // The sizes sit on both sides of each step. 256 gaps have indexes 0 to 255, which fit one
    // byte; 257 gaps need index 256 and so two bytes. The same happens between 65536 and 65537.
    for (const Case c : {Case{1, 1}, Case{256, 1}, Case{257, 2}, Case{65536, 2}, Case{65537, 4}}) {
        // A cycle of ones: every number is a candidate, so index = number - first number.
        const std::vector<Int> ones(c.gaps, Int(1));
        const PrecomputedWheel fast(ones, Int(-3));
        EXPECT_EQ(fast.entry_bytes(), c.entry_bytes) << c.gaps;
        const long last = static_cast<long>(c.gaps) - 1;
        // The ends of a turn and their neighbours: last + 1 starts the second turn, -last - 1 is
        // one full turn back, and 3 * last + 2 is the final index of the third turn. With a single
        // gap last is 0, so last - 1 is simply -1.
        for (const long i : {0L, 1L, last - 1, last, last + 1, -last - 1, 3 * last + 2}) {
            EXPECT_EQ(fast.find_idx_by_num(Int(i - 3)), i) << c.gaps;
            EXPECT_EQ(fast.find_num_by_idx(Int(i)), i - 3) << c.gaps;
        }
    }
    EXPECT_EQ(PrecomputedWheel(oracle::wheel_of(4).cycle, Int(11)).entry_bytes(), 1U); // 48 gaps
    // 480 gaps exceed the 256 that one-byte entries can number, while the 48 of the wheel before
    // do not.
    EXPECT_EQ(PrecomputedWheel(oracle::wheel_of(5).cycle, Int(13)).entry_bytes(), 2U); // 480 gaps
}

TEST(PrecomputedWheel, MovedFromWheelRefusesToMap)
{
    PrecomputedWheel source(std::vector<Int>{4, 2, 4, 2, 4, 6, 2, 6}, Int(7));
    const PrecomputedWheel moved = std::move(source);
    EXPECT_EQ(moved.find_num_by_idx(Int(16)), 67);
    const std::string refusal = "a precomputed wheel was used after it was moved from";
    // NOLINTBEGIN(bugprone-use-after-move,clang-analyzer-cplusplus.Move): the use after the move is the point
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)source.find_num_by_idx(Int(3)); }), refusal);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)source.find_idx_by_num(Int(3)); }), refusal);
    PrecomputedWheel assigned(std::vector<Int>{1}, Int(2));
    // The target was usable until now; the assignment must replace its tables by the moved-from
    // state, not leave the old cycle {1} answering.
    assigned = std::move(source);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)assigned.find_idx_by_num(Int(3)); }), refusal)
        << "a moved-from wheel passes its state on";
    // moved is const, so this copies its tables and leaves it usable, and source gets a full state
    // again.
    source = moved;
    // NOLINTEND(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(source.find_idx_by_num(Int(49)), 12) << "assigned to again, it works again";
}

TEST(PrecomputedWheel, MovedIntoItselfKeepsItsTables)
{
    PrecomputedWheel w(std::vector<Int>{4, 2, 4, 2, 4, 6, 2, 6}, Int(7));
    // The second name makes source and target of the move the same object without writing w =
    // std::move(w), which compilers warn about.
    PrecomputedWheel& same = w;
    w = std::move(same);
    // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move): a self-move leaves w as it was
    EXPECT_EQ(w.find_num_by_idx(Int(16)), 67);
    EXPECT_EQ(w.find_idx_by_num(Int(49)), 12);
    // The size proves that both tables survived: 30 + 64 = 94 bytes.
    EXPECT_EQ(w.table_bytes(), 30 + 8 * sizeof(std::uint64_t));
}

TEST(PrecomputedWheel, RefusesWhatItCannotHold)
{
    EXPECT_EQ(failure_text<wheel::Error>([] { PrecomputedWheel(std::vector<Int>{}, Int(7)); }), "empty sequence");
    EXPECT_EQ(failure_text<wheel::Error>([] { PrecomputedWheel(wheel::Slice<Int>(), Int(7)); }), "empty sequence");
    EXPECT_EQ(failure_text<wheel::Error>([] {
                  PrecomputedWheel(std::vector<Int>{2, 0, 4}, Int(7));
              }),
              "gap 1 of the cycle is not positive: 0");
    EXPECT_EQ(failure_text<wheel::Error>([] {
                  PrecomputedWheel(std::vector<Int>{2, 4, -6}, Int(7));
              }),
              "gap 2 of the cycle is not positive: -6");
    EXPECT_EQ(failure_text<wheel::Error>([] {
                  PrecomputedWheel(std::vector<std::uint8_t>{2, 4, 0}, Int(7));
              }),
              "gap 2 of the cycle is not positive: 0");
    EXPECT_EQ(failure_text<wheel::Error>([] { PrecomputedWheel(std::vector<std::uint8_t>{}, Int(7)); }),
              "empty sequence");
    // The 2-3-5 wheel takes 30 one-byte entries and 8 prefix sums of 64 bits.
    const std::vector<Int> cycle{4, 2, 4, 2, 4, 6, 2, 6};
    const std::size_t bytes = 30 + 8 * 8;
    EXPECT_EQ(PrecomputedWheel(cycle, Int(7), bytes).table_bytes(), bytes);
    EXPECT_EQ(failure_text<wheel::MemoryRefusal>([&] { PrecomputedWheel(cycle, Int(7), bytes - 1); }),
              "a precomputed wheel of period sum 30 needs " + std::to_string(bytes) +
                  " bytes, more than the given room of " + std::to_string(bytes - 1) + " bytes");
    // Under a limit of everything, a table longer than any vector may be is refused as one that
    // could not be allocated, before any allocation.
    const Int two_63 = Int(1) << 63;
    EXPECT_EQ(failure_text<wheel::MemoryRefusal>([&] { PrecomputedWheel(std::vector<Int>{two_63}, Int(7), SIZE_MAX); }),
              "a precomputed wheel of period sum " + two_63.get_str() + " needs " + Int(two_63 + 8).get_str() +
                  " bytes, which could not be allocated");
    // A sum beyond any machine's memory is refused by the default limit before allocating.
    const std::string refusal =
        failure_text<wheel::MemoryRefusal>([] { PrecomputedWheel(std::vector<Int>{power_of_ten(30)}, Int(7)); });
    EXPECT_EQ(refusal.rfind("a precomputed wheel of period sum 1000000000000000000000000000000 needs ", 0), 0U)
        << refusal;
}

// The sum and length of a wheel from prime_wheel are known, so tables beyond the limit are
// refused before its cycle is copied or summed (count 10's is 1 GB of gaps).
TEST(PrecomputedWheel, AWheelBeyondTheLimitIsRefusedBeforeItsCycleIsRead)
{
    const wheel::PrimeWheel w = wheel::prime_wheel(8, UINT64_MAX);
    // 9699690 entries of 4 bytes (the turn has 1658880 gaps, more than 65536) and 1658880
    // prefix sums of 8 bytes.
    const std::string refusal = "a precomputed wheel of period sum 9699690 needs 52069800 bytes, more than the given "
                                "room of 1000000 bytes";
    std::string text;
    const std::size_t largest = largest_request_during(
        [&] { text = failure_text<wheel::MemoryRefusal>([&] { PrecomputedWheel(w, 1'000'000); }); });
    EXPECT_EQ(text, refusal);
    EXPECT_LT(largest, std::size_t{1} << 16) << "the cycle of 1658880 gaps was copied";
    // The same gaps as a slice alone are summed where they lie, not copied first.
    const std::size_t largest_of_slice = largest_request_during([&] {
        text = failure_text<wheel::MemoryRefusal>([&] { PrecomputedWheel(w.period, w.first_number, 1'000'000); });
    });
    EXPECT_EQ(text, refusal);
    EXPECT_LT(largest_of_slice, std::size_t{1} << 16) << "the slice of 1658880 gaps was copied";
    // Within the limit it builds as from the cycle itself.
    EXPECT_EQ(PrecomputedWheel(w, 52069800).table_bytes(), 52069800U);
    EXPECT_NE(failure_text<wheel::Error>([&] { PrecomputedWheel(w, 52069799); }), "no failure");
}

// A table's entries hold the indices 0 .. length - 1, so at the lengths 256, 65536 and 2^32 the
// narrower width still serves, and the limit counts that width: period sum × width + length × 8
// bytes (the prefix sums), a table at exactly its bytes built, one byte less refused.
TEST(PrecomputedWheel, TheLimitCountsTheWidthOfTheLargestIndex)
{
    for (const auto& [gaps, width] : {std::pair<std::size_t, std::size_t>{256, 1}, {65536, 2}}) {
        const std::vector<Int> ones(gaps, Int(1)); // the period sum is the length
        const std::size_t bytes = gaps * width + gaps * 8;
        EXPECT_EQ(PrecomputedWheel(ones, Int(0), bytes).table_bytes(), bytes) << gaps << " gaps";
        EXPECT_EQ(failure_text<wheel::Error>([&] { PrecomputedWheel(ones, Int(0), bytes - 1); }),
                  "a precomputed wheel of period sum " + std::to_string(gaps) + " needs " + std::to_string(bytes) +
                      " bytes, more than the given room of " + std::to_string(bytes - 1) + " bytes")
            << gaps << " gaps";
    }
    // 2^32 gaps of 1, one shared chunk held throughout (the sequence's tables take about 40 MB),
    // as a wheel whose sum and length are known: its refusal names 4-byte entries.
    constexpr std::size_t chunk = wheel::detail::SeqStore<std::uint8_t>::chunk_size;
    const std::shared_ptr<std::uint8_t[]> ones = std::make_shared<std::uint8_t[]>(chunk, std::uint8_t{1});
    const wheel::Seq<std::uint8_t> gaps([ones](wheel::Sink<std::uint8_t>& out, std::size_t want) {
        while (out.size() < want) {
            out.adopt(ones);
        }
    });
    const std::uint64_t length = std::uint64_t{1} << 32;
    ASSERT_EQ(gaps.extent(length), length);
    const wheel::PrimeWheel w{{}, Int(0), wheel::Slice<std::uint8_t>(gaps, 0, length), wheel::int_from(length)};
    EXPECT_EQ(failure_text<wheel::Error>([&] { PrecomputedWheel(w, 1000); }),
              "a precomputed wheel of period sum 4294967296 needs " + std::to_string(length * 4 + length * 8) +
                  " bytes, more than the given room of 1000 bytes");
}

TEST(PrecomputedWheel, TablesTheAllocatorRefusesAreAnError)
{
    if (under_sanitizer) {
        GTEST_SKIP() << "a sanitizer's operator new ends the process instead of throwing std::bad_alloc";
    }
    // Within a limit of everything, a table of 2^60 bytes is more than any allocator gives.
    const Int huge = Int(1) << 60;
    EXPECT_EQ(failure_text<wheel::MemoryRefusal>([&] { PrecomputedWheel(std::vector<Int>{huge}, Int(7), SIZE_MAX); }),
              "a precomputed wheel of period sum " + huge.get_str() + " needs " + Int(huge + 8).get_str() +
                  " bytes, which could not be allocated");
}
