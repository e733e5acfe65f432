// Independent checks of the generator's large outputs: the real executable's text is parsed
// and checked against number theory alone, without running any of the code under test.
//
// L increasing candidates in (first number, first number + product], each coprime to every base
// prime, where that interval holds exactly L = product of (p - 1) such numbers, are all of them:
// so a cycle that passes these checks is the wheel's one turn, gap for gap.

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "run_wheelgen.hpp"

namespace {

std::vector<unsigned long> small_primes(std::size_t count)
{
    std::vector<unsigned long> primes;
    for (unsigned long n = 2; primes.size() < count; ++n) {
        bool prime = true;
        for (const unsigned long p : primes) {
            prime = prime && n % p != 0;
        }
        if (prime) {
            primes.push_back(n);
        }
    }
    return primes;
}

// The comma-separated numbers between `before` and the next `after`, and the text's length
// that they take.
std::vector<unsigned long> numbers_between(std::string_view text, std::string_view before, char after,
                                           std::size_t& rendered)
{
    std::vector<unsigned long> numbers;
    const std::size_t begin = text.find(before) + before.size();
    const std::size_t end = text.find(after, begin);
    rendered += end - begin;
    unsigned long value = 0;
    for (std::size_t i = begin; i <= end; ++i) {
        if (i == end || text[i] == ',') {
            numbers.push_back(value);
            value = 0;
        } else {
            value = value * 10 + static_cast<unsigned long>(text[i] - '0');
        }
    }
    return numbers;
}

void check_table(int count)
{
    const Outcome run = run_wheelgen({"wheelgen", std::to_string(count)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& text = run.out;
    ASSERT_FALSE(text.empty());
    std::size_t rendered = 0;
    const std::vector<unsigned long> period = numbers_between(text, "period = {", '}', rendered);
    const std::vector<unsigned long> base_primes = numbers_between(text, "base_primes = {", '}', rendered);
    const std::vector<unsigned long> sum = numbers_between(text, "period_sum = ", ';', rendered);
    const std::vector<unsigned long> first = numbers_between(text, "first_number = ", ';', rendered);
    EXPECT_EQ(text.size(), 234 + rendered);

    const std::vector<unsigned long> primes = small_primes(static_cast<std::size_t>(count) + 1);
    ASSERT_EQ(base_primes, std::vector<unsigned long>(primes.begin(), primes.end() - 1));
    ASSERT_EQ(first, std::vector<unsigned long>{primes.back()});

    mpz_class product = 1;
    mpz_class totient = 1;
    for (const unsigned long p : base_primes) {
        product *= p;
        totient *= p - 1;
    }
    ASSERT_EQ(mpz_class(static_cast<unsigned long>(period.size())), totient);
    ASSERT_EQ(mpz_class(sum.front()), product);

    mpz_class total = 0;
    unsigned long candidate = first.front();
    std::size_t not_coprime = 0;
    for (const unsigned long gap : period) {
        total += gap;
        candidate += gap;
        for (const unsigned long p : base_primes) {
            not_coprime += candidate % p == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(total, product);
    EXPECT_EQ(not_coprime, 0U);

    // The turn's candidates lie symmetrically about half the product: with the last gap moved to
    // the front, the cycle reads the same backwards apart from its final gap, which is 2.
    std::vector<unsigned long> turned(period.size());
    turned.front() = period.back();
    std::copy(period.begin(), period.end() - 1, turned.begin() + 1);
    EXPECT_EQ(turned.back(), 2U);
    EXPECT_TRUE(std::equal(turned.begin(), turned.end() - 1, turned.rbegin() + 1));
}

} // namespace

TEST(LargeOutput, Count8)
{
    check_table(8);
}
TEST(LargeOutput, Count9)
{
    check_table(9);
}
// About 2.3 GB of text and 8 GB of parsed gaps: run by hand with --gtest_also_run_disabled_tests.
TEST(LargeOutput, DISABLED_Count10)
{
    check_table(10);
}
