// The half of a generated VelmoraTable that both C# checks share (Mono's in tests/csharp, the
// .NET SDK's in tests/dotnet/Table): counts the primes up to a limit by walking the wheel. Every
// candidate comes from the table and is tested by trial division, the base primes included, so a
// wrong table gives a wrong count: a skipped prime is lost, and a multiple of a base prime is
// rejected, never counted. Every full turn must end on first_number plus a multiple of period_sum.
using System;
using System.Collections.Generic;

namespace Velmora
{
    partial class VelmoraTable
    {
        public static long CountPrimes(long limit)
        {
            var primes = new List<long>();
            long largestBase = 0;
            foreach (int b in base_primes)
            {
                if (b <= limit && IsPrime(b, primes))
                    primes.Add(b);
                largestBase = Math.Max(largestBase, b);
            }
            if (first_number <= largestBase)
                throw new InvalidOperationException("first_number " + first_number + " is not above the base primes");
            if (period.Length == 0)
                throw new InvalidOperationException("period is empty");

            long candidate = first_number;
            long turnStart = first_number;
            while (true)
            {
                foreach (int gap in period)
                {
                    if (candidate > limit)
                        return primes.Count;
                    if (IsPrime(candidate, primes))
                        primes.Add(candidate);
                    if (gap <= 0)
                        throw new InvalidOperationException("period holds the gap " + gap);
                    candidate = checked(candidate + gap);
                }
                turnStart = checked(turnStart + period_sum);
                if (candidate != turnStart)
                    throw new InvalidOperationException("a turn of period ends at " + candidate + ", not at " + turnStart);
            }
        }

        // True when n > 1 and none of the primes found so far, up to the square root of n, divides it.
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
