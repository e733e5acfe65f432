namespace Wheelgen
{
    public sealed partial class Wheel
    {
        /// <summary>
        /// Returns the candidates x with <paramref name="from"/> ≤ x ≤ <paramref name="to"/>, in
        /// ascending order; none when <paramref name="from"/> is above <paramref name="to"/>.
        /// </summary>
        /// <remarks>
        /// Finding the first candidate takes time logarithmic in the period's length (and builds
        /// the prefix sums on a wheel's first call, as <see cref="NumberAt"/> does); each further
        /// candidate costs a step through the period. A <c>foreach</c> allocates nothing.
        /// </remarks>
        /// <param name="from">The lowest number of the range; any <see cref="long"/>.</param>
        /// <param name="to">The highest number of the range; any <see cref="long"/>.</param>
        /// <returns>The candidates of the range, to walk with <c>foreach</c> or LINQ.</returns>
        public CandidateRange Candidates(long from, long to)
        {
            if (from > to)
            {
                return default;
            }
            long[] prefix = _prefix ?? Prefix();
            // (from - FirstNumber) mod PeriodSum without forming the difference, which could overflow.
            long offset = FloorMod(from, _periodSum) - FloorMod(_firstNumber, _periodSum);
            if (offset < 0)
            {
                offset += _periodSum;
            }
            int position = LastAtOrBelow(prefix, offset);
            long first = from;
            if (prefix[position] != offset)
            {
                long ahead = prefix[position + 1] - offset;
                if (from > long.MaxValue - ahead)
                {
                    return default;
                }
                first = from + ahead;
                position = position + 1 == _period.Length ? 0 : position + 1;
            }
            return first > to ? default : new CandidateRange(_period, first, position, to);
        }

        private static long FloorMod(long a, long d)
        {
            long r = a % d;
            return r < 0 ? r + d : r;
        }

        // The last j with P_j <= offset, for 0 <= offset < PeriodSum, by bisection of the prefix sums.
        private static int LastAtOrBelow(long[] prefix, long offset)
        {
            int at = System.Array.BinarySearch(prefix, offset);
            return at >= 0 ? at : ~at - 1;
        }
    }
}
