// A user's program as it is written where std::int64_t is long long (Windows, macOS): every
// number it gives the library is a long long or a std::int64_t, and its wheel is the gap cycle
// of a generated C# table, a std::vector<int>. It counts the primes up to its argument with a
// wheel sieve on the index mapping and checks the free functions against that mapping; the
// cross builds compile it, so a call that is ambiguous there fails their build.

#include <wheel/wheel.hpp>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool holds, const std::string& what)
{
    if (!holds) {
        std::cerr << "long_long_consumer: " << what << '\n';
        ++failures;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const long long limit = argc > 1 ? std::stoll(argv[1]) : 100000;
    const std::vector<int> gaps = {4, 2, 4, 2, 4, 6, 2, 6}; // the 2-3-5 wheel's table
    const std::int64_t first = 7;
    const wheel::PrecomputedWheel fast(gaps, first);

    // Candidates 0 .. last are those up to the limit; each composite among them is marked at the
    // index of p * m, for every prime candidate p and every candidate m >= p.
    const long long last = fast.find_idx_by_num(limit);
    std::vector<bool> composite(static_cast<std::size_t>(last + 1));
    long long primes = 3; // 2, 3 and 5
    for (long long i = 0; i <= last; ++i) {
        if (composite[static_cast<std::size_t>(i)]) {
            continue;
        }
        ++primes;
        const std::int64_t p = fast.find_num_by_idx(static_cast<std::int64_t>(i));
        for (long long j = i; p * fast.find_num_by_idx(j) <= limit; ++j) {
            composite[static_cast<std::size_t>(fast.find_idx_by_num(p * fast.find_num_by_idx(j)))] = true;
        }
    }
    std::cout << primes << " primes up to " << limit << '\n';

    // The free functions on the same numbers, each given long long and std::int64_t arguments.
    for (long long i = -20; i <= 20; ++i) {
        const std::int64_t number = fast.find_num_by_idx(i);
        check(wheel::find_num_by_idx(i, gaps, first) == wheel::int_from(number),
              "find_num_by_idx " + std::to_string(i));
        check(wheel::find_idx_by_num(number, gaps, first) == wheel::int_from(i),
              "find_idx_by_num " + std::to_string(i));
        check(wheel::to_integer<long long>(wheel::find_num_by_idx_2_3(i)) ==
                  wheel::to_integer<long long>(wheel::find_num_by_idx_2_3(wheel::int_from(i))),
              "find_num_by_idx_2_3 " + std::to_string(i));
        check(!wheel::isDiv(number, {2LL, 3LL, 5LL}), "isDiv of candidate " + std::to_string(number));
    }
    check(wheel::find_idx_by_num_2_3(std::int64_t{100}) == 31, "find_idx_by_num_2_3 100");
    check(wheel::nums(first, {2LL, 3LL, 5LL})[16] == wheel::int_from(fast.find_num_by_idx(16LL)), "nums");
    check(wheel::div_idx(wheel::sieve_2_5(), 7LL)[1] == 12, "div_idx"); // 49 is candidate 12
    check(wheel::prime_wheel_memory(std::int64_t{8}) > 0, "prime_wheel_memory");
    check(wheel::PrecomputedWheel(gaps, first, wheel::MemoryRoom(1 << 20)).table_bytes() == 94, "table_bytes");
    return failures == 0 ? 0 : 1;
}
