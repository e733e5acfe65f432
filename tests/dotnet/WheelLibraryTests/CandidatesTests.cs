using System;
using System.Collections.Generic;
using System.Linq;
using Wheelgen;
using Xunit;

namespace WheelLibraryTests
{
    public class CandidatesTests
    {
        private const long Trillion = 1_000_000_000_000;

        // The candidates of [from, to] by trial division of every number in it.
        private static List<long> Listed(Oracle oracle, long from, long to)
        {
            var listed = new List<long>();
            for (long d = 0; d <= to - from; d++)
            {
                if (oracle.IsCandidate(from + d))
                {
                    listed.Add(from + d);
                }
            }
            return listed;
        }

        private static List<long> Walked(Wheel wheel, long from, long to)
        {
            var walked = new List<long>();
            foreach (long x in wheel.Candidates(from, to))
            {
                walked.Add(x);
            }
            return walked;
        }

        public static IEnumerable<object[]> Windows()
        {
            for (int count = 1; count <= Tables.LargestCount; count++)
            {
                Oracle oracle = Oracle.Of(count);
                long f = oracle.FirstNumber;
                long s = oracle.PeriodSum;
                var random = new Random(count);
                // Around the first number and 0, ending and starting on candidates and between
                // them, across a turn's end, far out on both sides, and single numbers.
                var windows = new List<(long, long)>
                {
                    (f, f), (f + 1, f + 1), (f - 1, f + 1), (-50, 50), (f, f + 2 * Math.Min(s, 5000)),
                    (s + f - 40, s + f + 40), (-s - f - 40, -s - f + 40), (7 * Trillion, 7 * Trillion + 3000),
                    (-7 * Trillion - 3000, -7 * Trillion), (f + 1, f + oracle.GapAfter(0) - 1),
                };
                for (int k = 0; k < 20; k++)
                {
                    long from = random.NextInt64(-Trillion, Trillion);
                    windows.Add((from, from + random.Next(0, 2000)));
                }
                foreach ((long from, long to) in windows.Distinct())
                {
                    yield return new object[] { count, from, to };
                }
            }
        }

        [Theory]
        [MemberData(nameof(Windows))]
        public void ListsTheCandidatesOfARange(int count, long from, long to)
        {
            Assert.Equal(Listed(Oracle.Of(count), from, to), Walked(Wheels.Of(count), from, to));
        }

        [Theory]
        [MemberData(nameof(Tables.Counts), MemberType = typeof(Tables))]
        public void ListsOneTurnAsTheListingDoes(int count)
        {
            Oracle oracle = Oracle.Of(count);
            long f = oracle.FirstNumber;
            long[] offsets = Wheels.Of(count).Candidates(f, f + oracle.PeriodSum - 1).Select(x => x - f).ToArray();
            Assert.Equal(oracle.Offsets, offsets);
        }

        [Theory]
        [InlineData(10L, 9L)]
        [InlineData(8L, 8L)]
        [InlineData(long.MaxValue, long.MinValue)]
        [InlineData(32L, 36L)]
        public void ListsNothingWhereTheRangeHoldsNoCandidate(long from, long to)
        {
            var wheel = new Wheel(new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7);
            Assert.Empty(Walked(wheel, from, to));
            Assert.Empty(wheel.Candidates(from, to));
            Assert.Empty(default(CandidateRange));
        }

        [Theory]
        [MemberData(nameof(Tables.Counts), MemberType = typeof(Tables))]
        public void ReachesBothEndsOfLong(int count)
        {
            Oracle oracle = Oracle.Of(count);
            Wheel wheel = Wheels.Of(count);
            Assert.Equal(Listed(oracle, long.MaxValue - 3000, long.MaxValue), Walked(wheel, long.MaxValue - 3000, long.MaxValue));
            Assert.Equal(Listed(oracle, long.MinValue, long.MinValue + 3000), Walked(wheel, long.MinValue, long.MinValue + 3000));
            // The whole of long, from its lowest candidates; and a range above the last candidate.
            Assert.Equal(Listed(oracle, long.MinValue, long.MinValue + 500).Take(40),
                wheel.Candidates(long.MinValue, long.MaxValue).Take(40));
            // long.MaxValue itself is a candidate of the wheels of up to 2, 3, 5 (7 divides it).
            long last = Listed(oracle, long.MaxValue - 3000, long.MaxValue).Last();
            Assert.Equal(new[] { last }, Walked(wheel, last, long.MaxValue));
            if (last < long.MaxValue)
            {
                Assert.Empty(Walked(wheel, last + 1, long.MaxValue));
            }
        }

        [Fact]
        public void ListsEveryIntegerForTheWheelOfNoBasePrimes()
        {
            Assert.Equal(new[] { -2L, -1, 0, 1, 2 }, Walked(Wheels.Trivial, -2, 2));
            Assert.Equal(new[] { long.MaxValue - 1, long.MaxValue }, Walked(Wheels.Trivial, long.MaxValue - 1, long.MaxValue));
            Assert.Equal(new[] { long.MinValue, long.MinValue + 1 }, Walked(Wheels.Trivial, long.MinValue, long.MinValue + 1));
        }

        [Fact]
        public void EnumeratesARangeAgainFromItsStart()
        {
            CandidateRange range = Wheels.Of(3).Candidates(100, 130);
            long[] expected = { 101, 103, 107, 109, 113, 119, 121, 127 };
            Assert.Equal(expected, Walked(Wheels.Of(3), 100, 130));
            Assert.Equal(expected, range.ToArray());
            Assert.Equal(expected, range.ToArray());
            CandidateRange.Enumerator e = range.GetEnumerator();
            Assert.True(e.MoveNext());
            Assert.Equal(101, e.Current);
            Assert.Throws<NotSupportedException>(() => e.Reset());
        }

        [Fact]
        public void StaysEndedAfterTheLastCandidate()
        {
            CandidateRange.Enumerator e = Wheels.Of(3).Candidates(100, 102).GetEnumerator();
            Assert.True(e.MoveNext());
            Assert.Equal(101, e.Current);
            Assert.False(e.MoveNext());
            Assert.False(e.MoveNext());
        }

        [Fact]
        public void AllocatesNothingPerCandidate()
        {
            Wheel wheel = Wheels.Of(7);
            long Sum()
            {
                long sum = 0;
                foreach (long x in wheel.Candidates(Trillion, Trillion + 1_000_000))
                {
                    sum += x;
                }
                return sum;
            }
            Sum(); // compiled and the tables built before the count
            long before = GC.GetAllocatedBytesForCurrentThread();
            Sum();
            Assert.Equal(0, GC.GetAllocatedBytesForCurrentThread() - before);
        }
    }
}
