// Eight threads read the same sequences at once, each in its own way, and every element they
// see must be the one a single-threaded reader sees. Run under ThreadSanitizer by the tsan
// preset, where any unsynchronised access to a store is reported.

#include <gtest/gtest.h>

#include <barrier>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "failure_text.hpp"
#include "wheel/wheel.hpp"

using wheel::Int;
using wheel::Seq;

namespace {

constexpr std::size_t readers = 8;

// The primes below `limit` by the sieve of Eratosthenes.
std::vector<long> primes_below(long limit)
{
    std::vector<bool> composite(static_cast<std::size_t>(limit), false);
    std::vector<long> primes;
    for (long n = 2; n < limit; ++n) {
        if (!composite[static_cast<std::size_t>(n)]) {
            primes.push_back(n);
            // n * n passes 2^31 below the limit: 64 bits, since long has 32 on Windows.
            for (std::int64_t m = std::int64_t{n} * n; m < limit; m += n) {
                composite[static_cast<std::size_t>(m)] = true;
            }
        }
    }
    return primes;
}

// The numbers from `start` upward coprime to `modulus`, `count` of them.
std::vector<long> coprimes(long start, long modulus, std::size_t count)
{
    std::vector<long> numbers;
    for (long x = start; numbers.size() < count; ++x) {
        if (std::gcd(x, modulus) == 1) {
            numbers.push_back(x);
        }
    }
    return numbers;
}

std::string text_of(const Int& x)
{
    return x.get_str();
}

std::string text_of(std::uint64_t x)
{
    return std::to_string(x);
}

// One reader's way through a sequence: reader r uses access path r % 4 and starts at its own
// offset, so that readers overtake one another and several ask for new elements at once.
template <class T, class Expected>
std::string read_all(const Seq<T>& xs, const std::vector<Expected>& expected, std::size_t r)
{
    const std::size_t n = expected.size();
    const auto mismatch = [&](std::size_t i, const T& got) {
        return "reader " + std::to_string(r) + ", element " + std::to_string(i) + ": " + text_of(got) + ", expected " +
               std::to_string(expected[i]);
    };
    switch (r % 4) {
    case 0: // ascending, by position
        for (std::size_t i = 0; i < n; ++i) {
            if (xs[i] != expected[i]) {
                return mismatch(i, xs[i]);
            }
        }
        break;
    case 1: { // by iterator
        std::size_t i = 0;
        for (auto it = xs.begin(); i < n; ++it, ++i) {
            if (*it != expected[i]) {
                return mismatch(i, *it);
            }
        }
        break;
    }
    case 2: // in slices of a few hundred, through their runs
        for (std::size_t begin = 0; begin < n; begin += 777) {
            const wheel::Slice<T> part = xs.slice(begin, std::min<std::size_t>(777, n - begin));
            std::size_t i = begin;
            part.for_each_run([&](std::span<const T> run) {
                for (const T& x : run) {
                    if (i < n && x != expected[i]) {
                        throw wheel::Error(mismatch(i, x));
                    }
                    ++i;
                }
            });
        }
        break;
    default: // leaping ahead, then back over what the others produced
        for (std::size_t stride = n / 3; stride > 0; stride /= 5) {
            for (std::size_t i = r % stride; i < n; i += stride) {
                if (xs[i] != expected[i]) {
                    return mismatch(i, xs[i]);
                }
            }
        }
        if (!xs.equal(0, 0, n)) {
            return "reader " + std::to_string(r) + ": equal() fails on the front";
        }
        break;
    }
    return {};
}

// Starts the readers together and returns what each found wrong (empty when nothing).
std::vector<std::string> read_together(const std::function<std::string(std::size_t)>& read)
{
    std::vector<std::string> problems(readers);
    std::barrier start(static_cast<std::ptrdiff_t>(readers));
    std::vector<std::thread> threads;
    for (std::size_t r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            start.arrive_and_wait();
            try {
                problems[r] = read(r);
            } catch (const std::exception& e) {
                problems[r] = "reader " + std::to_string(r) + " failed: " + e.what();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    return problems;
}

void expect_no_problems(const std::vector<std::string>& problems)
{
    for (const std::string& p : problems) {
        EXPECT_EQ(p, "");
    }
}

} // namespace

TEST(ConcurrentReads, TheProgramWideSequences)
{
    // Each reader reads the three in its own order, so their productions overlap.
    const std::vector<long> primes = primes_below(300000);
    const std::vector<long> sieve = coprimes(5, 6, 200000);
    ASSERT_GT(primes.size(), 20000U);
    expect_no_problems(read_together([&](std::size_t r) {
        std::string found;
        for (std::size_t k = 0; k < 2 && found.empty(); ++k) {
            found =
                (r + k) % 2 == 0 ? read_all(wheel::primesList(), primes, r) : read_all(wheel::sieve_2_3(), sieve, r);
        }
        return found;
    }));
    EXPECT_EQ(wheel::primesList().produced(), primes.size()) << "nothing beyond what was asked for";
}

TEST(ConcurrentReads, OneSharedCandidateSequenceAndItsGaps)
{
    const Seq<Int> shared = wheel::nums(Int(-5), {2, 3, 7});
    const Seq<Int> gaps = wheel::rzn(shared);
    const std::vector<long> expected = coprimes(-5, 42, 150000);
    std::vector<long> expected_gaps(expected.size() - 1);
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        expected_gaps[i] = expected[i + 1] - expected[i];
    }
    // Half the readers ask the gaps, whose producer reads the candidates under its own lock.
    expect_no_problems(read_together([&](std::size_t r) {
        return r < readers / 2 ? read_all(shared, expected, r) : read_all(gaps, expected_gaps, r);
    }));
    EXPECT_EQ(shared.produced(), expected.size());
}

TEST(ConcurrentReads, OneSharedSequenceOfMachineIntegers)
{
    // Elements that ThreadSanitizer sees written and read (GMP's own accesses it does not see):
    // a reader may only read what the producer published after writing it. Batches of 1000
    // through room() and commit(), as a sieve writes, element i being i * i + 7.
    constexpr std::size_t n = 300000;
    const Seq<std::uint64_t> shared([](wheel::Sink<std::uint64_t>& out, std::size_t) {
        for (std::size_t left = 1000; left > 0;) {
            const std::span<std::uint64_t> room = out.room();
            const std::size_t k = std::min(left, room.size());
            for (std::size_t j = 0; j < k; ++j) {
                const std::uint64_t i = out.size() + j;
                room[j] = i * i + 7;
            }
            out.commit(k);
            left -= k;
        }
    });
    std::vector<std::uint64_t> expected(n);
    for (std::size_t i = 0; i < n; ++i) {
        expected[i] = std::uint64_t{i} * i + 7;
    }
    expect_no_problems(read_together([&](std::size_t r) { return read_all(shared, expected, r); }));
}

TEST(ConcurrentReads, AProducerReadingItsOwnSequenceStillFailsOnItsOwnThread)
{
    // Other threads waiting for the same sequence do not count as re-entry; this does.
    auto self = std::make_shared<Seq<int>>();
    *self = Seq<int>([weak = std::weak_ptr<Seq<int>>(self)](wheel::Sink<int>& out, std::size_t) {
        out.push(static_cast<int>((*weak.lock())[out.size() + 1]));
    });
    const std::vector<std::string> texts =
        read_together([&](std::size_t) { return failure_text<wheel::Error>([&] { (void)(*self)[std::size_t{3}]; }); });
    for (const std::string& text : texts) {
        EXPECT_EQ(text, "a sequence asked for its own elements while producing them");
    }
}
