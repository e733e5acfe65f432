/*
 * Reads the count from the first argument through parse_count and turns its empty result into a
 * Failure.
 */
#include "generator/read_count.hpp"

#include <optional>
#include <string>

#include "generator/count_syntax.hpp"
#include "generator/failure.hpp"
#include "generator/quote_argument.hpp"

namespace wheelgen {

std::int32_t read_count(std::span<const std::string_view> args)
{
    // Calling front() on an empty span is undefined, so this check must come first.
    if (args.empty()) {
        throw Failure("the argument list is empty; expected the count of base primes");
    }
    const std::optional<std::int32_t> count = parse_count(args.front());
    if (!count) {
        throw Failure("the argument is not a readable number: " + quote_argument(args.front()));
    }
    return *count;
}

} // namespace wheelgen
