// The test's half of a generated VelmoraTable: makes the class public, and hands out copies of the
// table's protected members and of the public ones that the package generates beside it, so that
// the tests compare the two. The prime count by walking the wheel comes from the half shared with
// the Mono check (count_primes.cs).
using System.Linq;

namespace Velmora
{
    public partial class VelmoraTable
    {
        public static (int[] Period, int[] BasePrimes, long PeriodSum, long FirstNumber) Members =>
            ((int[])period.Clone(), (int[])base_primes.Clone(), period_sum, first_number);

        public static (int[] Period, int[] BasePrimes, long PeriodSum, long FirstNumber) Generated =>
            (Period.ToArray(), BasePrimes.ToArray(), PeriodSum, FirstNumber);
    }
}
