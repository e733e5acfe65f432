extern alias Count1;
extern alias Count2;
extern alias Count3;
extern alias Count4;
extern alias Count5;
extern alias Count6;
extern alias Count7;
extern alias Count8;

using System;
using System.Collections.Generic;
using System.Linq;
using Xunit;

namespace WheelTests
{
    // The generated tables of counts 1 to 8, each compiled into an assembly of its own with the
    // same hand-written half, read through that half; and the public half generated beside each.
    public class GeneratedTables
    {
        record Table(int[] Period, int[] BasePrimes, long PeriodSum, long FirstNumber, Func<long, long> CountPrimes);

        // The generated half's members, copied, and its Wheel, read only when called for.
        record Half(int[] Period, int[] BasePrimes, long PeriodSum, long FirstNumber, Func<Wheelgen.Wheel> Wheel);

        static Table Of(int count)
        {
            var (members, countPrimes) = count switch
            {
                1 => (Count1::Velmora.VelmoraTable.Members, (Func<long, long>)Count1::Velmora.VelmoraTable.CountPrimes),
                2 => (Count2::Velmora.VelmoraTable.Members, Count2::Velmora.VelmoraTable.CountPrimes),
                3 => (Count3::Velmora.VelmoraTable.Members, Count3::Velmora.VelmoraTable.CountPrimes),
                4 => (Count4::Velmora.VelmoraTable.Members, Count4::Velmora.VelmoraTable.CountPrimes),
                5 => (Count5::Velmora.VelmoraTable.Members, Count5::Velmora.VelmoraTable.CountPrimes),
                6 => (Count6::Velmora.VelmoraTable.Members, Count6::Velmora.VelmoraTable.CountPrimes),
                7 => (Count7::Velmora.VelmoraTable.Members, Count7::Velmora.VelmoraTable.CountPrimes),
                8 => (Count8::Velmora.VelmoraTable.Members, Count8::Velmora.VelmoraTable.CountPrimes),
                _ => throw new ArgumentOutOfRangeException(nameof(count), count, "no table built for this count"),
            };
            return new Table(members.Period, members.BasePrimes, members.PeriodSum, members.FirstNumber, countPrimes);
        }

        static Half HalfOf(int count)
        {
            var (members, wheel) = count switch
            {
                1 => (Count1::Velmora.VelmoraTable.Generated, (Func<Wheelgen.Wheel>)(() => Count1::Velmora.VelmoraTable.Wheel)),
                2 => (Count2::Velmora.VelmoraTable.Generated, () => Count2::Velmora.VelmoraTable.Wheel),
                3 => (Count3::Velmora.VelmoraTable.Generated, () => Count3::Velmora.VelmoraTable.Wheel),
                4 => (Count4::Velmora.VelmoraTable.Generated, () => Count4::Velmora.VelmoraTable.Wheel),
                5 => (Count5::Velmora.VelmoraTable.Generated, () => Count5::Velmora.VelmoraTable.Wheel),
                6 => (Count6::Velmora.VelmoraTable.Generated, () => Count6::Velmora.VelmoraTable.Wheel),
                7 => (Count7::Velmora.VelmoraTable.Generated, () => Count7::Velmora.VelmoraTable.Wheel),
                8 => (Count8::Velmora.VelmoraTable.Generated, () => Count8::Velmora.VelmoraTable.Wheel),
                _ => throw new ArgumentOutOfRangeException(nameof(count), count, "no table built for this count"),
            };
            return new Half(members.Period, members.BasePrimes, members.PeriodSum, members.FirstNumber, wheel);
        }

        // The public half shows the table's own members, each under its own name: a half that
        // swapped two, or showed another count's table, differs here.
        [Theory]
        [MemberData(nameof(Counts))]
        public void TheGeneratedHalfShowsTheTable(int count)
        {
            var table = Of(count);
            var half = HalfOf(count);
            Assert.Equal(table.Period, half.Period);
            Assert.Equal(table.BasePrimes, half.BasePrimes);
            Assert.Equal(table.PeriodSum, half.PeriodSum);
            Assert.Equal(table.FirstNumber, half.FirstNumber);
        }

        // The half's Wheel is made from this table: the same cycle and first number, so the same
        // base primes, and its first candidates are the table's walk from first_number.
        [Theory]
        [MemberData(nameof(Counts))]
        public void TheGeneratedWheelIsTheTables(int count)
        {
            var table = Of(count);
            var wheel = HalfOf(count).Wheel();
            Assert.Equal(table.Period, wheel.Period.ToArray());
            Assert.Equal(table.BasePrimes, wheel.BasePrimes.ToArray());
            Assert.Equal(table.FirstNumber, wheel.FirstNumber);
            Assert.Equal(table.PeriodSum, wheel.PeriodSum);
            long candidate = table.FirstNumber;
            for (int i = 0; i < Math.Min(table.Period.Length, 100); i++)
            {
                Assert.Equal(candidate, wheel.NumberAt(i));
                candidate += table.Period[i];
            }
            Assert.Same(wheel, HalfOf(count).Wheel());
        }

        public static IEnumerable<object[]> Counts => Enumerable.Range(1, 8).Select(c => new object[] { c });

        // pi(10^5), pi(10^6) and pi(10^7), from the published values of the prime-counting function.
        public static IEnumerable<object[]> PrimeCounts =>
            from count in Enumerable.Range(1, 8)
            from known in new[] { (100_000L, 9_592L), (1_000_000L, 78_498L), (10_000_000L, 664_579L) }
            select new object[] { count, known.Item1, known.Item2 };

        [Theory]
        [MemberData(nameof(PrimeCounts))]
        public void WalkingTheWheelCountsThePrimes(int count, long limit, long expected)
        {
            Assert.Equal(expected, Of(count).CountPrimes(limit));
        }

        // The base primes are the first primes and the first number is the prime after them; the
        // primes here come from plain trial division of every number, not from any wheel.
        [Theory]
        [MemberData(nameof(Counts))]
        public void BasePrimesAndFirstNumberAreTheFirstPrimes(int count)
        {
            var table = Of(count);
            var primes = Enumerable.Range(2, 100).Where(n => Enumerable.Range(2, n - 2).All(d => n % d != 0)).ToArray();
            Assert.Equal(primes.Take(count), table.BasePrimes);
            Assert.Equal(primes[count], table.FirstNumber);
        }

        [Theory]
        [MemberData(nameof(Counts))]
        public void CycleLengthAndSumFollowFromTheBasePrimes(int count)
        {
            var table = Of(count);
            long product = table.BasePrimes.Aggregate(1L, (acc, p) => acc * p);
            long totient = table.BasePrimes.Aggregate(1L, (acc, p) => acc * (p - 1));
            Assert.Equal(totient, table.Period.LongLength);
            Assert.Equal(product, table.PeriodSum);
            Assert.Equal(table.PeriodSum, table.Period.Sum(gap => (long)gap));
        }

        // One turn of the cycle from first_number visits exactly the numbers below
        // first_number + period_sum that no base prime divides, in order: none is skipped, none added.
        [Theory]
        [MemberData(nameof(Counts))]
        public void OneTurnVisitsEveryNumberCoprimeToTheBasePrimes(int count)
        {
            var table = Of(count);
            long end = table.FirstNumber + table.PeriodSum;
            long visited = table.FirstNumber;
            int position = 0;
            for (long n = table.FirstNumber; n < end; n++)
            {
                if (DividesAny(table.BasePrimes, n))
                    continue;
                Assert.True(n == visited, $"the turn reaches {visited} where {n} is the next number coprime to the base primes");
                visited += table.Period[position++];
            }
            Assert.Equal(table.Period.Length, position);
            Assert.Equal(end, visited);
        }

        static bool DividesAny(int[] divisors, long n)
        {
            foreach (int d in divisors)
            {
                if (n % d == 0)
                    return true;
            }
            return false;
        }

        [Fact]
        public void SmallTablesAreTheKnownOnes()
        {
            Assert.Equal(new[] { 2 }, Of(1).Period);
            Assert.Equal(new[] { 2, 4 }, Of(2).Period);
            Assert.Equal(new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, Of(3).Period);
        }
    }
}
