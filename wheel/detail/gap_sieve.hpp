#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "wheel/detail/gap_store.hpp"
#include "wheel/error.hpp"
#include "wheel/sequence.hpp"

namespace wheel::detail {

/// The turns of the wheel a gap-cycle search reads: the sieve's patterns are sized for them and
/// the memory bound counts them.
inline constexpr unsigned long turns_read = 5;

/// The chunks past those turns that the search's sequence may hold: the sieve runs up to a
/// window (32 KiB of 8 bits, 64 chunks) past what is read, and the screen reads a little ahead.
inline constexpr unsigned long chunks_past_the_turns = 128;

/// How the sieve turns its bytes into gaps: with the vector instructions where this CPU has
/// them (`fastest`), or with table lookups on every CPU (`tables`). Both give the same gaps;
/// the choice is for the tests that hold each to them.
enum class SieveDecoder { fastest, tables };

/// Returns the gaps between the candidates from `first_number` upward that no base prime
/// divides: the same sequence as rzn(nums(first_number, base primes)), on machine integers.
/// The candidates are sieved window by window and only their gaps are kept, one byte each, in
/// whole chunks of `store` (a new store when none is given), which holds repeated chunks once;
/// no candidate is stored. `on_window` hears the number of gaps produced after each window.
///
/// Requires base primes ascending from 2 and a first number that none of them divides. Throws
/// wheel::Error rather than wrap when a gap exceeds 255 or a candidate reaches `value_limit`
/// (at most 2^63); the caller bounds what it reads so that neither happens.
wheel::Seq<std::uint8_t> sieved_gaps(const std::vector<std::uint64_t>& base_primes, std::uint64_t first_number,
                                     std::uint64_t value_limit, std::function<void(std::size_t)> on_window = {},
                                     std::shared_ptr<GapStore> store = nullptr,
                                     SieveDecoder decoder = SieveDecoder::fastest);

/// The periods, in numbers, of the presieve patterns that sieved_gaps combines for these base
/// primes: one per group of the primes its layout does not stand for by itself. For tests.
std::vector<std::uint64_t> presieve_periods(const std::vector<std::uint64_t>& base_primes);

} // namespace wheel::detail
