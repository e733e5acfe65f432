#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace wheelgen {

/// Returns the count written in `argument`, or nothing when the argument has no reading.
/// The syntax: white space around every token; a number (decimal with leading zeros allowed,
/// decimal with a non-negative exponent, "0x" hexadecimal, "0o" octal), optionally after a
/// minus token, optionally inside any number of pairs of parentheses. The value is the exact
/// signed value reduced modulo 2^32 into the 32-bit signed range. Linear in the length of the
/// argument and constant in memory, however deep the nesting or long the digit string.
std::optional<std::int32_t> parse_count(std::string_view argument);

} // namespace wheelgen
