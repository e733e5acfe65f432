using System;
using System.Collections.Concurrent;
using System.Linq;
using System.Numerics;

namespace WheelLibraryTests
{
    /// <summary>
    /// The wheel of the first k primes worked out from first principles, apart from any table: the
    /// primes by trial division, and one turn of candidates listed by crossing out the multiples
    /// of the base primes. Exact on BigInteger, so that it also says where a result leaves long.
    /// </summary>
    public sealed class Oracle
    {
        private static readonly ConcurrentDictionary<int, Oracle> Made = new ConcurrentDictionary<int, Oracle>();

        public int[] BasePrimes { get; }
        public long FirstNumber { get; }
        public long PeriodSum { get; }
        /// <summary>The candidates of the first turn as offsets from the first number, ascending.</summary>
        public long[] Offsets { get; }

        private Oracle(int count)
        {
            int[] primes = FirstPrimes(count + 1);
            BasePrimes = primes.Take(count).ToArray();
            FirstNumber = primes[count];
            PeriodSum = BasePrimes.Aggregate(1L, (product, p) => product * p);
            var crossed = new bool[PeriodSum];
            foreach (int p in BasePrimes)
            {
                // The first offset o with p | FirstNumber + o.
                long o = (p - FirstNumber % p) % p;
                for (; o < PeriodSum; o += p)
                {
                    crossed[o] = true;
                }
            }
            Offsets = Enumerable.Range(0, checked((int)PeriodSum)).Where(o => !crossed[o]).Select(o => (long)o).ToArray();
        }

        public static Oracle Of(int count) => Made.GetOrAdd(count, c => new Oracle(c));

        public int CycleLength => Offsets.Length;

        /// <summary>Tells whether no base prime divides x, by dividing.</summary>
        public bool IsCandidate(long x) => BasePrimes.All(p => x % p != 0);

        /// <summary>The candidate of index i, exactly: F + q S + (offset r) with q, r = floor division of i by n.</summary>
        public BigInteger NumberAt(BigInteger i)
        {
            BigInteger q = FloorDiv(i, CycleLength, out BigInteger r);
            return FirstNumber + q * PeriodSum + Offsets[(int)r];
        }

        /// <summary>The distance from the candidate of index i to the next one, from the listing.</summary>
        public long GapAfter(long i)
        {
            int r = (int)(((i % CycleLength) + CycleLength) % CycleLength);
            return r + 1 < CycleLength ? Offsets[r + 1] - Offsets[r] : PeriodSum - Offsets[r];
        }

        /// <summary>The index of the greatest candidate not above x, exactly.</summary>
        public BigInteger IndexOf(BigInteger x)
        {
            BigInteger q = FloorDiv(x - FirstNumber, PeriodSum, out BigInteger r);
            int at = Array.BinarySearch(Offsets, (long)r);
            int last = at >= 0 ? at : ~at - 1;
            return q * CycleLength + last;
        }

        private static BigInteger FloorDiv(BigInteger a, BigInteger d, out BigInteger r)
        {
            BigInteger q = BigInteger.DivRem(a, d, out r);
            if (r.Sign < 0)
            {
                r += d;
                q -= 1;
            }
            return q;
        }

        private static int[] FirstPrimes(int howMany)
        {
            var primes = new int[howMany];
            int found = 0;
            for (int c = 2; found < howMany; c++)
            {
                if (primes.Take(found).All(p => c % p != 0))
                {
                    primes[found++] = c;
                }
            }
            return primes;
        }
    }
}
