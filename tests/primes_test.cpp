/*
 * Checks the program-wide prime sequence against known elements and a separate sieve, and checks
 * isDiv, which tells whether a divisor from a list divides a number, on small, signed, zero and
 * 200-digit inputs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "failure_text.hpp"
#include "wheel/wheel.hpp"

using wheel::Int;

namespace {

// An independent source: the sieve of Eratosthenes.
std::vector<long> sieve_primes(long limit)
{
    // One element more than limit, so that limit itself is a valid index; all start as not
    // composite.
    std::vector<bool> composite(static_cast<std::size_t>(limit + 1));
    std::vector<long> primes;
    for (long n = 2; n <= limit; ++n) {
        if (!composite[static_cast<std::size_t>(n)]) {
            primes.push_back(n);
            // Smaller multiples were already crossed out by smaller primes: for 5 the marking
            // starts at 25, as 10, 15 and 20 are done.
            for (long m = n * n; m <= limit; m += n) {
                composite[static_cast<std::size_t>(m)] = true;
            }
        }
    }
    return primes;
}

} // namespace

TEST(PrimesList, KnownElements)
{
    const auto& primes = wheel::primesList();
    EXPECT_EQ(primes[0], 2);
    EXPECT_EQ(primes[9], 29);
    EXPECT_EQ(primes[99], 541);
    EXPECT_EQ(primes[999], 7919);
}

TEST(PrimesList, AgreesWithASieve)
{
    const std::vector<long> expected = sieve_primes(7919);
    const auto& primes = wheel::primesList();
    ASSERT_EQ(expected.size(), 1000U);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(primes[i], expected[i]) << "element " << i;
    }
}

TEST(PrimesList, IsOneProgramWideSequence)
{
    EXPECT_EQ(&wheel::primesList(), &wheel::primesList());
    (void)wheel::primesList()[20];
    // Reading element 20 requires 21 primes. More may exist, since other tests in the same process
    // share the sequence.
    EXPECT_GE(wheel::primesList().produced(), 21U);
}

TEST(IsDiv, Cases)
{
    struct Case {
        long n;
        std::vector<Int> ds;
        bool divisible;
    };
    // An empty list divides nothing, not even 0. {2, 0} is accepted for 6 because 2 already
    // divides it and the zero is never reached.
    const std::vector<Case> cases = {
        {15, {2, 3}, true},
        {35, {2, 3, 5, 7}, true},
        {221, {2, 3, 5, 7, 11}, false},
        {1, {2, 3}, false},
        {0, {}, false},
        {12345, {}, false},
        {0, {5}, true},
        {17, {1}, true},
        {17, {-1}, true},
        {-9, {2, 3}, true},
        {9, {-3}, true},
        {6, {2, 0}, true},
        {-221, {2, 3, 5, 7, 11}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wheel::isDiv(Int(c.n), c.ds), c.divisible) << c.n;
    }
}

TEST(IsDiv, ZeroDivisorReachedFails)
{
    // 2 does not divide 7, so the zero behind it is reached; in the second list it comes first.
    for (const std::vector<Int>& ds : {std::vector<Int>{2, 0}, std::vector<Int>{0, 7}}) {
        EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::isDiv(Int(7), ds); }), "divide by zero");
    }
}

TEST(IsDiv, ExactOnHugeNumbers)
{
    Int big;
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 200);
    EXPECT_TRUE(wheel::isDiv(big + 2, std::vector<Int>{7, 3})); // 10^200 leaves 1 by 3
    // 10^200 + 1 leaves 1 by 2 and by 5, and 2 by 3.
    EXPECT_FALSE(wheel::isDiv(big + 1, std::vector<Int>{2, 3, 5}));
    EXPECT_TRUE(wheel::isDiv(big * 13, std::vector<Int>{big * 13}));
}
