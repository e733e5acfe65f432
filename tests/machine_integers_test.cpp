// The machine-integer paths beside the Int operations: exact conversion out of Int, cycles of
// built-in integers for the walking mapping, and PrecomputedWheel on 64-bit integers.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "failure_text.hpp"
#include "wheel/wheel.hpp"

using wheel::Int;

namespace {

// These limits come from the standard library, while two_to reaches the same edges by Int
// multiplication, so a comparison of the two does not lean on one source.
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::uint64_t uint64_max = std::numeric_limits<std::uint64_t>::max();

// 2^e, built by multiplication, so that no conversion under test makes the expected value.
Int two_to(int e)
{
    Int p = 1;
    for (int k = 0; k < e; ++k) {
        p *= 2;
    }
    return p;
}

// The gaps between the numbers coprime to 2, 3 and 5 from 7 on: 7 11 13 17 19 23 29 31 37. Eight
// gaps sum to 30, so 8 indices further on is 30 higher, and the worked numbers in the tests below
// rest on that.
const std::vector<Int> cycle_2_5 = {4, 2, 4, 2, 4, 6, 2, 6};

} // namespace

// Values on the edge of a type's range must convert, and values one step outside it must fail. The
// expected texts give the value in full, then signedness and width in bits, not the C++ name of
// the type.
TEST(ToInteger, FitsExactlyOrFailsWithTheValue)
{
    EXPECT_EQ(wheel::to_integer<long>(wheel::find_idx_by_num_2_3(Int(100))), 31); // 5, 7, ..., 97 are 0 .. 31
    EXPECT_EQ(wheel::to_integer<std::int64_t>(two_to(63) - 1), int64_max);
    EXPECT_EQ(wheel::to_integer<std::int64_t>(-two_to(63)), int64_min);
    EXPECT_EQ(wheel::to_integer<std::uint64_t>(two_to(64) - 1), uint64_max);
    EXPECT_EQ(wheel::to_integer<std::int32_t>(-two_to(31)), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(wheel::to_integer<std::uint8_t>(Int(255)), 255);
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::to_integer<std::int64_t>(two_to(63)); }),
              "the value 9223372036854775808 does not fit a signed 64-bit integer");
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::to_integer<std::int64_t>(-two_to(63) - 1); }),
              "the value -9223372036854775809 does not fit a signed 64-bit integer");
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::to_integer<std::int32_t>(two_to(31)); }),
              "the value 2147483648 does not fit a signed 32-bit integer");
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::to_integer<std::uint64_t>(two_to(64)); }),
              "the value 18446744073709551616 does not fit an unsigned 64-bit integer");
    // A negative value is refused for an unsigned type; a plain C++ conversion would wrap -1 to
    // 2^64 - 1.
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::to_integer<std::uint64_t>(Int(-1)); }),
              "the value -1 does not fit an unsigned 64-bit integer");
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::to_integer<std::uint8_t>(Int(256)); }),
              "the value 256 does not fit an unsigned 8-bit integer");
}

// machine_integer admits const and volatile types, and the conversions take each as its plain
// type: a value has no qualifiers, so the result is the plain type, with the same range.
TEST(ToInteger, ACvQualifiedTypeConvertsAsItsPlainType)
{
    static_assert(wheel::machine_integer<const int> && wheel::machine_integer<const volatile std::uint8_t>);
    static_assert(std::is_same_v<decltype(wheel::to_integer<const int>(Int(1))), int>);
    static_assert(std::is_same_v<decltype(wheel::to_integer<volatile long long>(Int(1))), long long>);
    // The qualifiers must go from inside the optional too: std::optional<const volatile
    // std::uint8_t> would be another type and fail this assertion.
    static_assert(
        std::is_same_v<decltype(wheel::fitting<const volatile std::uint8_t>(Int(1))), std::optional<std::uint8_t>>);
    EXPECT_EQ(wheel::to_integer<const int>(Int(-7)), -7);
    EXPECT_EQ(wheel::to_integer<volatile std::uint64_t>(two_to(64) - 1), uint64_max);
    EXPECT_EQ(wheel::to_integer<const volatile std::int64_t>(-two_to(63)), int64_min);
    EXPECT_EQ(wheel::fitting<const signed char>(Int(-128)), std::optional<signed char>(-128));
    // fitting answers an unfit value with an empty optional, where to_integer throws an Error. 128
    // is one past signed char's 127.
    EXPECT_EQ(wheel::fitting<const signed char>(Int(128)), std::nullopt);
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::to_integer<const short>(Int(40000)); }),
              "the value 40000 does not fit a signed 16-bit integer");
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::to_integer<const volatile unsigned>(Int(-1)); }),
              "the value -1 does not fit an unsigned 32-bit integer");
}

// The free functions take cycles of other element types and containers, and each must map exactly
// as the Int cycle does. The argument and the first number stay Int, so the gap type is the one
// thing that varies.
TEST(IndexMapping, CyclesOfBuiltInIntegersMapAsTheirIntCycle)
{
    const std::vector<long> longs = {4, 2, 4, 2, 4, 6, 2, 6};
    const std::vector<int> ints = {4, 2, 4, 2, 4, 6, 2, 6};
    const std::array<std::uint8_t, 8> bytes = {4, 2, 4, 2, 4, 6, 2, 6};
    // The same eight gaps, made by the library and held in bytes. The PrimeWheel is a temporary
    // that is gone after this statement, so the slice has to keep its gaps alive by itself for the
    // loop below.
    const wheel::Slice<std::uint8_t> compact = wheel::prime_wheel(3).period;
    // Each v is used once as an index and once as a number. As indices the range covers more than
    // eight turns on either side of 7, as numbers more than two, and it includes numbers that are
    // no candidates, such as 36, which maps to index 7, that of 31.
    for (long v = -70; v <= 70; ++v) {
        const Int expected_number = wheel::find_num_by_idx(Int(v), cycle_2_5, Int(7));
        const Int expected_index = wheel::find_idx_by_num(Int(v), cycle_2_5, Int(7));
        EXPECT_EQ(wheel::find_num_by_idx(Int(v), longs, Int(7)), expected_number) << v;
        EXPECT_EQ(wheel::find_num_by_idx(Int(v), ints, Int(7)), expected_number) << v;
        EXPECT_EQ(wheel::find_num_by_idx(Int(v), bytes, Int(7)), expected_number) << v;
        EXPECT_EQ(wheel::find_num_by_idx(Int(v), compact, Int(7)), expected_number) << v;
        EXPECT_EQ(wheel::find_idx_by_num(Int(v), longs, Int(7)), expected_index) << v;
        EXPECT_EQ(wheel::find_idx_by_num(Int(v), ints, Int(7)), expected_index) << v;
        EXPECT_EQ(wheel::find_idx_by_num(Int(v), bytes, Int(7)), expected_index) << v;
        EXPECT_EQ(wheel::find_idx_by_num(Int(v), compact, Int(7)), expected_index) << v;
    }
    // The 16th candidate from 7 is 67 (7 11 13 17 19 23 29 31 37 41 43 47 49 53 59 61 67).
    EXPECT_EQ(wheel::find_num_by_idx(Int(16), longs, Int(7)), 67);
    // Gaps of the widest machine values are taken exactly, not through a narrower type.
    const std::vector<std::uint64_t> wide = {uint64_max};
    // Two steps from 0 give 2^65 - 2, which no 64-bit type holds. Read as std::int64_t, this gap
    // would become -1.
    EXPECT_EQ(wheel::find_num_by_idx(Int(2), wide, Int(0)), 2 * (two_to(64) - 1));
    // The position in the text counts from 0, so gap 1 is the middle one.
    EXPECT_EQ(failure_text<wheel::Error>([] {
                  (void)wheel::find_num_by_idx(Int(3), std::vector<int>{2, 0, 4}, Int(7));
              }),
              "gap 1 of the cycle is not positive: 0");
}

// The walk over the Int cycle serves as the reference: where its exact result fits the argument's
// type, the member function must return it, and where it does not, the member function must fail.
TEST(PrecomputedWheel, MachineIntegerMappingsAgreeWithTheWalk)
{
    // First numbers inside the machine-word path, at its edge and beyond it.
    const std::vector<Int> firsts = {Int(7), Int(-1000003), two_to(63) - 5, -two_to(63), two_to(64) + 7};
    // These values go in both as indices and as numbers, so the extremes of the type test the
    // arithmetic on the argument as well as the range of the result.
    std::vector<std::int64_t> signed_values = {int64_min, int64_min + 1, -1, 0, 1, 16, int64_max - 1, int64_max};
    for (std::int64_t v = -40; v <= 40; ++v) {
        signed_values.push_back(v);
        // Eight indices span 30 numbers, so results leave the type near index max / 30 * 8. From
        // 7, that index gives 7 + 9223372036854775800, which is int64_max itself: v = 0 still fits
        // and v = 1 is the first to be refused.
        signed_values.push_back(int64_max / 30 * 8 + v);
        signed_values.push_back(int64_min / 30 * 8 + v);
        // Taking 40 off first lets v = 40 land on int64_max without signed overflow in the sum.
        signed_values.push_back(int64_max - 40 + v);
    }
    std::vector<std::uint64_t> unsigned_values = {0, 1, uint64_max - 1, uint64_max};
    // The loop variable is unsigned, so it runs from 0 to 80 and the lines below subtract 40 to
    // reach both sides of an edge.
    for (std::uint64_t v = 0; v <= 80; ++v) {
        unsigned_values.push_back(v);
        // From 7, v = 40 gives the number 2^64 - 9. The next two candidates, 2^64 - 5 and 2^64 -
        // 3, still fit, and v = 43 gives 2^64 + 1, which does not.
        unsigned_values.push_back(uint64_max / 30 * 8 - 40 + v);
        // Around 2^63 a value read as signed would change sign.
        unsigned_values.push_back((std::uint64_t{1} << 63) - 40 + v);
    }
    // A first number outside 64 bits can still give results inside them: from 2^64 + 7, the index
    // of number 0 is about -2^64 * 8 / 30, or -4.9 * 10^18, which std::int64_t holds.
    for (const Int& first : firsts) {
        const wheel::PrecomputedWheel fast(cycle_2_5, first);
        const auto expect_same = [&]<class T>(T v, const Int& exact, T machine_result, const std::string& failure) {
            // The exact Int result alone decides which outcome is due, so a machine result that
            // had wrapped could not pass itself off as fitting.
            const bool fits =
                std::is_signed_v<T> ? wheel::to_int64(exact).has_value() : wheel::to_uint64(exact).has_value();
            if (fits) {
                EXPECT_EQ(wheel::int_from(machine_result), exact) << v << " from " << first;
            } else {
                // Just the presence of a failure is checked here, for all first numbers; the next
                // tests compare the exact words.
                EXPECT_NE(failure, "no failure") << v << " from " << first;
            }
        };
        for (const std::int64_t v : signed_values) {
            // If the call throws, nothing is assigned, and the 0 set here keeps the variable
            // defined when it is passed on to expect_same.
            std::int64_t number = 0;
            std::int64_t index = 0;
            const std::string number_failure = failure_text<wheel::Error>([&] { number = fast.find_num_by_idx(v); });
            const std::string index_failure = failure_text<wheel::Error>([&] { index = fast.find_idx_by_num(v); });
            expect_same(v, wheel::find_num_by_idx(wheel::int_from(v), cycle_2_5, first), number, number_failure);
            expect_same(v, wheel::find_idx_by_num(wheel::int_from(v), cycle_2_5, first), index, index_failure);
        }
        for (const std::uint64_t v : unsigned_values) {
            std::uint64_t number = 0;
            std::uint64_t index = 0;
            const std::string number_failure = failure_text<wheel::Error>([&] { number = fast.find_num_by_idx(v); });
            const std::string index_failure = failure_text<wheel::Error>([&] { index = fast.find_idx_by_num(v); });
            expect_same(v, wheel::find_num_by_idx(wheel::int_from(v), cycle_2_5, first), number, number_failure);
            expect_same(v, wheel::find_idx_by_num(wheel::int_from(v), cycle_2_5, first), index, index_failure);
        }
    }
}

TEST(PrecomputedWheel, MachineIntegerMappingsKnownValuesAndRefusals)
{
    const wheel::PrecomputedWheel fast(cycle_2_5, Int(7));
    // Index 16 is two whole turns of 8, so 7 + 2 * 30 = 67.
    EXPECT_EQ(fast.find_num_by_idx(std::int64_t{16}), 67);
    // Negative indices walk back through the end of the cycle: 7 - 6 = 1, then 1 - 2 = -1.
    EXPECT_EQ(fast.find_num_by_idx(std::int64_t{-2}), -1);
    EXPECT_EQ(fast.find_idx_by_num(std::int64_t{49}), 12);
    // A number between candidates takes the index of the one below it: 0 lies between -1 and 1, so
    // it gets the index of -1. The rounding goes downwards, not towards zero.
    EXPECT_EQ(fast.find_idx_by_num(std::int64_t{0}), -2);
    EXPECT_EQ(fast.find_num_by_idx(std::uint64_t{16}), 67U);
    EXPECT_EQ(fast.find_idx_by_num(std::uint64_t{36}), 7U);
    // Index 2^63 - 1 = 8 (2^60 - 1) + 7: number 7 + 30 (2^60 - 1) + 24 = 30 * 2^60 + 1.
    const Int past_int64 = Int(30) * two_to(60) + 1;
    // The text holds the exact candidate, although it is too large for the result type, so it
    // cannot be written from a wrapped value.
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)fast.find_num_by_idx(int64_max); }),
              "the candidate of index 9223372036854775807 is " + past_int64.get_str() +
                  ", which does not fit a signed 64-bit integer");
    // The same index fails for the unsigned type too, since 30 * 2^60 is more than 2^64 = 16 *
    // 2^60.
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)fast.find_num_by_idx(std::uint64_t{int64_max}); }),
              "the candidate of index 9223372036854775807 is " + past_int64.get_str() +
                  ", which does not fit an unsigned 64-bit integer");
    // An unsigned argument can have a negative index: from 7, the numbers 0 to 6 lie before index
    // 0.
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)fast.find_idx_by_num(std::uint64_t{0}); }),
              "the index of number 0 is -2, which does not fit an unsigned 64-bit integer");
    // Index 2^64 - 1 = 8 (2^61 - 1) + 7: number 30 * 2^61 + 1.
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)fast.find_num_by_idx(uint64_max); }),
              "the candidate of index 18446744073709551615 is " + Int(Int(30) * two_to(61) + 1).get_str() +
                  ", which does not fit an unsigned 64-bit integer");
    // The result has the argument's type; an Int argument keeps the Int mapping.
    static_assert(std::is_same_v<decltype(fast.find_num_by_idx(16)), int>);
    static_assert(std::is_same_v<decltype(fast.find_num_by_idx(std::int64_t{16})), std::int64_t>);
    static_assert(std::is_same_v<decltype(fast.find_idx_by_num(std::uint64_t{16})), std::uint64_t>);
    static_assert(std::is_same_v<decltype(fast.find_idx_by_num(Int(16))), Int>);
}

namespace {

// Holds where both mappings take a T and return exactly T. A call that went by way of Int would
// return Int and not satisfy it.
template <class T>
concept maps_on_machine_integers = requires(const wheel::PrecomputedWheel& w, T v)
{
    {
        w.find_num_by_idx(v)
        } -> std::same_as<T>;
    {
        w.find_idx_by_num(v)
        } -> std::same_as<T>;
};

// Asks merely whether the call compiles, whatever it returns, so its negation also rules out a
// silent conversion of the argument to Int.
template <class T>
concept maps_at_all = requires(const wheel::PrecomputedWheel& w, T v)
{
    w.find_num_by_idx(v);
};

// A requires expression turns false only for errors in the call itself. An unsuitable type must
// therefore be refused by the declaration of to_integer; an error inside its body would stop the
// build instead.
template <class T>
concept converts_out_of_int = requires(const Int& x)
{
    wheel::to_integer<T>(x);
};

// Each built-in integer type against the Int walk: small values, the type's own edges (where a
// result stops fitting it, the refusal names its width) and the conversion out of Int.
template <class T> void expect_the_mapping_of_type(const wheel::PrecomputedWheel& fast)
{
    static_assert(maps_on_machine_integers<T> && converts_out_of_int<T>);
    const std::string kind = std::is_signed_v<T> ? "a signed " : "an unsigned ";
    const std::string width = std::to_string(8 * sizeof(T)) + "-bit integer";
    // Builds the whole expected text. The argument goes through int_from because a signed or
    // unsigned char would otherwise be added as a character rather than as digits.
    const auto refusal = [&](const char* what, T argument, const Int& result) {
        std::string text = what;
        text += " " + wheel::int_from(argument).get_str();
        text += " is " + result.get_str();
        text += ", which does not fit ";
        text += kind;
        text += width;
        return text;
    };
    // A number grows 30 / 8 = 3.75 times as fast as its index, so index max / 4 comes close to the
    // type's limit without passing it: for signed char, 127 / 4 = 31 and candidate 31 is 121.
    std::vector<T> values = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                             static_cast<T>(std::numeric_limits<T>::max() / 4)};
    // For signed char this range crosses the edge: index 32 gives 127, the last that fits, and
    // index 33 gives 131. The bound of 40 itself fits all the types tested.
    for (int v = 0; v <= 40; ++v) {
        values.push_back(static_cast<T>(v));
    }
    for (const T v : values) {
        const Int number = wheel::find_num_by_idx(wheel::int_from(v), cycle_2_5, Int(7));
        const Int index = wheel::find_idx_by_num(wheel::int_from(v), cycle_2_5, Int(7));
        if (const std::optional<T> fits = wheel::fitting<T>(number)) {
            EXPECT_EQ(fast.find_num_by_idx(v), *fits) << kind << width << ", index " << wheel::int_from(v);
            // to_integer must agree with fitting on the same value.
            EXPECT_EQ(wheel::to_integer<T>(number), *fits);
        } else {
            EXPECT_EQ(failure_text<wheel::Error>([&] { (void)fast.find_num_by_idx(v); }),
                      refusal("the candidate of index", v, number));
        }
        // An index is smaller in size than a far-off number, so with these values the signed types
        // have no refusal here; the unsigned ones do for the numbers 0 to 6, whose indices are -2
        // and -1.
        if (const std::optional<T> fits = wheel::fitting<T>(index)) {
            EXPECT_EQ(fast.find_idx_by_num(v), *fits) << kind << width << ", number " << wheel::int_from(v);
        } else {
            EXPECT_EQ(failure_text<wheel::Error>([&] { (void)fast.find_idx_by_num(v); }),
                      refusal("the index of number", v, index));
        }
    }
}

} // namespace

TEST(PrecomputedWheel, EveryBuiltInIntegerTypeMapsOnMachineWords)
{
    const wheel::PrecomputedWheel fast(cycle_2_5, Int(7));
    expect_the_mapping_of_type<signed char>(fast);
    expect_the_mapping_of_type<unsigned char>(fast);
    expect_the_mapping_of_type<short>(fast);
    expect_the_mapping_of_type<unsigned short>(fast);
    expect_the_mapping_of_type<int>(fast);
    expect_the_mapping_of_type<unsigned>(fast);
    // long and long long are distinct types even where both have 64 bits, and std::int64_t names
    // just one of them, so each needs its own call.
    expect_the_mapping_of_type<long>(fast);
    expect_the_mapping_of_type<unsigned long>(fast);
    expect_the_mapping_of_type<long long>(fast);
    expect_the_mapping_of_type<unsigned long long>(fast);
    EXPECT_EQ(fast.find_num_by_idx(16LL), 67LL);
    EXPECT_EQ(fast.find_idx_by_num(49ULL), 12ULL);
    EXPECT_EQ(fast.find_num_by_idx(std::int8_t{-2}), std::int8_t{-1});
    // No character type, nor bool, is an integer here: refused at compile time, not taken as Int.
    static_assert(!maps_at_all<char> && !maps_at_all<bool> && !maps_at_all<wchar_t> && !maps_at_all<char8_t> &&
                  !maps_at_all<char16_t> && !maps_at_all<char32_t>);
    static_assert(!converts_out_of_int<char> && !converts_out_of_int<bool> && !converts_out_of_int<wchar_t> &&
                  !converts_out_of_int<char8_t> && !converts_out_of_int<char16_t> && !converts_out_of_int<char32_t>);
    // Plain char is a type of its own in C++, distinct from signed char, so the one can be refused
    // while the other counts as an integer.
    static_assert(!wheel::machine_integer<char> && wheel::machine_integer<signed char> &&
                  wheel::machine_integer<const long long>);
}
