// Runs the real executable.

#include <gtest/gtest.h>

#include <string>

#include "count_seven.hpp"
#include "count_three.hpp"
#include "run_wheelgen.hpp"

// Each test starts the program once with a whole argv, its start name first, and checks the exit
// status and captured output.
TEST(WheelgenCli, WritesTheTableAndExitsZero)
{
    const Outcome r = run_wheelgen({"wheelgen", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(count_three_text) + "\n");
    // 256 characters of text plus the line feed; the literal also catches a change to
    // count_three_text itself.
    EXPECT_EQ(r.out.size(), 257U);
    EXPECT_EQ(r.err, "");
}

TEST(WheelgenCli, OnlyTheFirstArgumentCounts)
{
    const Outcome r = run_wheelgen({"wheelgen", "3", "9"});
    EXPECT_EQ(r.status, 0);
    // Had the 9 been used, the table would differ from count 3's.
    EXPECT_EQ(r.out, std::string(count_three_text) + "\n");
}

TEST(WheelgenCli, CountSevenLength)
{
    const Outcome r = run_wheelgen({"wheelgen", "7"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), count_seven_output_length);
}

TEST(WheelgenCli, MissingArgumentFails)
{
    const Outcome r = run_wheelgen({"wheelgen"});
    EXPECT_EQ(r.status, 1);
    // Standard output must stay empty, so a caller redirecting it never takes a message for a
    // table.
    EXPECT_EQ(r.out, "");
}
