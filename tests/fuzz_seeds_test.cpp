// Replays the fuzzer's seeds through the second reading that the fuzzer uses, so that an
// ordinary test run catches what otherwise only a fuzzing run would.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "second_reading.hpp"

namespace {

std::string hex(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, " %02x", static_cast<unsigned char>(c));
        text += pair;
    }
    return text;
}

} // namespace

TEST(SecondReading, AgreesOnEverySeed)
{
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FUZZ_SEEDS_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string argument{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(second_reading::disagreement(argument), std::nullopt) << entry.path() << ":" << hex(argument);
        ++seeds;
    }
    EXPECT_GE(seeds, 16U) << "the seeds were not found";
}
