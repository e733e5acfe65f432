using System;
using System.Threading;

namespace Wheelgen.Sieve
{
    /// <summary>What the sieve's callers share: the leading primes and the range's checks.</summary>
    internal static class PrimeCount
    {
        /// <summary>
        /// The primes the segments leave out, since the layout or the pattern crosses them out: 2, 3,
        /// 5 and the pattern's primes.
        /// </summary>
        public static int[] LeadingPrimes(int[] patternPrimes)
        {
            var leading = new int[3 + patternPrimes.Length];
            leading[0] = 2;
            leading[1] = 3;
            leading[2] = 5;
            patternPrimes.CopyTo(leading, 3);
            return leading;
        }

        /// <summary>The number of primes in [from, to], both at least 0.</summary>
        public static long Count(ReadOnlySpan<int> basePrimes, long from, long to, CancellationToken cancellationToken, int segmentShift = SegmentedSieve.DefaultSegmentShift, long bucketFrom = 0)
        {
            cancellationToken.ThrowIfCancellationRequested();
            if (to < 2 || from > to)
                return 0;
            int[] patternPrimes = Presieve.PatternPrimes(basePrimes);
            long count = 0;
            foreach (int p in LeadingPrimes(patternPrimes))
            {
                if (p >= from && p <= to)
                    count++;
            }
            if (to < 7)
                return count;
            var sieve = new SegmentedSieve(patternPrimes, from, to, segmentShift, bucketFrom);
            while (sieve.Next())
            {
                count += Bits.Count(sieve.Segment.AsSpan(0, (sieve.SegmentLength + 7) & ~7));
                cancellationToken.ThrowIfCancellationRequested();
            }
            return count;
        }
    }
}
