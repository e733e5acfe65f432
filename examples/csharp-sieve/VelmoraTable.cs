// The hand-written half of VelmoraTable; the other half, the table, is generated at build time.
// It may not be static or sealed: the generated members are protected.
using System;
using System.Collections;

namespace Velmora
{
    public partial class VelmoraTable
    {
        /// The largest N the sieve takes: one bit per number up to it.
        public const long MaxLimit = int.MaxValue - 1;

        /// The primes up to limit: the base primes, then the candidates from first_number on that no
        /// smaller candidate divides. Only candidates are crossed out, and only by candidate
        /// multiples, since any other multiple is a multiple of a base prime.
        public static long CountPrimes(long limit)
        {
            long count = 0;
            foreach (int p in base_primes)
            {
                if (p <= limit)
                    count++;
            }
            if (limit < first_number)
                return count;

            var composite = new BitArray(checked((int)limit + 1));
            var candidates = new Walk();
            for (long p = candidates.Next(); p <= limit; p = candidates.Next())
            {
                if (composite[(int)p])
                    continue;
                count++;
                if (p > limit / p)
                    continue;
                // The multiples p * q for the candidates q from p on; smaller ones are crossed out
                // already, by the smaller prime factor of q.
                var cofactors = candidates.Clone();
                for (long q = p; q <= limit / p; q = cofactors.Next())
                    composite[(int)(p * q)] = true;
            }
            return count;
        }

        /// The candidates in ascending order: first_number, then one gap of period after another.
        sealed class Walk
        {
            long next = first_number;
            int position;

            public long Next()
            {
                long current = next;
                next += period[position];
                position = position + 1 == period.Length ? 0 : position + 1;
                return current;
            }

            public Walk Clone() => (Walk)MemberwiseClone();
        }
    }
}
