// A refusal for want of memory is a MemoryRefusal, which a caller can catch to try again with
// less; every other failure is a plain Error. The room is one type, MemoryRoom, for prime_wheel and
// PrecomputedWheel alike, and both name the limit that binds in the same words.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wheel/wheel.hpp"

using wheel::Int;
using Limit = wheel::MemoryRoom::Limit;

namespace {

const std::vector<Int> cycle_2_5 = {4, 2, 4, 2, 4, 6, 2, 6};
// The 2-3-5 wheel's tables: 30 one-byte entries and 8 prefix sums of 8 bytes.
constexpr std::uint64_t tables_2_5 = 30 + 8 * 8;

struct Outcome {
    bool memory = false; // a MemoryRefusal
    bool error = false;  // a wheel::Error
    std::string text;
};

Outcome outcome_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const wheel::MemoryRefusal& e) {
        return {true, true, e.what()};
    } catch (const wheel::Error& e) {
        return {false, true, e.what()};
    }
    return {};
}

} // namespace

TEST(MemoryRefusal, EveryRefusalForWantOfMemoryHasItsOwnType)
{
    const wheel::PrimeWheel eight = wheel::prime_wheel(8, UINT64_MAX);
    const wheel::Seq<int> naturals([n = 0](wheel::Sink<int>& out, std::size_t) mutable { out.push(n++); });
    const struct {
        const char* what;
        std::function<void()> f;
    } refusals[] = {
        {"prime_wheel under a byte count", [] { (void)wheel::prime_wheel(9, 1'000'000); }},
        {"prime_wheel under the data limit",
         [] { (void)wheel::prime_wheel(9, wheel::MemoryRoom(1'000'000, Limit::data)); }},
        {"PrecomputedWheel of a cycle", [] { wheel::PrecomputedWheel(cycle_2_5, 7, tables_2_5 - 1); }},
        {"PrecomputedWheel of a prime wheel", [&] { wheel::PrecomputedWheel(eight, 1'000'000); }},
        {"PrecomputedWheel of one-byte gaps", [&] { wheel::PrecomputedWheel(eight.period, 23, 1'000'000); }},
        {"PrecomputedWheel beyond any vector",
         [] { wheel::PrecomputedWheel(std::vector<Int>{Int(1) << 63}, 7, UINT64_MAX); }},
        {"a slice beyond memory", [&] { (void)naturals.slice(0, SIZE_MAX); }},
    };
    for (const auto& r : refusals) {
        const Outcome o = outcome_of(r.f);
        EXPECT_TRUE(o.memory) << r.what << ": " << (o.error ? o.text : "no failure");
    }
    const struct {
        const char* what;
        std::function<void()> f;
    } errors[] = {
        {"a count below 1", [] { (void)wheel::prime_wheel(0); }},
        {"a wheel beyond 64-bit candidates", [] { (void)wheel::prime_wheel(15, UINT64_MAX); }},
        {"an empty cycle", [] { wheel::PrecomputedWheel(std::vector<Int>{}, 7); }},
        {"a gap of 0",
         [] {
             wheel::PrecomputedWheel(std::vector<int>{2, 0}, 7);
         }},
        {"a zero divisor", [] { (void)wheel::isDiv(5, {0}); }},
        {"a value that does not fit", [] { (void)wheel::to_integer<std::int8_t>(Int(300)); }},
        {"a read past the end",
         [] {
             (void)wheel::Seq<int>{1, 2}[2];
         }},
    };
    for (const auto& e : errors) {
        const Outcome o = outcome_of(e.f);
        EXPECT_TRUE(o.error) << e.what << ": no failure";
        EXPECT_FALSE(o.memory) << e.what << ": " << o.text;
    }
}

TEST(MemoryRoom, PrimeWheelAndPrecomputedWheelTakeOneRoomAndNameItAlike)
{
    // prime_wheel's words for each limit are checked in compact_path_test; PrecomputedWheel's
    // refusal under the same room ends in the same words.
    const std::string prime_wheel_refusal = "the count of base primes 3 is too large: its gap cycle has 8 gaps, which "
                                            "need more memory than ";
    for (const Limit limit :
         {Limit::machine, Limit::address_space, Limit::data, Limit::control_group, Limit::job_object, Limit::given}) {
        const wheel::MemoryRoom room(tables_2_5 - 1, limit); // too few bytes for any count's search too
        const std::string words = outcome_of([&] { (void)wheel::prime_wheel(3, room); }).text;
        ASSERT_EQ(words.rfind(prime_wheel_refusal, 0), 0U) << words;
        EXPECT_EQ(outcome_of([&] { wheel::PrecomputedWheel(cycle_2_5, 7, room); }).text,
                  "a precomputed wheel of period sum 30 needs 94 bytes, more than " +
                      words.substr(prime_wheel_refusal.size()));
    }
    EXPECT_EQ(outcome_of([] { wheel::PrecomputedWheel(cycle_2_5, 7, wheel::MemoryRoom(tables_2_5 - 1)); }).text,
              "a precomputed wheel of period sum 30 needs 94 bytes, more than the given room of 93 bytes");
    // A room of exactly the tables' bytes holds them, given as a room or as a plain byte count.
    EXPECT_EQ(wheel::PrecomputedWheel(cycle_2_5, 7, wheel::MemoryRoom(tables_2_5, Limit::data)).table_bytes(),
              tables_2_5);
    EXPECT_EQ(wheel::PrecomputedWheel(cycle_2_5, 7, std::size_t{tables_2_5}).table_bytes(), tables_2_5);
    // The room of this process now, as prime_wheel takes it by default, holds a small wheel.
    EXPECT_EQ(wheel::PrecomputedWheel(wheel::prime_wheel(3), wheel::memory_room()).table_bytes(), tables_2_5);
}
