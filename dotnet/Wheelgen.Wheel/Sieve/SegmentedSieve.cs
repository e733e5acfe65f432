using System;
using System.Runtime.CompilerServices;

namespace Wheelgen.Sieve
{
    /// <summary>
    /// The sieve of Eratosthenes over [from, to], one segment at a time: after each
    /// <see cref="Next"/>, <see cref="Segment"/> holds one bit for each number of the segment that 2,
    /// 3 and 5 leave, set for the primes, and clear beyond the range and for the leading primes (the
    /// layout's and the pattern's, which the caller counts). Memory: a segment, the pattern, and the
    /// sieving primes up to the square root of to with their places.
    /// </summary>
    internal sealed unsafe class SegmentedSieve
    {
        /// <summary>Bytes per segment: 2^18, a quarter of this generation's second-level caches.</summary>
        public const int DefaultSegmentShift = 18;

        /// <summary>
        /// The sieving primes from this many times the segment's size in bytes on wait in buckets:
        /// a turn of their multiples (the prime in bytes) is longer than a segment, so that a
        /// segment holds at most a few multiples of each, and most of them none. Visiting each such
        /// prime in every segment would cost more than its crossings (near 10^15 twice the time).
        /// </summary>
        public const int DefaultBucketFactor = 1;

        /// <summary>The smallest segment, 2^15 bytes.</summary>
        public const int MinSegmentShift = 15;

        private readonly long firstByte;
        private readonly long lastByte;
        private readonly long from;
        private readonly long to;
        private readonly int segmentShift;
        private readonly byte[] segment;
        private readonly byte[] pattern;
        private readonly int[] sievingPrimes;
        private readonly CrossingPrime[][] crossing = new CrossingPrime[8][];
        private readonly int[] crossingCount = new int[8];
        private readonly Buckets? buckets;
        private readonly long bucketFrom;
        private int added;
        private long segmentByte;

        /// <param name="patternPrimes">The primes above 5 that the pattern crosses out, ascending.</param>
        /// <param name="from">The first number, at least 0.</param>
        /// <param name="to">The last, at least from, and below 2^62.</param>
        /// <param name="segmentShift">The segment's size in bytes, as a power of 2, at least 2^MinSegmentShift.</param>
        /// <param name="bucketFrom">
        /// The sieving primes from this on go into buckets; 0 for the default,
        /// <see cref="DefaultBucketFactor"/> times the segment's size in bytes.
        /// </param>
        public SegmentedSieve(int[] patternPrimes, long from, long to, int segmentShift = DefaultSegmentShift, long bucketFrom = 0)
        {
            this.from = from;
            this.to = to;
            firstByte = from / 30;
            lastByte = to / 30;
            segmentByte = firstByte;
            // A short range takes a shorter segment, down to MinSegmentShift: below that the
            // buckets would reach over too many segments.
            long bytes = lastByte - firstByte + 1;
            while (segmentShift > MinSegmentShift && 1L << (segmentShift - 1) >= bytes)
                segmentShift--;
            this.segmentShift = segmentShift;
            segment = new byte[1 << segmentShift];
            pattern = Presieve.Pattern(patternPrimes);
            int leading = patternPrimes.Length == 0 ? 5 : patternPrimes[patternPrimes.Length - 1];
            sievingPrimes = SmallPrimes.Between(leading, (int)SquareRoot(to));
            this.bucketFrom = bucketFrom > 0 ? bucketFrom : (long)DefaultBucketFactor << segmentShift;
            int firstBucketed = Array.BinarySearch(sievingPrimes, (int)Math.Min(this.bucketFrom, int.MaxValue));
            if (firstBucketed < 0)
                firstBucketed = ~firstBucketed;
            int bucketed = sievingPrimes.Length - firstBucketed;
            for (int k = 0; k < 8; k++)
                crossing[k] = new CrossingPrime[16 + firstBucketed / 8]; // each residue takes about an eighth
            if (bucketed > 0)
                buckets = new Buckets(bucketed, sievingPrimes[sievingPrimes.Length - 1], segmentShift);
        }

        /// <summary>The segment sieved last.</summary>
        public byte[] Segment => segment;

        /// <summary>The number that byte 0 of the segment begins with (its bit 0 is that plus 1).</summary>
        public long SegmentStart { get; private set; }

        /// <summary>The bytes of the segment in the range.</summary>
        public int SegmentLength { get; private set; }

        /// <summary>Sieves the next segment; false when the range is done.</summary>
        [MethodImpl(ModThirty.FullyOptimized)]
        public bool Next()
        {
            if (segmentByte > lastByte)
                return false;
            int size = segment.Length;
            int length = (int)Math.Min(size, lastByte - segmentByte + 1);
            FillFromPattern(segmentByte);
            long segmentEnd = Math.Min(to, 30 * (segmentByte + size) - 1);
            AddSievingPrimes(segmentEnd);
            fixed (byte* s = segment)
            {
                Crossing.Cross<Residue1>(s, size, crossing[0], crossingCount[0]);
                Crossing.Cross<Residue7>(s, size, crossing[1], crossingCount[1]);
                Crossing.Cross<Residue11>(s, size, crossing[2], crossingCount[2]);
                Crossing.Cross<Residue13>(s, size, crossing[3], crossingCount[3]);
                Crossing.Cross<Residue17>(s, size, crossing[4], crossingCount[4]);
                Crossing.Cross<Residue19>(s, size, crossing[5], crossingCount[5]);
                Crossing.Cross<Residue23>(s, size, crossing[6], crossingCount[6]);
                Crossing.Cross<Residue29>(s, size, crossing[7], crossingCount[7]);
                buckets?.CrossAndAdvance(s);
            }
            if (segmentByte == 0)
                segment[0] &= 0xFE; // 1 is no prime.
            if (segmentByte == firstByte)
                segment[0] &= BitsFrom((int)(from % 30));
            if (segmentByte + length - 1 == lastByte)
            {
                segment[length - 1] &= BitsUpTo((int)(to % 30));
                segment.AsSpan(length).Clear();
            }
            SegmentStart = 30 * segmentByte;
            SegmentLength = length;
            segmentByte += size;
            return true;
        }

        private void FillFromPattern(long start)
        {
            if (pattern.Length == 0)
            {
                segment.AsSpan().Fill(0xFF);
                return;
            }
            int offset = (int)(start % pattern.Length);
            int done = 0;
            while (done < segment.Length)
            {
                int piece = Math.Min(pattern.Length - offset, segment.Length - done);
                pattern.AsSpan(offset, piece).CopyTo(segment.AsSpan(done));
                done += piece;
                offset = 0;
            }
        }

        /// <summary>Takes on the sieving primes whose square is at most last, the segment's last number.</summary>
        private void AddSievingPrimes(long last)
        {
            while (added < sievingPrimes.Length && (long)sievingPrimes[added] * sievingPrimes[added] <= last)
            {
                long p = sievingPrimes[added++];
                // The first multiple to cross out: p m for the least m that 2, 3 and 5 leave, from p
                // on and with p m in the range.
                long least = Math.Max(p, (from + p - 1) / p);
                int index = ModThirty.IndexAtOrAbove((int)(least % 30));
                long multiplier = least - least % 30 + ModThirty.ResidueAt(index);
                index &= 7;
                long ahead = p * multiplier / 30 - segmentByte;
                int q = (int)(p / 30);
                int bit = ModThirty.BitOf((int)(p % 30));
                if (p < bucketFrom)
                {
                    if (crossingCount[bit] == crossing[bit].Length)
                        Array.Resize(ref crossing[bit], 2 * crossing[bit].Length);
                    crossing[bit][crossingCount[bit]++] = new CrossingPrime { Q = q, Position = (int)ahead, Index = index };
                }
                else
                {
                    buckets!.Add((int)(ahead >> segmentShift), q, bit, (int)(ahead & ((1 << segmentShift) - 1)), index);
                }
            }
        }

        /// <summary>The bits of a byte that stand for residues from r on.</summary>
        private static byte BitsFrom(int r)
        {
            int bits = 0;
            for (int j = 0; j < 8; j++)
            {
                if (ModThirtyTables.Residues[j] >= r)
                    bits |= 1 << j;
            }
            return (byte)bits;
        }

        /// <summary>The bits of a byte that stand for residues up to r.</summary>
        private static byte BitsUpTo(int r) => (byte)~BitsFrom(r + 1);

        /// <summary>The square root of n, rounded down.</summary>
        public static long SquareRoot(long n)
        {
            long r = (long)Math.Sqrt(n);
            while (r * r > n)
                r--;
            while ((r + 1) * (r + 1) <= n)
                r++;
            return r;
        }
    }
}
