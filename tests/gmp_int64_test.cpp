/*
 * Checks the conversions between 64-bit integers and GMP's unbounded integers in both directions.
 * Expected values come from decimal text or from from_halves, which does not use the conversions
 * under test, so an error in one direction cannot hide behind the same error in the other. Going
 * back to 64 bits gives an optional, which must be empty when the value does not fit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "wheel/gmp_int64.hpp"

using wheel::Int;

namespace {

// The value rebuilt from 32-bit halves with arithmetic that no platform's long can truncate.
Int from_halves(std::uint64_t v)
{
    const Int high(static_cast<unsigned int>(v >> 32));
    const Int low(static_cast<unsigned int>(v & 0xffff'ffffU));
    // Multiplying twice by 65536 shifts the high half up 32 bits while each factor stays small:
    // for v = 4294967301 the halves are 1 and 5, giving 65536 * 65536 + 5.
    return high * Int(65536) * Int(65536) + low;
}

} // namespace

// The decimal texts are written out by hand; they cover both sides of every 32- and 64-bit edge.
TEST(GmpInt64, SignedValuesAndTheirDecimals)
{
    struct Case {
        std::int64_t value;
        const char* decimal;
    };
    const std::vector<Case> cases = {
        {0, "0"},
        {-1, "-1"},
        {2147483647, "2147483647"},
        {2147483648, "2147483648"},
        {-2147483648, "-2147483648"},
        {-2147483649, "-2147483649"},
        {4294967296, "4294967296"},
        {6469693230, "6469693230"},
        {-6469693230, "-6469693230"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimal);
        EXPECT_EQ(wheel::int_from(c.value), Int(c.decimal));
        EXPECT_EQ(wheel::to_int64(Int(c.decimal)), c.value);
    }
}

TEST(GmpInt64, UnsignedValuesAndTheirDecimals)
{
    struct Case {
        std::uint64_t value;
        const char* decimal;
    };
    // 9007199254740993 is 2^53 + 1, the smallest positive integer a double cannot hold, so a
    // detour through floating point would show here.
    const std::vector<Case> cases = {
        {0, "0"},
        {4294967295U, "4294967295"},
        {4294967296U, "4294967296"},
        {6469693230U, "6469693230"},
        {9007199254740993U, "9007199254740993"},
        {9223372036854775808U, "9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimal);
        EXPECT_EQ(wheel::int_from(c.value), Int(c.decimal));
        EXPECT_EQ(wheel::to_uint64(Int(c.decimal)), c.value);
    }
}

TEST(GmpInt64, OutOfRangeIsRefused)
{
    // The last two are 2^64 and 2^65, whose low 64 bits are all zero: cutting them down instead of
    // refusing would give 0.
    for (const char* decimal : {"-1", "-4294967296", "18446744073709551616", "36893488147419103232"}) {
        SCOPED_TRACE(decimal);
        EXPECT_EQ(wheel::to_uint64(Int(decimal)), std::nullopt);
    }
    // One past each end of the signed range comes first; 18446744073709551615 would turn into -1
    // if its bits were merely reinterpreted.
    for (const char* decimal :
         {"9223372036854775808", "-9223372036854775809", "18446744073709551615", "-18446744073709551616"}) {
        SCOPED_TRACE(decimal);
        EXPECT_EQ(wheel::to_int64(Int(decimal)), std::nullopt);
    }
}

// Every bit position, alone and with its neighbours set, against the value built from halves.
TEST(GmpInt64, EveryBitRoundTrips)
{
    for (int bit = 0; bit < 64; ++bit) {
        for (const std::uint64_t v :
             {std::uint64_t{1} << bit, (std::uint64_t{1} << bit) - 1, ~(std::uint64_t{1} << bit)}) {
            SCOPED_TRACE(v);
            EXPECT_EQ(wheel::int_from(v), from_halves(v));
            EXPECT_EQ(wheel::to_uint64(from_halves(v)), v);
            const auto s = static_cast<std::int64_t>(v);
            // A set top bit means s is v - 2^64. As 2^64 does not fit from_halves' parameter, it
            // is built as twice 2^63: v = 2^63 gives -2^63, the smallest signed value.
            const Int signed_value = s < 0 ? from_halves(v) - from_halves(std::uint64_t{1} << 63) * 2 : from_halves(v);
            EXPECT_EQ(wheel::int_from(s), signed_value);
            EXPECT_EQ(wheel::to_int64(signed_value), s);
        }
    }
}

TEST(GmpInt64, NarrowerTypesConvertToo)
{
    EXPECT_EQ(wheel::int_from(static_cast<unsigned char>(255)), Int(255));
    EXPECT_EQ(wheel::int_from(-7), Int(-7));
    EXPECT_EQ(wheel::int_from(std::numeric_limits<unsigned int>::max()), Int("4294967295"));
    EXPECT_EQ(wheel::int_from(std::size_t{6469693230U}), Int("6469693230"));
}
