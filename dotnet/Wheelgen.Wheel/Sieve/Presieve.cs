using System;

namespace Wheelgen.Sieve
{
    /// <summary>
    /// The wheel's own part of the sieve: its base primes above 5 (2, 3 and 5 are the layout's) are
    /// crossed out once, into a pattern of their product's length in bytes, and the pattern is copied
    /// into each segment instead of crossing them out there.
    /// </summary>
    internal static class Presieve
    {
        /// <summary>
        /// The largest pattern: that of 7 to 19, 316 KiB, which fits the second-level cache beside a
        /// segment. A wheel with base primes beyond 19 sieves those like any other prime.
        /// </summary>
        public const int MaxLength = 7 * 11 * 13 * 17 * 19;

        /// <summary>The base primes above 5 whose product stays within <see cref="MaxLength"/>.</summary>
        public static int[] PatternPrimes(ReadOnlySpan<int> basePrimes)
        {
            int count = 0;
            long product = 1;
            foreach (int p in basePrimes)
            {
                if (p <= 5)
                    continue;
                if (product * p > MaxLength)
                    break;
                product *= p;
                count++;
            }
            var primes = new int[count];
            int k = 0;
            foreach (int p in basePrimes)
            {
                if (p > 5 && k < count)
                    primes[k++] = p;
            }
            return primes;
        }

        /// <summary>
        /// The pattern of primes: byte b stands for the numbers 30 b + Residues[j], with the bits of
        /// the multiples of primes cleared (the primes too); its length is their product, after which
        /// it repeats. Empty for no primes.
        /// </summary>
        public static byte[] Pattern(int[] primes)
        {
            if (primes.Length == 0)
                return Array.Empty<byte>();
            int length = 1;
            foreach (int p in primes)
                length *= p;
            var pattern = new byte[length];
            pattern.AsSpan().Fill(0xFF);
            var single = new byte[primes[primes.Length - 1]];
            foreach (int p in primes)
            {
                // The pattern of p alone repeats after p bytes; tile it over the whole.
                for (int b = 0; b < p; b++)
                {
                    byte bits = 0xFF;
                    for (int j = 0; j < 8; j++)
                    {
                        if ((30L * b + ModThirtyTables.Residues[j]) % p == 0)
                            bits &= (byte)~(1 << j);
                    }
                    single[b] = bits;
                }
                for (int start = 0; start < length; start += p)
                {
                    for (int b = 0; b < p; b++)
                        pattern[start + b] &= single[b];
                }
            }
            return pattern;
        }
    }
}
