#pragma once

#include <string_view>

/// The table source text for a count of 3, line by line as the wheel's own tables give it;
/// the executable writes one more line feed after it (257 bytes in all).
inline constexpr std::string_view count_three_text = "namespace Velmora\n"
                                                     "{\n"
                                                     "\tpartial class VelmoraTable\n"
                                                     "\t{\n"
                                                     "\t\tprotected static readonly int[] period = {4,2,4,2,4,6,2,6};\n"
                                                     "\t\tprotected static readonly int[] base_primes = {2,3,5};\n"
                                                     "\t\tprotected const long period_sum = 30;\n"
                                                     "\t\tprotected const long first_number = 7;\n"
                                                     "\t}\n"
                                                     "}\n";
