#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "generator/output.hpp"
#include "generator/progress.hpp"
#include "generator/table.hpp"
#include "wheel/wheel.hpp"

namespace wheelgen {

/// The memory that code_gen takes beside `out`: the text tables of gap pairs that a long cycle
/// is rendered with, 2^14 entries of 8 bytes and a length.
inline constexpr std::size_t rendering_tables_bytes = (std::size_t{1} << 14) * 9;

/// Writes the table source text of the wheel to out, in piece order: the namespace and class
/// opening, the period, the base primes, the period sum, the first number and the closing.
void code_gen(const WheelTable& table, Output& out, Progress* progress = nullptr);

/// Writes the values in decimal with one comma between neighbours. Throws Failure for an
/// empty table, which has no rendering.
void out_array(std::span<const wheel::Int> values, Output& out);
void out_array(const wheel::Slice<wheel::Int>& values, Output& out);
void out_array(const wheel::Slice<std::uint8_t>& values, Output& out, Progress* progress = nullptr);

} // namespace wheelgen
