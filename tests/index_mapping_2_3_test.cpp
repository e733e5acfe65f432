/*
 * Checks the index and number mappings made for the gap cycle 2, 4 starting at 5. Small tables fix
 * the expected results, the general mappings serve as reference on a range around zero and on huge
 * values, and the elements of sieve_2_3 confirm the indices from 0 up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "wheel/wheel.hpp"

using wheel::Int;

namespace {

const std::vector<Int> cycle_2_3{2, 4};

// Values of every size and sign: a random bit length up to 1200, then random bits.
Int random_value(gmp_randclass& rng)
{
    // The range excludes 1200, so lengths run from 0 to 1199; length 0 gives the value 0.
    const unsigned long bits = Int(rng.get_z_range(1200)).get_ui();
    Int value = rng.get_z_bits(bits);
    return Int(rng.get_z_range(2)) == 0 ? value : Int(-value);
}

} // namespace

TEST(IndexMapping23, Tables)
{
    const std::vector<long> numbers{-5, -1, 1, 5, 7, 11, 13, 17, 19, 23, 25}; // indices -3 .. 7
    for (long i = -3; i <= 7; ++i) {
        EXPECT_EQ(wheel::find_num_by_idx_2_3(Int(i)), numbers[static_cast<std::size_t>(i + 3)]) << i;
    }
    // Numbers between two candidates take the lower one's index: 7, 8, 9 and 10 all give 1.
    const std::vector<long> indices{-3, -2, -2, -1, -1, -1, -1, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3}; // numbers -2 .. 14
    for (long x = -2; x <= 14; ++x) {
        EXPECT_EQ(wheel::find_idx_by_num_2_3(Int(x)), indices[static_cast<std::size_t>(x + 2)]) << x;
    }
}

TEST(IndexMapping23, AgreesWithTheGeneralMappingOnARange)
{
    for (long v = -300; v <= 300; ++v) {
        ASSERT_EQ(wheel::find_num_by_idx_2_3(Int(v)), wheel::find_num_by_idx(Int(v), cycle_2_3, Int(5))) << v;
        ASSERT_EQ(wheel::find_idx_by_num_2_3(Int(v)), wheel::find_idx_by_num(Int(v), cycle_2_3, Int(5))) << v;
        // Only this order of the round trip is exact: 6 has index 0, which leads back to 5.
        ASSERT_EQ(wheel::find_idx_by_num_2_3(wheel::find_num_by_idx_2_3(Int(v))), v);
    }
}

TEST(IndexMapping23, AgreesWithTheGeneralMappingOnHugeValues)
{
    gmp_randclass rng(gmp_randinit_mt);
    rng.seed(20240601);
    for (int trial = 0; trial < 500; ++trial) {
        const Int v = random_value(rng);
        ASSERT_EQ(wheel::find_num_by_idx_2_3(v), wheel::find_num_by_idx(v, cycle_2_3, Int(5))) << v;
        ASSERT_EQ(wheel::find_idx_by_num_2_3(v), wheel::find_idx_by_num(v, cycle_2_3, Int(5))) << v;
        ASSERT_EQ(wheel::find_idx_by_num_2_3(wheel::find_num_by_idx_2_3(v)), v);
    }
}

TEST(IndexMapping23, GivesTheElementsOfTheFixedWheel)
{
    for (std::size_t i = 0; i < 2000; ++i) {
        ASSERT_EQ(wheel::find_num_by_idx_2_3(wheel::int_from(i)), wheel::sieve_2_3()[i]) << i;
    }
}
