// The sieve of examples/csharp-sieve-library as it was before Wheel.CountPrimes (commit 2016779),
// kept unchanged below as the benchmarks' baseline; VelmoraTable is Program.cs's stand-in for the
// table's accessor half.
// A sieve over the wheel's numbers only, reading the table through its library's accessors.
using System;
using System.Collections;
using System.Collections.Generic;
using Velmora;

static class WheelSieve
{
    /// The largest N the sieve takes: its sieving primes, those up to the square root of N, are
    /// found with one bit per number.
    public const long MaxLimit = 1_000_000_000_000_000_000;

    /// Numbers per segment: 256 KiB of bits, so that a segment stays in the processor's cache.
    const int SegmentNumbers = 1 << 21;

    /// The primes up to limit: the base primes, then the candidates from FirstNumber on that no
    /// smaller candidate divides. The numbers are sieved one segment after another, so memory does
    /// not grow with limit. Only candidates are crossed out, and only by candidate multiples,
    /// since any other multiple is a multiple of a base prime.
    public static long CountPrimes(long limit)
    {
        if (limit < 0 || limit > MaxLimit)
            throw new ArgumentOutOfRangeException(nameof(limit));
        long count = 0;
        foreach (int p in VelmoraTable.BasePrimes)
        {
            if (p <= limit)
                count++;
        }
        if (limit < VelmoraTable.FirstNumber)
            return count;

        // The sieving primes: the candidates up to the square root of limit that are prime. Each
        // crosses out p * q for the candidates q from p on (smaller q are crossed out already,
        // by the smaller prime factor of q); `multiples` holds the cofactor walk of each.
        var primes = SievingPrimes(checked((int)Sqrt(limit)));
        var multiples = new Walk[primes.Count];
        var next = new long[primes.Count];
        for (int i = 0; i < primes.Count; i++)
        {
            multiples[i] = Walk.From(primes[i]);
            next[i] = (long)primes[i] * primes[i];
        }

        var composite = new ulong[SegmentNumbers / 64];
        var candidates = Walk.From(VelmoraTable.FirstNumber);
        for (long low = VelmoraTable.FirstNumber; low <= limit; low += SegmentNumbers)
        {
            long high = Math.Min(limit, low + SegmentNumbers - 1);
            Array.Clear(composite);
            // The primes whose square lies beyond this segment have no multiple to cross out yet,
            // nor have the larger ones after them.
            for (int i = 0; i < primes.Count && (long)primes[i] * primes[i] <= high; i++)
            {
                long p = primes[i];
                long m = next[i];
                for (; m <= high; m = p * multiples[i].Next())
                {
                    long offset = m - low;
                    composite[offset >> 6] |= 1UL << (int)(offset & 63);
                }
                next[i] = m;
            }
            for (long c = candidates.Current; c <= high; c = candidates.Next())
            {
                long offset = c - low;
                if ((composite[offset >> 6] & (1UL << (int)(offset & 63))) == 0)
                    count++;
            }
        }
        return count;
    }

    /// The square root of n, rounded down.
    static long Sqrt(long n)
    {
        long r = (long)Math.Sqrt(n);
        while (r * r > n)
            r--;
        while ((r + 1) * (r + 1) <= n)
            r++;
        return r;
    }

    /// The candidates from FirstNumber up to limit that are prime, by the wheel over one bit per number.
    static List<int> SievingPrimes(int limit)
    {
        var primes = new List<int>();
        if (limit < VelmoraTable.FirstNumber)
            return primes;
        var composite = new BitArray(limit + 1);
        var candidates = Walk.From(VelmoraTable.FirstNumber);
        for (long p = candidates.Current; p <= limit; p = candidates.Next())
        {
            if (composite[(int)p])
                continue;
            primes.Add((int)p);
            if (p > limit / p)
                continue;
            var cofactors = candidates.Clone();
            for (long q = p; q <= limit / p; q = cofactors.Next())
                composite[(int)(p * q)] = true;
        }
        return primes;
    }

    /// The candidates in ascending order: FirstNumber, then one gap of the period after another.
    sealed class Walk
    {
        long current;
        int position;

        /// The distance of each candidate of a turn from the turn's first: the sums of the
        /// period's first gaps. A turn is less than 2^31 for every count a project compiles.
        static readonly int[] Starts = TurnStarts();

        static int[] TurnStarts()
        {
            var period = VelmoraTable.Period;
            var starts = new int[period.Length];
            long sum = 0;
            for (int i = 0; i < period.Length; i++)
            {
                starts[i] = checked((int)sum);
                sum += period[i];
            }
            return starts;
        }

        /// The walk standing at candidate c, which must be one.
        public static Walk From(long c)
        {
            long distance = c - VelmoraTable.FirstNumber;
            int position = Array.BinarySearch(Starts, (int)(distance % VelmoraTable.PeriodSum));
            if (position < 0)
                throw new ArgumentException($"{c} is not a candidate of the wheel", nameof(c));
            return new Walk { current = c, position = position };
        }

        public long Current => current;

        /// Steps to the next candidate and returns it.
        public long Next()
        {
            var period = VelmoraTable.Period;
            current += period[position];
            position = position + 1 == period.Length ? 0 : position + 1;
            return current;
        }

        public Walk Clone() => (Walk)MemberwiseClone();
    }
}
