#pragma once

/// wheel — the arithmetic of prime wheels: memoized lazy sequences, primes, divisibility,
/// gap cycles, index/number mapping and fixed wheels, on exact GMP integers.
///
/// Every failure is a wheel::Error whose what() is a one-line text; nothing here catches one.
/// Sequences (wheel::Seq) are cheap shared handles: an element is produced once, on first
/// demand, and kept for every later reader.

#include <gmpxx.h>

#include <span>
#include <vector>

#include "wheel/error.hpp"
#include "wheel/gap_cycle.hpp"
#include "wheel/sequence.hpp"

namespace wheel {

/// The arbitrary-precision integer of every prime, candidate, gap, sum and index.
using Int = mpz_class;

// ---------------------------------------------------------------------------------------------
// Primes and divisibility

/// Returns the program-wide ascending sequence of all primes, 2, 3, 5, ..., found by trial
/// division by the smaller primes of the same sequence (odd numbers only, stopping at the first
/// prime whose square exceeds the tested number). Element i is the (i + 1)-th prime; each is
/// computed once per program run. Element 999 costs about a millisecond the first time.
const Seq<Int>& primesList();

/// Returns whether some element of ds divides n, testing them in order and stopping at the
/// first that does; false for an empty ds. Throws Error("divide by zero") when it reaches a
/// zero element. Negative n or elements behave as their absolute values.
bool isDiv(const Int& n, std::span<const Int> ds);

// ---------------------------------------------------------------------------------------------
// Candidate sequences

/// Returns, ascending and on demand, every integer from `start` upward that no element of
/// `divisors` divides (decided by isDiv). A zero divisor fails with "divide by zero" at the
/// first number that no earlier divisor divides; a divisor of 1 or -1 (before any zero) fails
/// with Error at the first request, since no number could ever qualify.
Seq<Int> nums(Int start, std::vector<Int> divisors);

} // namespace wheel
