#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace wheelgen {

/// The number of argument bytes that a failure message shows.
constexpr std::size_t quoted_bytes = 40;

/// Returns `byte` written as \xNN, with two lower-case hexadecimal digits.
constexpr std::array<char, 4> escaped_byte(unsigned char byte)
{
    constexpr std::string_view hex_digits = "0123456789abcdef";
    return {'\\', 'x', hex_digits[byte >> 4U], hex_digits[byte & 0xfU]};
}

/// Returns the argument in double quotes for a one-line message: each byte outside printable
/// ASCII (0x20 to 0x7e), and the double quote and the backslash, as \xNN with two lower-case
/// hexadecimal digits. An argument longer than quoted_bytes is cut to its first quoted_bytes
/// bytes, and "..." follows the closing quote. The result never holds a control character.
std::string quote_argument(std::string_view argument);

} // namespace wheelgen
