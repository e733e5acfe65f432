// The compact path (one-byte gaps from a sieve on machine integers) against the exact path
// (GMP integers through nums, rzn and get_period), and the memory bound in front of both.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "failure_text.hpp"
#include "generator/code_gen.hpp"
#include "generator/table.hpp"
#include "rendered_text.hpp"
#include "wheel/detail/gap_sieve.hpp"
#include "wheel/gmp_int64.hpp"

using wheel::Int;

namespace {

using Limit = wheel::MemoryRoom::Limit;

std::string refusal(std::int32_t count, std::uint64_t room, Limit binding = Limit::machine)
{
    return failure_text<wheel::Error>([&] { (void)wheel::prime_wheel(count, {room, binding}); });
}

std::uint64_t need_of(std::uint64_t cycle_length)
{
    return *wheel::to_uint64(wheel::prime_wheel_memory(wheel::int_from(cycle_length)));
}

constexpr std::uint64_t gib = std::uint64_t{1} << 30;

// The product of p - 1 over the first `count` primes, found by trial division.
Int cycle_length_of_count(std::int32_t count)
{
    Int length = 1;
    for (std::uint64_t n = 2; count > 0; ++n) {
        bool prime = true;
        for (std::uint64_t d = 2; d * d <= n; ++d) {
            prime = prime && n % d != 0;
        }
        if (prime) {
            length *= wheel::int_from(n - 1);
            --count;
        }
    }
    return length;
}

} // namespace

TEST(CompactPath, SameTextAsTheExactPath)
{
    for (std::int32_t count = 1; count <= 7; ++count) {
        const wheelgen::WheelTable compact = wheelgen::wheel_table(count, UINT64_MAX);
        ASSERT_TRUE(std::holds_alternative<wheel::Slice<std::uint8_t>>(compact.period));
        EXPECT_EQ(rendered_text(compact), rendered_text(wheelgen::exact_wheel_table(count))) << count;
    }
}

TEST(CompactPath, TheLibraryCallGivesTheWheelOfTheFirstPrimes)
{
    // Base primes, first number, sum (the primorial) and cycle length (Euler's totient of it).
    struct Case {
        int count;
        std::vector<Int> base_primes;
        long first_number;
        long period_sum;
        std::size_t cycle_length;
    };
    const std::vector<Case> cases = {
        {1, {2}, 3, 2, 1},
        {2, {2, 3}, 5, 6, 2},
        {3, {2, 3, 5}, 7, 30, 8},
        {6, {2, 3, 5, 7, 11, 13}, 17, 30030, 5760},
        {8, {2, 3, 5, 7, 11, 13, 17, 19}, 23, 9699690, 1658880},
    };
    for (const Case& c : cases) {
        const wheel::PrimeWheel w = wheel::prime_wheel(c.count);
        EXPECT_EQ(w.base_primes, c.base_primes) << c.count;
        EXPECT_EQ(w.first_number, c.first_number) << c.count;
        EXPECT_EQ(w.period_sum, c.period_sum) << c.count;
        EXPECT_EQ(w.period.size(), c.cycle_length) << c.count;
    }
    const std::vector<std::uint8_t> gaps_2_3_5 = wheel::prime_wheel(3).period.to_vector();
    EXPECT_EQ(gaps_2_3_5, (std::vector<std::uint8_t>{4, 2, 4, 2, 4, 6, 2, 6}));
}

TEST(CompactPath, ProgressIsHeardUpToTheGapsRead)
{
    for (const int count : {3, 7, 8, 9}) {
        double last_done = -1;
        double last_total = 0;
        std::size_t calls = 0;
        const wheel::PrimeWheel w = wheel::prime_wheel(count, UINT64_MAX, [&](double done, double total) {
            EXPECT_GT(done, last_done) << count;
            EXPECT_LE(done, total) << count;
            last_done = done;
            last_total = total;
            ++calls;
        });
        EXPECT_GE(calls, count >= 8 ? 2U : 1U) << count;
        // The search reads five turns and expects to: the last call reports them all done.
        EXPECT_EQ(last_total, 5.0 * cycle_length_of_count(count).get_d()) << count;
        EXPECT_EQ(last_done, last_total) << count;
        EXPECT_EQ(wheel::int_from(w.period.size()), cycle_length_of_count(count)) << count;
    }
}

namespace {

// The vector decode kernel where this CPU has one, and the table lookups every CPU runs.
constexpr wheel::detail::SieveDecoder decoders[] = {wheel::detail::SieveDecoder::fastest,
                                                    wheel::detail::SieveDecoder::tables};

} // namespace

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
        // Starts on the last candidate of a sieve byte (30 numbers a byte: residue 29).
        {{2, 3, 5}, 29},
        {{2, 3, 5, 7, 11, 13, 17, 19, 23}, 29},
        {{2, 3, 5, 7, 11, 13}, 59},
    };
    for (const Case& c : cases) {
        std::vector<Int> divisors;
        for (const std::uint64_t p : c.primes) {
            divisors.push_back(wheel::int_from(p));
        }
        const wheel::Seq<Int> expected = wheel::rzn(wheel::nums(wheel::int_from(c.first_number), divisors));
        for (const wheel::detail::SieveDecoder decoder : decoders) {
            const wheel::Seq<std::uint8_t> gaps =
                wheel::detail::sieved_gaps(c.primes, c.first_number, std::uint64_t{1} << 63, {}, nullptr, decoder);
            for (std::size_t i = 0; i < 300000; ++i) {
                ASSERT_EQ(Int(gaps[i]), expected[i])
                    << "gap " << i << " from " << c.first_number << " by decoder " << static_cast<int>(decoder);
            }
        }
    }
}

namespace {

// The primes up to `last`, by trial division.
std::vector<std::uint64_t> primes_up_to(std::uint64_t last)
{
    std::vector<std::uint64_t> primes;
    for (std::uint64_t n = 2; n <= last; ++n) {
        if (std::none_of(primes.begin(), primes.end(), [n](std::uint64_t p) { return n % p == 0; })) {
            primes.push_back(n);
        }
    }
    return primes;
}

} // namespace

TEST(CompactPath, LongGapsAcrossEmptySieveBytes)
{
    // Sieving the primes up to 241 from 1 leaves no candidate from 2 to 250, so the gap into 251
    // (250) follows seven sieve bytes without candidates and opens a run of bytes that all hold
    // one. Expected: the candidates listed by trial division.
    const std::vector<std::uint64_t> primes = primes_up_to(241);
    for (const wheel::detail::SieveDecoder decoder : decoders) {
        const wheel::Seq<std::uint8_t> gaps =
            wheel::detail::sieved_gaps(primes, 1, std::uint64_t{1} << 63, {}, nullptr, decoder);
        std::uint64_t previous = 1;
        std::size_t i = 0;
        for (std::uint64_t n = 2; i < 5000; ++n) {
            if (std::all_of(primes.begin(), primes.end(), [n](std::uint64_t p) { return n % p != 0; })) {
                ASSERT_EQ(gaps[i], n - previous) << "gap " << i << " by decoder " << static_cast<int>(decoder);
                previous = n;
                ++i;
            }
        }
        // A gap of 256 or more has no byte to hold it, whether its candidate shares its sieve
        // byte (30 numbers a byte) or stands alone in it.
        const struct {
            std::uint64_t last_prime;
            const char* next; // the next candidate after 1, and the sieve byte it is in
        } refused[] = {
            {251, "257, in byte 8 with 263 and 269"},
            {257, "263, in byte 8 with 269"},
            {263, "269, alone in byte 8"},
        };
        for (const auto& r : refused) {
            const wheel::Seq<std::uint8_t> too_long =
                wheel::detail::sieved_gaps(primes_up_to(r.last_prime), 1, std::uint64_t{1} << 63, {}, nullptr, decoder);
            EXPECT_EQ(failure_text<wheel::Error>([&] { (void)too_long[0]; }), "a gap of the wheel exceeds 255")
                << r.next << ", decoder " << static_cast<int>(decoder);
        }
    }
}

TEST(CompactPath, EveryPresievePatternIsShorterThanATurn)
{
    // For the first 4 to 12 primes each window is combined from at least two patterns, each
    // repeating within one turn (the product of the base primes), so no turn is a copy of the
    // pattern bytes of the one before.
    const std::vector<std::uint64_t> primes = primes_up_to(37);
    for (std::size_t count = 4; count <= primes.size(); ++count) {
        const std::vector<std::uint64_t> base_primes(primes.begin(),
                                                     primes.begin() + static_cast<std::ptrdiff_t>(count));
        std::uint64_t turn = 1;
        for (const std::uint64_t p : base_primes) {
            turn *= p;
        }
        const std::vector<std::uint64_t> periods = wheel::detail::presieve_periods(base_primes);
        EXPECT_GE(periods.size(), 2U) << count;
        for (const std::uint64_t period : periods) {
            EXPECT_LT(period, turn) << count;
        }
    }
}

TEST(CompactPath, RefusesToOutgrowItsIntegers)
{
    const wheel::Seq<std::uint8_t> gaps = wheel::detail::sieved_gaps({2, 3}, 5, 1000000);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)gaps[400000]; }),
              "the wheel's candidates outgrow 64-bit integers");
}

TEST(CompactPath, NoCandidateReachesTheValueLimit)
{
    // Reads gaps until the sieve refuses: every candidate produced stays below the limit, and the
    // refusal comes within a window (under 2^20 numbers) and a chunk of gaps of it. A first
    // number at or beyond the limit is refused before any gap, also where the first sieve byte
    // starts below the limit or far below the first number.
    struct Case {
        std::vector<std::uint64_t> primes;
        std::uint64_t first_number;
        std::uint64_t value_limit;
    };
    const std::vector<Case> cases = {
        {{2}, 3, std::uint64_t{1} << 22},
        {{2, 3}, 5, 3000007},
        {{2, 3, 5, 7}, 11, std::uint64_t{1} << 24},
        {{2, 3, 5}, 7, 7},
        {{2, 3, 5}, 1000003, 1000},
        {{2, 3, 5}, 1000003, 1000003},
    };
    constexpr std::uint64_t margin = std::uint64_t{1} << 21;
    for (const Case& c : cases) {
        const wheel::Seq<std::uint8_t> gaps = wheel::detail::sieved_gaps(c.primes, c.first_number, c.value_limit);
        std::uint64_t candidate = c.first_number;
        std::size_t i = 0;
        const std::string failure = failure_text<wheel::Error>([&] {
            for (;; ++i) {
                candidate += gaps[i];
                ASSERT_LT(candidate, c.value_limit) << "gap " << i;
            }
        });
        EXPECT_EQ(failure, "the wheel's candidates outgrow 64-bit integers") << c.first_number;
        if (c.first_number >= c.value_limit) {
            EXPECT_EQ(i, 0U) << c.first_number << " against " << c.value_limit;
        } else {
            EXPECT_GE(candidate + margin, c.value_limit) << c.first_number;
        }
    }
}

TEST(MemoryBound, RefusesAtOnceWhatCannotFit)
{
    EXPECT_EQ(refusal(11, 24 * gib), "the count of base primes 11 is too large: its gap cycle has 30656102400 gaps, "
                                     "which need more memory than this machine has");
    // The bound stops at the first cycle length past 2^64 (17 primes), long before 2^31 primes.
    EXPECT_EQ(refusal(2147483647, 24 * gib),
              "the count of base primes 2147483647 is too large: its gap cycle has more than "
              "257227791764815872000 gaps, which need more memory than this machine has");
    // However small the room, a cycle length that fits 64 bits is named exactly.
    for (const std::uint64_t room : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1000}, 20 * gib}) {
        for (const std::int32_t count : {8, 12, 16}) {
            if (count == 8 && room == 20 * gib) {
                continue; // fits
            }
            EXPECT_EQ(refusal(count, room), "the count of base primes " + std::to_string(count) +
                                                " is too large: its gap cycle has " +
                                                cycle_length_of_count(count).get_str() +
                                                " gaps, which need more memory than this machine has")
                << room;
        }
        EXPECT_EQ(refusal(17, room), "the count of base primes 17 is too large: its gap cycle has "
                                     "257227791764815872000 gaps, which need more memory than this machine has")
            << room;
        EXPECT_EQ(refusal(18, room), "the count of base primes 18 is too large: its gap cycle has more than "
                                     "257227791764815872000 gaps, which need more memory than this machine has")
            << room;
    }
    // Too little room for even the gap store's first block refuses every count, and still names
    // its cycle length.
    EXPECT_EQ(refusal(3, 256 << 10),
              "the count of base primes 3 is too large: its gap cycle has 8 gaps, which need more "
              "memory than this machine has");
    // The room a count needs is where the bound changes its answer.
    for (const std::int32_t count : {1, 7, 8, 9}) {
        const std::uint64_t turn = wheel::to_uint64(cycle_length_of_count(count)).value();
        EXPECT_EQ(refusal(count, need_of(turn)), "no failure") << count;
        EXPECT_NE(refusal(count, need_of(turn) - 1), "no failure") << count;
    }
}

TEST(MemoryBound, TheRefusalNamesTheLimitThatBinds)
{
    const struct {
        Limit limit;
        const char* words;
    } limits[] = {
        {Limit::machine, "this machine has"},
        {Limit::address_space, "the address-space limit leaves"},
        {Limit::data, "the data limit leaves"},
        {Limit::control_group, "the memory limit of its control group leaves"},
        {Limit::job_object, "the memory limit of its job object leaves"},
        {Limit::given, "the given room of 20000000 bytes"},
    };
    for (const auto& l : limits) {
        EXPECT_EQ(refusal(9, 20'000'000, l.limit),
                  std::string("the count of base primes 9 is too large: its gap cycle has 36495360 gaps, which need "
                              "more memory than ") +
                      l.words);
    }
    // A plain byte count is the caller's own room, not the machine's.
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::prime_wheel(9, wheel::MemoryRoom(1'000'000)); }),
              "the count of base primes 9 is too large: its gap cycle has 36495360 gaps, which need more memory "
              "than the given room of 1000000 bytes");
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::prime_wheel(9, 1'000'000); }),
              "the count of base primes 9 is too large: its gap cycle has 36495360 gaps, which need more memory "
              "than the given room of 1000000 bytes");
}

// The turns after the first are held as references to its chunks, so from count 8 on, where a
// turn is whole chunks, a run needs about one byte per gap of one turn: at least one (every gap
// of the turn is held) and not much more (references and tables per chunk of 4096 gaps, and a
// few MB for the sieve, the rendering and the output).
TEST(MemoryBound, AboutOneByteForEachGapOfOneTurn)
{
    for (std::int32_t count = 8; count <= 14; ++count) {
        const std::uint64_t turn = wheel::to_uint64(cycle_length_of_count(count)).value();
        const std::uint64_t need = need_of(turn);
        EXPECT_GE(need, turn) << count;
        EXPECT_LE(need, turn + turn / 10 + (std::uint64_t{3} << 20)) << count;
    }
    // Where a turn is not whole chunks, turns line up with chunks again after lcm(turn, 4096)
    // gaps; count 7's 45 distinct chunks still fit the store's first 256 KiB block.
    EXPECT_LE(need_of(92160), std::uint64_t{4} << 20);
}

// With no bound at all, count 15 passes the memory check (5 bytes for each of its 8.5e16 gaps is
// below 2^64) and is the first whose candidates outgrow 64-bit integers; count 16, with 4.4e18
// gaps, fails the memory check even then.
TEST(MemoryBound, PastTheCompactPathsReachEveryCountIsRefused)
{
    const std::string text = " is too large: its wheel does not fit 64-bit integers";
    EXPECT_EQ(refusal(15, UINT64_MAX), "the count of base primes 15" + text);
    // One turn of count 16 (4434961926979584000 gaps) would fit 64-bit sizes, its integers do
    // not; count 17's turn fits neither.
    EXPECT_EQ(refusal(16, UINT64_MAX), "the count of base primes 16" + text);
    EXPECT_EQ(refusal(17, UINT64_MAX), "the count of base primes 17 is too large: its gap cycle has "
                                       "257227791764815872000 gaps, which need more memory than this machine has");
}
