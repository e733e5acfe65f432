using System;
using System.Collections.Generic;
using System.Linq;
using System.Threading;
using Wheelgen;
using Xunit;

namespace WheelLibraryTests
{
    public class PrimeListTests
    {
        public static IEnumerable<object[]> Windows =>
            from count in new[] { 1, 4, 7, 8 }
            from window in new (long From, long To)[]
            {
                (0, 3000),
                ((1L << 31) - 1500, (1L << 31) + 1500),
                ((1L << 32) - 1500, (1L << 32) + 1500),
                (1_000_000_000_000 - 1000, 1_000_000_000_000 + 1000),
                (1_000_000_000_000_000 - 1000, 1_000_000_000_000_000),
            }
            select new object[] { count, window.From, window.To };

        [Theory]
        [MemberData(nameof(Windows))]
        public void ListsTheWindowsPrimesAsTrialDivisionDoes(int count, long from, long to)
        {
            var listed = new List<long>();
            foreach (long p in PrimeCountTests.WheelOf(count).Primes(from, to))
                listed.Add(p);
            Assert.Equal(PrimeOracle.PrimesByTrialDivision(from, to), listed);
        }

        [Fact]
        public void ListsAsManyPrimesAsItCounts()
        {
            Wheel wheel = PrimeCountTests.WheelOf(7);
            const long From = 123_456_789;
            const long To = From + 20_000_000; // three segments
            long listed = 0;
            long last = 0;
            foreach (long p in wheel.Primes(From, To))
            {
                Assert.True(p > last);
                last = p;
                listed++;
            }
            Assert.Equal(wheel.CountPrimes(From, To), listed);
            Assert.Equal(PrimeOracle.CountByWindowSieve(From, To), listed);
        }

        [Theory]
        [InlineData(-10, 1)]
        [InlineData(0, 1)]
        [InlineData(24, 28)]
        [InlineData(10, 9)]
        public void ListsNothingWhereNoPrimeIs(long from, long to)
        {
            Assert.Empty(PrimeCountTests.WheelOf(7).Primes(from, to));
        }

        [Fact]
        public void ServesLinqThroughItsInterface()
        {
            Assert.Equal(new long[] { 2, 3, 5, 7, 11, 13, 17, 19, 23 }, PrimeCountTests.WheelOf(8).Primes(-5, 23).ToArray());
            Assert.Equal(new long[] { 23, 29, 31 }, PrimeCountTests.WheelOf(8).Primes(20, 31).ToArray());
        }

        [Fact]
        public void StopsAtTheNextSegmentWhenCancelled()
        {
            using var cancel = new CancellationTokenSource();
            long last = 0;
            Assert.ThrowsAny<OperationCanceledException>(() =>
            {
                foreach (long p in PrimeCountTests.WheelOf(7).Primes(0, 1_000_000_000_000, cancel.Token))
                {
                    last = p;
                    if (p > 100_000_000)
                        cancel.Cancel();
                }
            });
            // A segment holds 30 * 2^18 numbers.
            Assert.InRange(last, 100_000_000, 100_000_000 + 30 * 262_144);
        }

        [Fact]
        public void ThrowsOnACancelledTokenAtTheFirstStep()
        {
            using var cancelled = new CancellationTokenSource();
            cancelled.Cancel();
            Assert.ThrowsAny<OperationCanceledException>(() => PrimeCountTests.WheelOf(7).Primes(100, 200, cancelled.Token).First());
        }
    }
}
