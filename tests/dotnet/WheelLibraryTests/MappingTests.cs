using System;
using System.Collections.Generic;
using System.Linq;
using System.Numerics;
using System.Threading;
using System.Threading.Tasks;
using Wheelgen;
using Xunit;

namespace WheelLibraryTests
{
    public class MappingTests
    {
        private const long Trillion = 1_000_000_000_000;

        // The wheels of 2, 3 and of 2, 3, 5 with their candidates, as index -> number pairs,
        // listed by hand: every other number is mapped to the index of the candidate below it.
        public static TheoryData<int[], long, long, long> HandListed => new TheoryData<int[], long, long, long>
        {
            { new[] { 2, 4 }, 5, 0, 5 }, { new[] { 2, 4 }, 5, 1, 7 }, { new[] { 2, 4 }, 5, 2, 11 },
            { new[] { 2, 4 }, 5, 3, 13 }, { new[] { 2, 4 }, 5, 4, 17 }, { new[] { 2, 4 }, 5, -1, 1 },
            { new[] { 2, 4 }, 5, -2, -1 }, { new[] { 2, 4 }, 5, -3, -5 },
            { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, 0, 7 }, { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, 1, 11 },
            { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, 2, 13 }, { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, 5, 23 },
            { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, 6, 29 }, { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, 7, 31 },
            { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, 8, 37 }, { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, 12, 49 },
            { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, 16, 67 }, { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, -1, 1 },
            { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, -2, -1 }, { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 7, -8, -23 },
        };

        [Theory]
        [MemberData(nameof(HandListed))]
        public void MapsHandListedCandidatesBothWays(int[] period, long firstNumber, long index, long number)
        {
            var wheel = new Wheel(period, firstNumber);
            Assert.Equal(number, wheel.NumberAt(index));
            Assert.Equal(index, wheel.IndexOf(number));
            Assert.True(wheel.IsCandidate(number));
        }

        [Theory]
        [InlineData(6, 0)]
        [InlineData(8, 1)]
        [InlineData(10, 1)]
        [InlineData(12, 2)]
        [InlineData(16, 3)]
        [InlineData(4, -1)]
        [InlineData(2, -1)]
        [InlineData(0, -2)]
        [InlineData(-2, -3)]
        public void MapsNonCandidatesOfTheTwoThreeWheelDown(long number, long index)
        {
            var wheel = new Wheel(new[] { 2, 4 }, 5);
            Assert.Equal(index, wheel.IndexOf(number));
            Assert.False(wheel.IsCandidate(number));
        }

        [Theory]
        [InlineData(0L)]
        [InlineData(1L)]
        [InlineData(-1L)]
        [InlineData(-2L)]
        [InlineData(-3L)]
        [InlineData(Trillion)]
        [InlineData(-Trillion)]
        [InlineData(long.MaxValue - 2)]
        [InlineData(long.MinValue)]
        public void MapsTheWheelOfNoBasePrimesByAddingTwo(long index)
        {
            Assert.Equal(index + 2, Wheels.Trivial.NumberAt(index));
            Assert.Equal(index, Wheels.Trivial.IndexOf(index + 2));
            Assert.True(Wheels.Trivial.IsCandidate(index));
        }

        [Fact]
        public void OverflowsTheWheelOfNoBasePrimesAtTheEdges()
        {
            Assert.Equal(long.MaxValue, Wheels.Trivial.NumberAt(long.MaxValue - 2));
            Assert.Throws<OverflowException>(() => Wheels.Trivial.NumberAt(long.MaxValue - 1));
            Assert.Throws<OverflowException>(() => Wheels.Trivial.NumberAt(long.MaxValue));
            Assert.Equal(long.MinValue, Wheels.Trivial.IndexOf(long.MinValue + 2));
            Assert.Throws<OverflowException>(() => Wheels.Trivial.IndexOf(long.MinValue + 1));
            Assert.Throws<OverflowException>(() => Wheels.Trivial.IndexOf(long.MinValue));
            Assert.Equal(long.MaxValue - 2, Wheels.Trivial.IndexOf(long.MaxValue));
        }

        [Theory]
        [MemberData(nameof(Tables.Counts), MemberType = typeof(Tables))]
        public void MapsEveryIndexOfTheFirstTurnsBothWays(int count)
        {
            Wheel wheel = Wheels.Of(count);
            Oracle oracle = Oracle.Of(count);
            long n = oracle.CycleLength;
            // Two turns below the first number and two above, and a stretch across each turn's start
            // far out on both sides.
            var starts = new List<(long From, long To)> { (-2 * n - 3, 2 * n + 3) };
            foreach (long turns in new[] { 1_000_003L, -1_000_003L, Trillion / oracle.PeriodSum, -Trillion / oracle.PeriodSum })
            {
                starts.Add((turns * n - 200, turns * n + 200));
            }
            foreach ((long from, long to) in starts)
            {
                CheckStretch(wheel, oracle, from, to);
            }
        }

        // NumberAt of every index of [from, to] against the candidates counted along the listing,
        // the first from the oracle's formula and each next one by the listing's gap; and IndexOf
        // of each candidate back to its index.
        private static void CheckStretch(Wheel wheel, Oracle oracle, long from, long to)
        {
            long expected = (long)oracle.NumberAt(from);
            for (long i = from; i <= to; i++)
            {
                if (i > from)
                {
                    expected += oracle.GapAfter(i - 1);
                }
                long number = wheel.NumberAt(i);
                if (number != expected)
                {
                    Assert.Fail($"NumberAt({i}) is {number}, not {expected}");
                }
                long back = wheel.IndexOf(number);
                if (back != i)
                {
                    Assert.Fail($"IndexOf({number}) is {back}, not {i}");
                }
            }
        }

        [Theory]
        [MemberData(nameof(Tables.Counts), MemberType = typeof(Tables))]
        public void MapsEveryNumberOfAStretchToTheCandidateNotAboveIt(int count)
        {
            Wheel wheel = Wheels.Of(count);
            Oracle oracle = Oracle.Of(count);
            long s = oracle.PeriodSum;
            long reach = Math.Min(2 * s + 50, 3_000_000);
            // Counted along: the index goes up by one at each candidate, found by trial division.
            foreach (long from in new[] { oracle.FirstNumber - reach, 7 * Trillion - reach, -7 * Trillion - reach,
                                          long.MaxValue - 2 * reach, long.MinValue })
            {
                long index = (long)oracle.IndexOf(from);
                for (long d = 0; d <= 2 * reach; d++)
                {
                    long x = from + d;
                    bool candidate = oracle.IsCandidate(x);
                    if (candidate && d > 0)
                    {
                        index++;
                    }
                    if (wheel.IndexOf(x) != index)
                    {
                        Assert.Fail($"IndexOf({x}) is {wheel.IndexOf(x)}, not {index}");
                    }
                    if (wheel.IsCandidate(x) != candidate)
                    {
                        Assert.Fail($"IsCandidate({x}) is {wheel.IsCandidate(x)}");
                    }
                }
            }
        }

        [Theory]
        [MemberData(nameof(Tables.Counts), MemberType = typeof(Tables))]
        public void MapsRandomArgumentsAsTheExactFormulasDo(int count)
        {
            Wheel wheel = Wheels.Of(count);
            Oracle oracle = Oracle.Of(count);
            var random = new Random(20270104 + count);
            for (int k = 0; k < 20_000; k++)
            {
                // Half within ±10^12, half anywhere in long.
                long argument = k % 2 == 0 ? random.NextInt64(-Trillion, Trillion + 1) : random.NextInt64(long.MinValue, long.MaxValue);
                BigInteger number = oracle.NumberAt(argument);
                if (number >= long.MinValue && number <= long.MaxValue)
                {
                    Assert.Equal((long)number, wheel.NumberAt(argument));
                    Assert.Equal(argument, wheel.IndexOf((long)number));
                }
                else
                {
                    Assert.Throws<OverflowException>(() => wheel.NumberAt(argument));
                }
                long index = wheel.IndexOf(argument);
                Assert.Equal(oracle.IndexOf(argument), index);
                // The inverse pair, where both candidates fit a long.
                Assert.True(oracle.NumberAt(index) <= argument && argument < oracle.NumberAt(index + 1));
                Assert.Equal(oracle.IsCandidate(argument), wheel.IsCandidate(argument));
            }
        }

        [Theory]
        [MemberData(nameof(Tables.Counts), MemberType = typeof(Tables))]
        public void OverflowsExactlyWhereTheCandidateLeavesLong(int count)
        {
            Wheel wheel = Wheels.Of(count);
            Oracle oracle = Oracle.Of(count);
            long n = oracle.CycleLength;
            // The highest index whose candidate fits, and the lowest (long.MinValue is even, so no
            // candidate: the one above it has the next index).
            long top = (long)oracle.IndexOf(long.MaxValue);
            long bottom = (long)oracle.IndexOf(long.MinValue) + 1;
            Assert.Throws<OverflowException>(() => wheel.NumberAt(top + 1));
            Assert.Throws<OverflowException>(() => wheel.NumberAt(bottom - 1));
            Assert.Throws<OverflowException>(() => wheel.NumberAt(long.MaxValue));
            Assert.Throws<OverflowException>(() => wheel.NumberAt(long.MinValue));
            Assert.Equal(top, wheel.IndexOf(long.MaxValue));
            Assert.Equal(bottom - 1, wheel.IndexOf(long.MinValue));
            // Three turns in from each edge, through where the arithmetic on long would overflow
            // in its intermediate products.
            foreach ((long from, long to) in new[] { (top - 3 * n, top), (bottom, bottom + 3 * n) })
            {
                CheckStretch(wheel, oracle, from, to);
            }
        }

        [Fact]
        public void GivesEveryThreadTheSameAnswersOnAFreshWheel()
        {
            // Eight threads make the first calls on one new wheel together, so that they race to
            // build and publish its tables.
            const int threads = 8;
            Oracle oracle = Oracle.Of(Tables.LargestCount);
            var random = new Random(7);
            long[] numbers = Enumerable.Range(0, 2000).Select(_ => random.NextInt64(-Trillion, Trillion)).ToArray();
            long[] expected = numbers.Select(x => (long)oracle.IndexOf(x)).ToArray();
            for (int round = 0; round < 3; round++)
            {
                Wheel wheel = Wheels.Fresh(Tables.LargestCount);
                using var start = new Barrier(threads);
                Task<bool>[] work = Enumerable.Range(0, threads).Select(t => Task.Factory.StartNew(() =>
                {
                    start.SignalAndWait();
                    bool right = true;
                    for (int k = 0; k < numbers.Length; k++)
                    {
                        int at = (k + t * 251) % numbers.Length;
                        right &= wheel.IndexOf(numbers[at]) == expected[at];
                        right &= wheel.NumberAt(expected[at]) == (long)oracle.NumberAt(expected[at]);
                    }
                    return right;
                }, TaskCreationOptions.LongRunning)).ToArray();
                Assert.All(work, w => Assert.True(w.Result));
            }
        }
    }
}
