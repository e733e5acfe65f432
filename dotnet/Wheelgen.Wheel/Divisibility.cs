namespace Wheelgen
{
    // Tells whether any of a wheel's base primes divides a number, without dividing: for an odd p
    // with inverse v modulo 2^64, p divides u exactly when u * v (mod 2^64) <= (2^64 - 1) / p,
    // since multiplying by v maps the multiples of p onto 0 .. (2^64 - 1) / p. One multiplication
    // a prime where a 64-bit division would take tens of cycles.
    internal sealed class Divisibility
    {
        private readonly bool _even; // 2 is a base prime
        private readonly ulong[] _inverses;
        private readonly ulong[] _limits;

        internal Divisibility(int[] basePrimes)
        {
            int odd = 0;
            foreach (int p in basePrimes)
            {
                if (p == 2)
                {
                    _even = true;
                }
                else
                {
                    odd++;
                }
            }
            _inverses = new ulong[odd];
            _limits = new ulong[odd];
            int k = 0;
            foreach (int p in basePrimes)
            {
                if (p != 2)
                {
                    _inverses[k] = Inverse((ulong)p);
                    _limits[k] = ulong.MaxValue / (ulong)p;
                    k++;
                }
            }
        }

        // True if no base prime divides number.
        internal bool NoneDivides(long number)
        {
            // p divides number exactly when it divides |number|; negating long.MinValue as ulong
            // gives 2^63, its magnitude.
            ulong u = number < 0 ? 0UL - (ulong)number : (ulong)number;
            // Every test made, with no early way out: which prime divides a random number is
            // what a branch would have to guess (count 7, random arguments: 7.8 ns a call, 9.5 ns
            // with a return at the first prime that divides).
            bool divides = _even & (u & 1) == 0;
            ulong[] inverses = _inverses;
            ulong[] limits = _limits;
            for (int k = 0; k < inverses.Length && k < limits.Length; k++)
            {
                divides |= u * inverses[k] <= limits[k];
            }
            return !divides;
        }

        // The inverse of an odd p modulo 2^64, by Newton's iteration: each step doubles the bits
        // that are right, from the 3 that p itself gets right.
        private static ulong Inverse(ulong p)
        {
            ulong v = p;
            for (int step = 0; step < 5; step++)
            {
                v *= 2 - p * v;
            }
            return v;
        }
    }
}
