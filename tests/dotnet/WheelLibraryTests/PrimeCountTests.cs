using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using System.Threading.Tasks;
using Wheelgen;
using Wheelgen.Sieve;
using Xunit;

namespace WheelLibraryTests
{
    public class PrimeCountTests
    {
        private static readonly ConcurrentDictionary<int, Wheel> Made = new ConcurrentDictionary<int, Wheel>();

        public static Wheel WheelOf(int count) =>
            Made.GetOrAdd(count, c => new Wheel(Tables.Of(c).Period, Tables.Of(c).FirstNumber));

        public static IEnumerable<object[]> CountsAndPowers =>
            from count in Enumerable.Range(1, Tables.LargestCount)
            from k in Enumerable.Range(0, 10)
            select new object[] { count, k };

        [Theory]
        [MemberData(nameof(CountsAndPowers))]
        public void CountsThePublishedPiOfPowersOfTen(int count, int k)
        {
            Assert.Equal(PrimeOracle.PiOfPowersOfTen[k], WheelOf(count).CountPrimes(Pow10(k)));
        }

        [Theory]
        [InlineData(3, 10)]
        [InlineData(7, 10)]
        [InlineData(8, 10)]
        [InlineData(7, 11)]
        public void CountsThePublishedPiOfLargePowersOfTen(int count, int k)
        {
            Assert.Equal(PrimeOracle.PiOfPowersOfTen[k], WheelOf(count).CountPrimes(Pow10(k)));
        }

        // Small segments and a low bound for the buckets send most sieving primes through the
        // buckets, and a count through many turns of their ring; 0 keeps the default bound (the
        // segment's size), where the primes just below it cross mostly one multiple at a time.
        [Theory]
        [InlineData(1, 10, 100, 8)]
        [InlineData(4, 10, 0, 8)]
        [InlineData(3, 10, 7, 9)]
        [InlineData(7, 10, 1000, 9)]
        [InlineData(8, 11, 50, 9)]
        [InlineData(7, 12, 0, 9)]
        [InlineData(6, 13, 3000, 9)]
        [InlineData(5, 15, 20000, 10)]
        public void CountsPiWithSmallSegments(int count, int segmentShift, long bucketFrom, int k)
        {
            Assert.Equal(PrimeOracle.PiOfPowersOfTen[k],
                PrimeCount.Count(WheelOf(count).BasePrimes, 0, Pow10(k), default, segmentShift, bucketFrom));
        }

        [Theory]
        [MemberData(nameof(Tables.Counts), MemberType = typeof(Tables))]
        public void CountsEachSmallNumberAsTrialDivisionSays(int count)
        {
            Wheel wheel = WheelOf(count);
            long below = 0;
            for (long n = 0; n <= 1000; n++)
            {
                bool prime = PrimeOracle.IsPrime(n);
                Assert.Equal(prime ? 1 : 0, wheel.CountPrimes(n, n));
                if (prime)
                    below++;
                Assert.Equal(below, wheel.CountPrimes(n));
            }
        }

        // Cut points where the sieve changes state: byte and segment boundaries (30 * 2^18
        // numbers a segment), the squares of sieving primes and the primes themselves, the
        // pattern's length at counts 7 and 8 (17017 and 323323 bytes).
        public static IEnumerable<object[]> CutPoints => new[]
        {
            new object[] { new long[] { 1, 2, 3, 5, 6, 7, 8, 29, 30, 31, 49, 50, 361, 529, 530 } },
            new object[] { new long[] { 30 * 262144 - 1, 30 * 262144, 30 * 262144 + 1, 2 * 30 * 262144 + 7 } },
            new object[] { new long[] { 9973, 9974, 9973L * 9973, 9973L * 9973 + 1, 2_999_999, 3_000_000 } },
            new object[] { new long[] { 30 * 17017, 30 * 17017 + 1, 30 * 323323 - 1, 30 * 323323 + 19, 9_999_991 } },
        };

        [Theory]
        [MemberData(nameof(CutPoints))]
        public void CountsOfAdjacentRangesAddUpToPi(long[] cuts)
        {
            foreach (int count in new[] { 1, 3, 7, 8 })
            {
                Wheel wheel = WheelOf(count);
                long sum = 0;
                long from = 0;
                foreach (long cut in cuts.OrderBy(c => c))
                {
                    sum += wheel.CountPrimes(from, cut - 1);
                    from = cut;
                }
                sum += wheel.CountPrimes(from, Pow10(8));
                Assert.Equal(PrimeOracle.PiOfPowersOfTen[8], sum);
            }
        }

        [Fact]
        public void SplitsAcrossThreadsAddUpToPi()
        {
            Wheel wheel = WheelOf(7);
            const long Piece = 123_456_789;
            var pieces = new long[(Pow10(9) + Piece - 1) / Piece];
            Parallel.For(0, pieces.Length, i =>
                pieces[i] = wheel.CountPrimes(i * Piece, Math.Min(Pow10(9), (i + 1) * Piece - 1)));
            Assert.Equal(PrimeOracle.PiOfPowersOfTen[9], pieces.Sum());
        }

        [Fact]
        public void CallsAtOnceOnOneWheelKeepToThemselves()
        {
            Wheel wheel = WheelOf(8);
            var counts = new long[8];
            Parallel.For(0, counts.Length, i => counts[i] = wheel.CountPrimes(Pow10(8) - i * 1000));
            for (int i = 0; i < counts.Length; i++)
                Assert.Equal(PrimeOracle.PiOfPowersOfTen[8] - PrimeOracle.PrimesByTrialDivision(Pow10(8) - i * 1000 + 1, Pow10(8)).Count, counts[i]);
        }

        [Theory]
        [InlineData(long.MinValue)]
        [InlineData(-1)]
        [InlineData(0)]
        [InlineData(1)]
        public void CountsNoPrimeBelowTwo(long limit)
        {
            foreach (int count in new[] { 1, 7 })
            {
                Assert.Equal(0, WheelOf(count).CountPrimes(limit));
                Assert.Equal(0, WheelOf(count).CountPrimes(long.MinValue, limit));
            }
        }

        [Theory]
        [InlineData(-100, 10, 4)]
        [InlineData(10, 9, 0)]
        [InlineData(long.MaxValue, 5, 0)]
        [InlineData(17, 17, 1)]
        [InlineData(18, 18, 0)]
        public void CountsRangesThatStartBelowZeroOrAreEmpty(long from, long to, long expected)
        {
            Assert.Equal(expected, WheelOf(7).CountPrimes(from, to));
        }

        [Fact]
        public void RefusesLimitsAboveTheLargestAndNamesIt()
        {
            Wheel wheel = WheelOf(7);
            foreach (long limit in new[] { Wheel.MaxPrimeLimit + 1, long.MaxValue })
            {
                var whole = Assert.Throws<ArgumentOutOfRangeException>(() => wheel.CountPrimes(limit));
                Assert.Contains("1,000,000,000,000,000", whole.Message);
                var range = Assert.Throws<ArgumentOutOfRangeException>(() => wheel.CountPrimes(limit - 10, limit));
                Assert.Equal("to", range.ParamName);
                Assert.Throws<ArgumentOutOfRangeException>(() => wheel.Primes(0, limit));
            }
            Assert.True(Wheel.MaxPrimeLimit >= Pow10(15));
        }

        [Fact]
        public void CountsUpToTheLargestLimit()
        {
            const long From = Wheel.MaxPrimeLimit - 2000;
            Assert.Equal(PrimeOracle.PrimesByTrialDivision(From, Wheel.MaxPrimeLimit).Count,
                WheelOf(7).CountPrimes(From, Wheel.MaxPrimeLimit));
        }

        // Near 10^15 the largest sieving primes (up to 3.2e7) go through the buckets even at the
        // default segment size, and a range of a few segments moves them on from one to the next.
        [Fact]
        public void CountsAWindowOfSeveralSegmentsNearTheLargestLimit()
        {
            const long From = Wheel.MaxPrimeLimit - 25_000_000;
            Assert.Equal(PrimeOracle.CountByWindowSieve(From, Wheel.MaxPrimeLimit),
                WheelOf(6).CountPrimes(From, Wheel.MaxPrimeLimit));
        }

        [Fact]
        public void ThrowsOnACancelledToken()
        {
            using var cancelled = new CancellationTokenSource();
            cancelled.Cancel();
            Assert.Throws<OperationCanceledException>(() => WheelOf(7).CountPrimes(100, cancelled.Token));
            Assert.Throws<OperationCanceledException>(() => WheelOf(7).CountPrimes(0, 100, cancelled.Token));
        }

        [Fact]
        public void StopsBetweenSegmentsWhenCancelled()
        {
            // Ten minutes of work if the token were looked at only at the start.
            using var cancel = new CancellationTokenSource(TimeSpan.FromMilliseconds(200));
            Assert.ThrowsAny<OperationCanceledException>(() => WheelOf(7).CountPrimes(Pow10(13), cancel.Token));
        }

        public static long Pow10(int k)
        {
            long n = 1;
            for (int i = 0; i < k; i++)
                n *= 10;
            return n;
        }
    }
}
