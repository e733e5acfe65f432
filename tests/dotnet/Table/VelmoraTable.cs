// The other half of a generated VelmoraTable: hands the protected members out, copied, and counts
// the primes up to a limit by walking the wheel. Every candidate comes from the table and is tested
// by trial division, the base primes included, so a wrong table gives a wrong count: a skipped
// prime is lost, and a multiple of a base prime is rejected, never counted.
using System.Collections.Generic;

namespace Velmora
{
    public partial class VelmoraTable
    {
        public static (int[] Period, int[] BasePrimes, long PeriodSum, long FirstNumber) Members =>
            ((int[])period.Clone(), (int[])base_primes.Clone(), period_sum, first_number);

        public static long CountPrimes(long limit)
        {
            var primes = new List<long>();
            foreach (int b in base_primes)
            {
                if (b <= limit && IsPrime(b, primes))
                    primes.Add(b);
            }
            long candidate = first_number;
            while (true)
            {
                foreach (int gap in period)
                {
                    if (candidate > limit)
                        return primes.Count;
                    if (IsPrime(candidate, primes))
                        primes.Add(candidate);
                    if (gap <= 0)
                        throw new System.InvalidOperationException($"period holds the gap {gap}");
                    candidate = checked(candidate + gap);
                }
            }
        }

        // True when n > 1 and none of the primes found so far up to the square root of n divides it.
        static bool IsPrime(long n, List<long> primes)
        {
            if (n < 2)
                return false;
            foreach (long p in primes)
            {
                if (p > n / p)
                    return true;
                if (n % p == 0)
                    return false;
            }
            return true;
        }
    }
}
