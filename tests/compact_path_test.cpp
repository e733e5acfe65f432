// The compact path (one-byte gaps from a sieve on machine integers) against the exact path
// (GMP integers through nums, rzn and get_period), and the memory bound in front of both.

#include <gtest/gtest.h>

#include <string>

#include "failure_text.hpp"
#include "generator/code_gen.hpp"
#include "generator/failure.hpp"
#include "generator/gap_sieve.hpp"
#include "generator/wheel_table.hpp"
#include "rendered_text.hpp"

using wheel::Int;

namespace {

std::string refusal(std::int32_t count, std::uint64_t memory_limit)
{
    return failure_text<wheelgen::Failure>([&] { (void)wheelgen::wheel_table(count, memory_limit); });
}

constexpr std::uint64_t gib = std::uint64_t{1} << 30;
// Room for five turns of 80000 one-byte gaps beside the fixed 16 MiB of buffers.
constexpr std::uint64_t small_limit = (std::uint64_t{16} << 20) + 400000;

} // namespace

TEST(CompactPath, SameTextAsTheExactPath)
{
    for (std::int32_t count = 1; count <= 7; ++count) {
        const wheelgen::WheelTable compact = wheelgen::compact_wheel_table(count);
        ASSERT_TRUE(std::holds_alternative<wheel::Slice<std::uint8_t>>(compact.period));
        EXPECT_EQ(rendered_text(compact), rendered_text(wheelgen::exact_wheel_table(count))) << count;
    }
}

TEST(CompactPath, SievedGapsMatchTheFilteredCandidates)
{
    // Base primes with and without a gap among them, first numbers that are and are not the next
    // prime, and starts inside, at and across the sieve's byte and window boundaries.
    struct Case {
        std::vector<std::uint64_t> primes;
        std::uint64_t first_number;
    };
    const std::vector<Case> cases = {
        {{2}, 3},
        {{2, 3}, 5},
        {{2, 3, 5}, 7},
        {{2, 3, 5, 7}, 11},
        {{2, 3, 5}, 17},
        {{2, 5, 11}, 37},
        {{2, 3, 7}, 262145},
        {{2, 3, 5, 7, 11, 13}, 524287},
        {{2, 13}, 1},
        {{2, 3, 5, 7, 11}, 65537},
    };
    for (const Case& c : cases) {
        std::vector<Int> divisors(c.primes.begin(), c.primes.end());
        const wheel::Seq<Int> expected = wheel::rzn(wheel::nums(Int(c.first_number), divisors));
        const wheel::Seq<std::uint8_t> gaps = wheelgen::sieved_gaps(c.primes, c.first_number, std::uint64_t{1} << 63);
        for (std::size_t i = 0; i < 300000; ++i) {
            ASSERT_EQ(Int(gaps[i]), expected[i]) << "gap " << i << " from " << c.first_number;
        }
    }
}

TEST(CompactPath, RefusesToOutgrowItsIntegers)
{
    const wheel::Seq<std::uint8_t> gaps = wheelgen::sieved_gaps({2, 3}, 5, 1000000);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)gaps[400000]; }),
              "the wheel's candidates outgrow 64-bit integers");
}

TEST(MemoryBound, RefusesAtOnceWhatCannotFit)
{
    EXPECT_EQ(refusal(11, 24 * gib), "the count of base primes 11 is too large: its gap cycle has 30656102400 gaps, "
                                     "which need more memory than this machine has");
    // The bound stops at the first prime that breaks it, long before 2^31 primes.
    EXPECT_EQ(refusal(2147483647, 24 * gib),
              "the count of base primes 2147483647 is too large: its gap cycle has more than 30656102400 gaps, "
              "which need more memory than this machine has");
    EXPECT_EQ(refusal(7, small_limit), "the count of base primes 7 is too large: its gap cycle has 92160 gaps, "
                                       "which need more memory than this machine has");
    EXPECT_EQ(refusal(8, small_limit), "the count of base primes 8 is too large: its gap cycle has more than 92160 "
                                       "gaps, which need more memory than this machine has");
    EXPECT_EQ(refusal(6, small_limit), "no failure");
}

// With no bound at all, count 15 passes the memory check (5 bytes for each of its 8.5e16 gaps is
// below 2^64) and is the first whose candidates outgrow 64-bit integers; count 16, with 4.4e18
// gaps, fails the memory check even then.
TEST(MemoryBound, PastTheCompactPathsReachEveryCountIsRefused)
{
    const std::string text = " is too large: its wheel does not fit 64-bit integers";
    EXPECT_EQ(refusal(15, UINT64_MAX), "the count of base primes 15" + text);
    EXPECT_EQ(failure_text<wheelgen::Failure>([] { (void)wheelgen::compact_wheel_table(15); }),
              "the count of base primes 15" + text);
    EXPECT_EQ(refusal(16, UINT64_MAX), "the count of base primes 16 is too large: its gap cycle has "
                                       "4434961926979584000 gaps, which need more memory than this machine has");
}
