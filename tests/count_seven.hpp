#pragma once

#include <cstddef>

/// The length in bytes of `wheelgen 7`'s whole output, the final empty line included. The period
/// line holds 92,160 gaps, 14,168 of them of two digits (106,328 digits), 92,159 commas and 47
/// bytes of its own text; the other lines take 211 bytes. The plain second method agrees:
/// `tests/expected_table.sh 7 | wc -c`.
inline constexpr std::size_t count_seven_output_length = 198745;
