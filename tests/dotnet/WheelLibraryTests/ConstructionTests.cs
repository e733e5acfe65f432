using System;
using System.Linq;
using Wheelgen;
using Xunit;

namespace WheelLibraryTests
{
    public class ConstructionTests
    {
        [Theory]
        [MemberData(nameof(Tables.Counts), MemberType = typeof(Tables))]
        public void TakesEachTableAndKeepsItsValues(int count)
        {
            Table table = Tables.Of(count);
            Oracle oracle = Oracle.Of(count);
            var wheel = new Wheel(table.Period, table.FirstNumber);

            Assert.Equal(table.Period, wheel.Period.ToArray());
            Assert.Equal(table.Period.Length, wheel.CycleLength);
            // Against first principles, not against the table that made the wheel.
            Assert.Equal(oracle.BasePrimes, wheel.BasePrimes.ToArray());
            Assert.Equal(oracle.FirstNumber, wheel.FirstNumber);
            Assert.Equal(oracle.PeriodSum, wheel.PeriodSum);
            Assert.Equal(oracle.CycleLength, wheel.CycleLength);
            Assert.Equal(table.BasePrimes, wheel.BasePrimes.ToArray());
            Assert.Equal(table.PeriodSum, wheel.PeriodSum);
        }

        [Fact]
        public void CopiesThePeriod()
        {
            int[] period = { 4, 2, 4, 2, 4, 6, 2, 6 };
            var wheel = new Wheel(period, 7);
            period[0] = 99;
            Assert.Equal(4, wheel.Period[0]);
            Assert.Equal(11, wheel.NumberAt(1));
        }

        [Theory]
        [InlineData(new[] { 1 }, 2L, new int[0], 1L)]
        [InlineData(new[] { 2 }, 3L, new[] { 2 }, 2L)]
        [InlineData(new[] { 2, 4 }, 5L, new[] { 2, 3 }, 6L)]
        public void TakesTheSmallestWheels(int[] period, long firstNumber, int[] basePrimes, long periodSum)
        {
            var wheel = new Wheel(period, firstNumber);
            Assert.Equal(basePrimes, wheel.BasePrimes.ToArray());
            Assert.Equal(periodSum, wheel.PeriodSum);
            Assert.Equal(firstNumber, wheel.FirstNumber);
        }

        // What is wrong, the parameter that the exception names, and the words of its message
        // that name the first wrong value.
        public static TheoryData<int[], long, string, string> Refusals => new TheoryData<int[], long, string, string>
        {
            { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 9, "firstNumber", "firstNumber is 9, which is not prime" },
            { new[] { 4, 2, 4, 2, 4, 6, 2, 6 }, 1, "firstNumber", "firstNumber is 1, which is not prime" },
            { new[] { 1 }, 0, "firstNumber", "firstNumber is 0, which is not prime" },
            { new[] { 1 }, -7, "firstNumber", "firstNumber is -7, which is not prime" },
            { new[] { 1 }, long.MinValue, "firstNumber", "firstNumber is -9223372036854775808, which is not prime" },
            { new[] { 1 }, 37, "firstNumber", "firstNumber is 37, above 31" },
            { new[] { 1 }, long.MaxValue, "firstNumber", "firstNumber is 9223372036854775807, above 31" },
            { new int[0], 7, "period", "period is empty" },
            { new int[0], 2, "period", "period is empty" },
            { new[] { 4, 2, 4, 2, 4, 6, 2 }, 7, "period", "period has 7 gaps, but a turn of the wheel of 2, 3, 5 has 8 candidates" },
            { new[] { 4, 2, 4, 2, 4, 6, 2, 6, 4 }, 7, "period", "period has 9 gaps" },
            // The count-10 wheel's length is checked before anything of its size is made.
            { new[] { 1 }, 31, "period", "period has 1 gaps, but a turn of the wheel of 2, 3, 5, 7, 11, 13, 17, 19, 23, 29 has 1021870080 candidates" },
            { new[] { 2 }, 2, "period", "period[0] is 2, but the candidate after 2 is 3, 1 further" },
            { new[] { 1 }, 3, "period", "period[0] is 1, but the candidate after 3 is 5, 2 further" },
            { new[] { 4, 2, 0, 2, 4, 6, 2, 6 }, 7, "period", "period[2] is 0, but the candidate after 13 is 17" },
            { new[] { 4, 2, -4, 2, 4, 6, 2, 6 }, 7, "period", "period[2] is -4, but the candidate after 13 is 17" },
            { new[] { 4, 2, 4, 4, 2, 6, 2, 6 }, 7, "period", "period[3] is 4, but the candidate after 17 is 19, 2 further" },
            // The period of the same wheel from 11: its first gap already misses.
            { new[] { 2, 4, 2, 4, 6, 2, 6, 4 }, 7, "period", "period[0] is 2, but the candidate after 7 is 11" },
            // Reaches candidates only, but skips 11: found although the sum is also wrong.
            { new[] { 6, 2, 4, 2, 4, 6, 2, 6 }, 7, "period", "period[0] is 6, but the candidate after 7 is 11, 4 further" },
            // Every gap right but the last, which overshoots the turn.
            { new[] { 4, 2, 4, 2, 4, 6, 2, 12 }, 7, "period", "period[7] is 12, but the candidate after 31 is 37, 6 further" },
            { new[] { 4, 2, 4, 2, 4, 6, 2, 5 }, 7, "period", "period[7] is 5, but the candidate after 31 is 37" },
        };

        [Theory]
        [MemberData(nameof(Refusals))]
        public void RefusesWhatIsNotAWheel(int[] period, long firstNumber, string parameter, string message)
        {
            ArgumentException e = Assert.Throws<ArgumentException>(() => new Wheel(period, firstNumber));
            Assert.Equal(parameter, e.ParamName);
            Assert.Contains(message, e.Message, StringComparison.Ordinal);
        }

        [Theory]
        [MemberData(nameof(Tables.Counts), MemberType = typeof(Tables))]
        public void RefusesEachTableWithOneGapMoved(int count)
        {
            // Two neighbouring gaps that differ, swapped: the sum and length stay right, and the
            // first of them is named.
            int[] period = (int[])Tables.Of(count).Period.Clone();
            if (period.Length < 2)
            {
                return;
            }
            int j = Enumerable.Range(0, period.Length - 1).Select(i => (i + period.Length / 2) % (period.Length - 1))
                .First(i => period[i] != period[i + 1]);
            (period[j], period[j + 1]) = (period[j + 1], period[j]);
            ArgumentException e = Assert.Throws<ArgumentException>(() => new Wheel(period, Tables.Of(count).FirstNumber));
            Assert.Equal("period", e.ParamName);
            Assert.Contains($"period[{j}] is {period[j]},", e.Message, StringComparison.Ordinal);
        }
    }
}
