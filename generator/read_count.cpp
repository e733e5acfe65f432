#include "generator/read_count.hpp"

#include <string>

#include "generator/failure.hpp"

namespace wheelgen {

std::int32_t read_count(std::span<const std::string_view> args)
{
    if (args.empty()) {
        throw Failure("the argument list is empty; expected the count of base primes");
    }
    const std::string_view text = args.front();
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            throw Failure("the argument is not a readable number");
        }
        value = value * 10U + static_cast<std::uint32_t>(c - '0');
    }
    if (text.empty()) {
        throw Failure("the argument is not a readable number");
    }
    return static_cast<std::int32_t>(value);
}

} // namespace wheelgen
