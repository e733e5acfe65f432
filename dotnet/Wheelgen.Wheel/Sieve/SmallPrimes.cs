using System;

namespace Wheelgen.Sieve
{
    /// <summary>The sieving primes: a plain sieve of the odd numbers, one bit each, up to a square root.</summary>
    internal static class SmallPrimes
    {
        /// <summary>The primes above after and up to limit, ascending; limit stays below 2^31.</summary>
        public static int[] Between(int after, int limit)
        {
            if (limit < 3 || limit <= after)
                return Array.Empty<int>();
            // Bit n / 2 of composite stands for the odd number n.
            int bits = limit / 2 + 1;
            var composite = new ulong[(bits + 63) / 64];
            for (long p = 3; p * p <= limit; p += 2)
            {
                if ((composite[p >> 7] & (1UL << (int)((p >> 1) & 63))) != 0)
                    continue;
                for (long m = p * p; m <= limit; m += 2 * p)
                    composite[m >> 7] |= 1UL << (int)((m >> 1) & 63);
            }
            int count = 0;
            int first = Math.Max(after + 1, 3);
            for (int n = first | 1; n <= limit && n > 0; n += 2)
            {
                if ((composite[n >> 7] & (1UL << ((n >> 1) & 63))) == 0)
                    count++;
            }
            var primes = new int[count + (after < 2 && limit >= 2 ? 1 : 0)];
            int k = 0;
            if (after < 2 && limit >= 2)
                primes[k++] = 2;
            for (int n = first | 1; n <= limit && n > 0; n += 2)
            {
                if ((composite[n >> 7] & (1UL << ((n >> 1) & 63))) == 0)
                    primes[k++] = n;
            }
            return primes;
        }
    }
}
