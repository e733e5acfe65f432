// The other half of a generated VelmoraTable: hands the protected members out, copied; the prime
// count by walking the wheel comes from the half shared with the Mono check (count_primes.cs).
namespace Velmora
{
    public partial class VelmoraTable
    {
        public static (int[] Period, int[] BasePrimes, long PeriodSum, long FirstNumber) Members =>
            ((int[])period.Clone(), (int[])base_primes.Clone(), period_sum, first_number);
    }
}
