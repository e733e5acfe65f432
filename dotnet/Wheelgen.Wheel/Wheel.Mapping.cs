using System;
using System.Globalization;
using System.Numerics;
using System.Runtime.CompilerServices;
using System.Threading;

namespace Wheelgen
{
    public sealed partial class Wheel
    {
        // Turns of more offsets than an array holds (the wheel of 10 base primes) get no turn
        // table: IndexOf finds the index within the turn by bisecting the prefix sums instead.
        private const long LargestTurnTable = 0x7FFFFFC7;

        /// <summary>
        /// Returns the candidate of <paramref name="index"/>: the first number for 0, the
        /// candidates above it for positive indices and those below it for negative ones. The
        /// same result as <c>find_num_by_idx</c>: with q and r the floor quotient and remainder of
        /// the index by <see cref="CycleLength"/>, FirstNumber + q × PeriodSum + (the first r gaps).
        /// </summary>
        /// <remarks>
        /// Constant time. The first call on a wheel builds its prefix sums, 8 bytes a gap (0.7 MB
        /// for 7 base primes), in time linear in the period's length.
        /// </remarks>
        /// <param name="index">Any index, negative ones included.</param>
        /// <returns>The candidate of that index.</returns>
        /// <exception cref="OverflowException">The candidate is below <see cref="long.MinValue"/> or above <see cref="long.MaxValue"/>.</exception>
        /// <exception cref="OutOfMemoryException">The prefix sums could not be allocated.</exception>
        public long NumberAt(long index)
        {
            long[] prefix = _prefix ?? Prefix();
            // Within ±_safeIndex no step can overflow, so nearly every call runs on long alone,
            // one range check and one division (about 6 ns at count 7, as fast as the C++
            // PrecomputedWheel: BENCHMARKS.md); only the indices near the ends of long take the
            // exact path, which says whether the candidate fits.
            if ((ulong)(index + _safeIndex) <= (ulong)(2 * _safeIndex))
            {
                long n = _period.Length;
                long q = index / n;
                long r = index - q * n;
                if (r < 0)
                {
                    r += n;
                    q--;
                }
                return _firstNumber + q * _periodSum + prefix[r];
            }
            return NumberAtNearTheEdges(index, prefix);
        }

        /// <summary>
        /// Returns the index of <paramref name="number"/> if it is a candidate, else the index of
        /// the greatest candidate below it; numbers below the first number get negative indices.
        /// The same result as <c>find_idx_by_num</c>: NumberAt(IndexOf(x)) ≤ x &lt; NumberAt(IndexOf(x) + 1).
        /// </summary>
        /// <remarks>
        /// Constant time. The first call on a wheel builds its turn table, 4 bytes for each
        /// number of one turn (2 MB for 7 base primes, 39 MB for 8), in time linear in the period
        /// sum; the wheel of 10 base primes has no turn table and takes time logarithmic in the
        /// period's length instead.
        /// </remarks>
        /// <param name="number">Any number, negative ones included.</param>
        /// <returns>The index of the greatest candidate not above that number.</returns>
        /// <exception cref="OverflowException">
        /// The index is below <see cref="long.MinValue"/>: only for the wheel of no base primes
        /// (first number 2), whose every integer is a candidate, and the two lowest numbers.
        /// </exception>
        /// <exception cref="OutOfMemoryException">The tables could not be allocated.</exception>
        public long IndexOf(long number)
        {
            // The index's magnitude is below the number's for every wheel but the one of no base
            // primes, so only number - FirstNumber can leave the range of long.
            if (number >= long.MinValue + _firstNumber)
            {
                long t = number - _firstNumber;
                long q = t / _periodSum;
                long r = t - q * _periodSum;
                if (r < 0)
                {
                    r += _periodSum;
                    q--;
                }
                return q * _period.Length + IndexInTurn(r);
            }
            return IndexOfNearTheEdge(number);
        }

        /// <summary>Tells whether no base prime divides <paramref name="number"/>.</summary>
        /// <remarks>
        /// Time linear in the number of base primes, a multiplication each and no division
        /// (about 8 ns for 7 base primes); builds no table.
        /// </remarks>
        /// <param name="number">Any number, negative ones included.</param>
        /// <returns>True if <paramref name="number"/> is a candidate of this wheel.</returns>
        public bool IsCandidate(long number) => _divisibility.NoneDivides(number);

        // The largest magnitude of an index whose candidate F + q * S + P_r can be computed on
        // long without overflow: |q| <= safe / n + 1 keeps |q * S| <= long.MaxValue - F - S.
        // At most long.MaxValue / 2, so that NumberAt's range check cannot wrap either.
        private static long SafeIndexFor(long firstNumber, long periodSum, int cycleLength)
        {
            long quotients = (long.MaxValue - firstNumber - periodSum) / periodSum - 1;
            return Math.Min(quotients * cycleLength, long.MaxValue / 2);
        }

        private long NumberAtNearTheEdges(long index, long[] prefix)
        {
            var n = new BigInteger(_period.Length);
            BigInteger q = BigInteger.Divide(index, n);
            BigInteger r = index - q * n;
            if (r.Sign < 0)
            {
                r += n;
                q -= 1;
            }
            BigInteger candidate = _firstNumber + q * _periodSum + prefix[(long)r];
            if (candidate < long.MinValue || candidate > long.MaxValue)
            {
                throw new OverflowException(string.Format(CultureInfo.InvariantCulture,
                    "the candidate of index {0} is {1}, which does not fit a 64-bit integer", index, candidate));
            }
            return (long)candidate;
        }

        private long IndexOfNearTheEdge(long number)
        {
            BigInteger t = new BigInteger(number) - _firstNumber;
            BigInteger q = BigInteger.Divide(t, _periodSum);
            BigInteger r = t - q * _periodSum;
            if (r.Sign < 0)
            {
                r += _periodSum;
                q -= 1;
            }
            BigInteger index = q * _period.Length + IndexInTurn((long)r);
            if (index < long.MinValue)
            {
                throw new OverflowException(string.Format(CultureInfo.InvariantCulture,
                    "the index of number {0} is {1}, which does not fit a 64-bit integer", number, index));
            }
            return (long)index;
        }

        // The index within the turn of the last candidate at or below FirstNumber + offset, for
        // 0 <= offset < PeriodSum: the last j with P_j <= offset.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private long IndexInTurn(long offset)
        {
            int[]? turn = _turn;
            if (turn != null)
            {
                return turn[offset];
            }
            return IndexInTurnSlowly(offset);
        }

        private long IndexInTurnSlowly(long offset)
        {
            if (_periodSum <= LargestTurnTable)
            {
                return Turn()[offset];
            }
            return LastAtOrBelow(_prefix ?? Prefix(), offset);
        }

        private int[] Turn() => Volatile.Read(ref _turn) ?? Publish(ref _turn, BuildTurn());

        private int[] BuildTurn()
        {
            long[] prefix = _prefix ?? Prefix();
            var turn = new int[_periodSum];
            for (int j = 0; j < _period.Length; j++)
            {
                turn.AsSpan((int)prefix[j], _period[j]).Fill(j);
            }
            return turn;
        }
    }
}
