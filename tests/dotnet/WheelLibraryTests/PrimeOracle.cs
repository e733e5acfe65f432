using System;
using System.Collections.Generic;

namespace WheelLibraryTests
{
    /// <summary>
    /// Primes worked out apart from the library: trial division for single numbers, and a plain
    /// sieve of a window by the odd primes up to its square root, one byte per odd number.
    /// </summary>
    public static class PrimeOracle
    {
        /// <summary>The number of primes up to 10^k, k = 0 to 11, as published.</summary>
        public static readonly long[] PiOfPowersOfTen =
        {
            0, 4, 25, 168, 1229, 9592, 78498, 664579, 5761455, 50847534, 455052511, 4118054813,
        };

        public static bool IsPrime(long n)
        {
            if (n < 2)
                return false;
            if (n % 2 == 0)
                return n == 2;
            if (n % 3 == 0)
                return n == 3;
            for (long d = 5; d <= n / d; d += 6)
            {
                if (n % d == 0 || n % (d + 2) == 0)
                    return false;
            }
            return true;
        }

        public static List<long> PrimesByTrialDivision(long from, long to)
        {
            var primes = new List<long>();
            for (long n = Math.Max(from, 0); n <= to; n++)
            {
                if (IsPrime(n))
                    primes.Add(n);
            }
            return primes;
        }

        /// <summary>The number of primes in [from, to], from at least 3, by a plain sieve of the window.</summary>
        public static long CountByWindowSieve(long from, long to)
        {
            long root = (long)Math.Sqrt(to) + 1;
            var small = new bool[root + 1]; // true: composite
            var composite = new bool[to - from + 1];
            for (long p = 2; p <= root; p++)
            {
                if (small[p])
                    continue;
                for (long m = p * p; m <= root; m += p)
                    small[m] = true;
                for (long m = Math.Max(p * p, (from + p - 1) / p * p); m <= to; m += p)
                    composite[m - from] = true;
            }
            long count = 0;
            foreach (bool c in composite)
            {
                if (!c)
                    count++;
            }
            return count;
        }
    }
}
