// Every allocation of a run failed in turn, by a preloaded library that makes the N-th one
// return null: each run ends as it would have, or with the one line "out of memory" and status
// 1; never in std::terminate, a signal or another text.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "run_wheelgen.hpp"
#include "sanitizer.hpp"

namespace {

// The calls of malloc, calloc, realloc and aligned_alloc that a run makes, counted by the
// preloaded library; 0 where it did not count (the library had no effect).
long allocations_of(const std::vector<std::string>& argv)
{
    const std::string file = ::testing::TempDir() + "wheelgen-allocations-" + std::to_string(::getpid());
    std::remove(file.c_str());
    Start start{argv};
    start.environment = {"LD_PRELOAD=" FAIL_ALLOCATION_LIBRARY, "WHEELGEN_COUNT_ALLOCATIONS=" + file};
    (void)run_wheelgen(start);
    long count = 0;
    std::ifstream(file) >> count;
    std::remove(file.c_str());
    return count;
}

} // namespace

TEST(AllocationFailures, EachEndsInTheRunsOwnEndOrOneLine)
{
    if (under_emulator()) {
        GTEST_SKIP() << "the preloaded library would go into the emulator, not into wheelgen";
    }
    if (under_sanitizer) {
        GTEST_SKIP() << "the sanitizer's runtime takes malloc over itself";
    }
    // A table, a count below 1, an unreadable and a missing argument.
    const std::vector<std::vector<std::string>> starts = {
        {"wheelgen", "3"}, {"wheelgen", "-1"}, {"wheelgen", "7a"}, {"wheelgen"}};
    for (const std::vector<std::string>& argv : starts) {
        const std::string what = argv.size() > 1 ? "wheelgen " + argv[1] : "wheelgen";
        const long allocations = allocations_of(argv);
        if (allocations == 0) {
            GTEST_SKIP() << "a preloaded library does not reach this wheelgen's allocations (linked statically)";
        }
        const Outcome unfailed = run_wheelgen(argv);
        int out_of_memory = 0;
        for (long n = 1; n <= allocations + 1; ++n) {
            Start start{argv};
            start.environment = {"LD_PRELOAD=" FAIL_ALLOCATION_LIBRARY,
                                 "WHEELGEN_FAIL_ALLOCATION=" + std::to_string(n)};
            const Outcome outcome = run_wheelgen(start);
            const std::string where = what + ", allocation " + std::to_string(n) + " of " + std::to_string(allocations);
            EXPECT_EQ(outcome.signal, 0) << where;
            if (outcome.err == "wheelgen: out of memory\n") {
                EXPECT_EQ(outcome.status, 1) << where;
                ++out_of_memory;
            } else {
                EXPECT_EQ(outcome.status, unfailed.status) << where;
                EXPECT_EQ(outcome.err, unfailed.err) << where;
                EXPECT_EQ(outcome.out, unfailed.out) << where;
            }
        }
        // The library fails what it is told to: most allocations are the run's own.
        EXPECT_GT(out_of_memory, 0) << what;
    }
}
