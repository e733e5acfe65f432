// Runs the real executable.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Outcome {
    std::string out;
    int status;
};

Outcome run(const std::string& arguments)
{
    const std::string command = std::string(WHEELGEN_PATH) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    Outcome result{"", -1};
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 65536> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

const std::string count_three = "namespace Velmora\n{\n\tpartial class VelmoraTable\n\t{\n"
                                "\t\tprotected static readonly int[] period = {4,2,4,2,4,6,2,6};\n"
                                "\t\tprotected static readonly int[] base_primes = {2,3,5};\n"
                                "\t\tprotected const long period_sum = 30;\n"
                                "\t\tprotected const long first_number = 7;\n\t}\n}\n\n";

} // namespace

TEST(WheelgenCli, WritesTheTableAndExitsZero)
{
    const Outcome r = run("3");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, count_three);
}

TEST(WheelgenCli, OnlyTheFirstArgumentCounts)
{
    const Outcome r = run("3 9");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, count_three);
}

TEST(WheelgenCli, CountSevenLength)
{
    const Outcome r = run("7");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), 198745U);
}

TEST(WheelgenCli, MissingArgumentFails)
{
    const Outcome r = run("");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}
