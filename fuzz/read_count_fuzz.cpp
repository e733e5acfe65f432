// libFuzzer target for read_count: no input may crash it, every input must get the same answer
// from the second, deliberately naive reading of tests/second_reading.cpp, and every failure
// message must be a one-line quotation that gives back the start of the argument.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "tests/second_reading.hpp"

namespace {

[[noreturn]] void disagree(std::string_view argument, std::string_view what)
{
    std::fprintf(stderr, "read_count disagrees (%.*s) on %zu bytes:", static_cast<int>(what.size()), what.data(),
                 argument.size());
    for (const char c : argument) {
        std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view argument(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::string_view> what = second_reading::disagreement(argument)) {
        disagree(argument, *what);
    }
    return 0;
}
