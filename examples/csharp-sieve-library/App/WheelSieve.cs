// A sieve over the wheel's numbers only, reading the table through its library's accessors.
using System.Collections;
using Velmora;

static class WheelSieve
{
    /// The largest N the sieve takes: one bit per number up to it.
    public const long MaxLimit = int.MaxValue - 1;

    /// The primes up to limit: the base primes, then the candidates from FirstNumber on that no
    /// smaller candidate divides. Only candidates are crossed out, and only by candidate multiples,
    /// since any other multiple is a multiple of a base prime.
    public static long CountPrimes(long limit)
    {
        long count = 0;
        foreach (int p in VelmoraTable.BasePrimes)
        {
            if (p <= limit)
                count++;
        }
        if (limit < VelmoraTable.FirstNumber)
            return count;

        var composite = new BitArray(checked((int)limit + 1));
        var candidates = new Walk();
        for (long p = candidates.Next(); p <= limit; p = candidates.Next())
        {
            if (composite[(int)p])
                continue;
            count++;
            if (p > limit / p)
                continue;
            // The multiples p * q for the candidates q from p on; smaller ones are crossed out
            // already, by the smaller prime factor of q.
            var cofactors = candidates.Clone();
            for (long q = p; q <= limit / p; q = cofactors.Next())
                composite[(int)(p * q)] = true;
        }
        return count;
    }

    /// The candidates in ascending order: FirstNumber, then one gap of the period after another.
    sealed class Walk
    {
        long next = VelmoraTable.FirstNumber;
        int position;

        public long Next()
        {
            long current = next;
            var period = VelmoraTable.Period;
            next += period[position];
            position = position + 1 == period.Length ? 0 : position + 1;
            return current;
        }

        public Walk Clone() => (Walk)MemberwiseClone();
    }
}
