using System;
using System.Threading;

namespace Wheelgen
{
    /// <summary>
    /// A prime wheel: the numbers that none of its base primes divides (its candidates), numbered
    /// from 0 at its first number upward and by negative indices below it. Made from the period
    /// and the first number of a table that Wheelgen.Tools generates. Immutable: every member is
    /// safe to call from any number of threads at once, and none starts a thread or takes a lock.
    /// </summary>
    /// <remarks>
    /// The index mapping (<see cref="NumberAt"/>, <see cref="IndexOf"/>) runs in constant time on
    /// tables that the first call builds: the period's prefix sums (8 bytes a gap) and, for
    /// <see cref="IndexOf"/>, the index within the turn of every offset in one turn (4 bytes an
    /// offset): 2.8 MB in all for the wheel of 7 base primes, 52 MB for 8.
    /// </remarks>
    public sealed partial class Wheel
    {
        private readonly int[] _period;
        private readonly int[] _basePrimes;
        private readonly long _periodSum;
        private readonly long _firstNumber;
        private readonly long _safeIndex;
        private readonly Divisibility _divisibility;

        // Built on first use and published with one compare-exchange: two threads that race may
        // both build a table, and all of them then use the one that was published first.
        private long[]? _prefix;
        private int[]? _turn;

        /// <summary>
        /// Makes the wheel of the primes below <paramref name="firstNumber"/> from its period, in
        /// time linear in the period's length and with the period copied. Checks that
        /// <paramref name="firstNumber"/> is prime, that the period has as many gaps as a turn
        /// has candidates (the product of p − 1 over the base primes p), and that its gaps, added
        /// one by one to <paramref name="firstNumber"/>, reach exactly the candidates of one turn
        /// (so its sum is the product of the base primes).
        /// </summary>
        /// <param name="period">The gaps between consecutive candidates, from the first number on: the table's <c>period</c>.</param>
        /// <param name="firstNumber">The first prime after the base primes: the table's <c>first_number</c>.</param>
        /// <exception cref="ArgumentException">
        /// <paramref name="firstNumber"/> is not a prime from 2 to 31 (a larger prime's period
        /// would have more gaps than an array holds), or <paramref name="period"/> is empty, has
        /// the wrong length, or has a gap that does not lead to the next candidate. The message
        /// names the parameter and the first value that is wrong.
        /// </exception>
        public Wheel(ReadOnlySpan<int> period, long firstNumber)
        {
            _basePrimes = WheelCheck.BasePrimesBelow(firstNumber);
            _periodSum = WheelCheck.CheckPeriod(period, firstNumber, _basePrimes);
            _period = period.ToArray();
            _firstNumber = firstNumber;
            _safeIndex = SafeIndexFor(firstNumber, _periodSum, _period.Length);
            _divisibility = new Divisibility(_basePrimes);
        }

        /// <summary>Gets the gaps between consecutive candidates over one turn, from the first number on.</summary>
        public ReadOnlySpan<int> Period => _period;

        /// <summary>Gets the base primes: the primes below the first number, ascending.</summary>
        public ReadOnlySpan<int> BasePrimes => _basePrimes;

        /// <summary>Gets the sum of the period, the length of one turn: the product of the base primes.</summary>
        public long PeriodSum => _periodSum;

        /// <summary>Gets the candidate of index 0, the first prime after the base primes.</summary>
        public long FirstNumber => _firstNumber;

        /// <summary>Gets the number of gaps in the period, the candidates in one turn.</summary>
        public int CycleLength => _period.Length;

        // P_0 .. P_n: the prefix sums of the period, P_j the offset of candidate j from the first
        // number within the turn, and P_n the period sum.
        private long[] Prefix() => Volatile.Read(ref _prefix) ?? Publish(ref _prefix, BuildPrefix());

        private long[] BuildPrefix()
        {
            var prefix = new long[_period.Length + 1];
            long running = 0;
            for (int j = 0; j < _period.Length; j++)
            {
                prefix[j] = running;
                running += _period[j];
            }
            prefix[_period.Length] = running;
            return prefix;
        }

        private static T Publish<T>(ref T? field, T value)
            where T : class
            => Interlocked.CompareExchange(ref field, value, null) ?? value;
    }
}
