using System.Runtime.CompilerServices;
namespace Wheelgen.Sieve
{
    /// <summary>
    /// Crosses out the multiples of the sieving primes that have multiples in most segments. Most
    /// of the sieve's time is spent here, so the loop is specialized for each residue of the primes
    /// modulo 30: all eight multiples of a turn are crossed out in one pass with constant masks, and
    /// the pass advances by the prime in bytes.
    /// </summary>
    internal static unsafe class Crossing
    {
        /// <summary>
        /// Crosses out, in segment s of size bytes, the multiples of primes[0 .. count), the primes
        /// 30 q + r for r the value of T, and leaves each at its first multiple beyond the segment,
        /// its position counted from the next segment's start.
        /// </summary>
        [MethodImpl(ModThirty.FullyOptimized)]
        public static void Cross<T>(byte* s, int size, CrossingPrime[] primes, int count)
            where T : struct, IResidue
        {
            int r = default(T).Value;
            int bit8 = ModThirty.BitOf(r) << 3;
            fixed (byte* masks = ModThirtyTables.ClearMasks)
            fixed (int* gaps = ModThirtyTables.Gaps)
            fixed (int* corrections = ModThirtyTables.StepCorrections)
            {
                for (int n = 0; n < count; n++)
                {
                    ref CrossingPrime prime = ref primes[n];
                    int q = prime.Q;
                    int pos = prime.Position;
                    int index = prime.Index;
                    // The rest of the turn the last segment ended in, one multiple at a time.
                    while (index != 0 && pos < size)
                    {
                        s[pos] &= masks[bit8 + index];
                        pos += q * gaps[index] + corrections[bit8 + index];
                        index = (index + 1) & 7;
                    }
                    // Whole turns: the eight multiples p (30 j + Residues[i]) of one j, at fixed
                    // offsets from the first.
                    int last = q * 28 + r * 29 / 30;
                    if (index == 0 && pos + last < size)
                    {
                        int o1 = q * 6 + r * 7 / 30;
                        int o2 = q * 10 + r * 11 / 30;
                        int o3 = q * 12 + r * 13 / 30;
                        int o4 = q * 16 + r * 17 / 30;
                        int o5 = q * 18 + r * 19 / 30;
                        int o6 = q * 22 + r * 23 / 30;
                        int p = 30 * q + r;
                        byte* at = s + pos;
                        byte* stop = s + (size - last);
                        do
                        {
                            at[0] &= ModThirty.ClearMask(r, 0);
                            at[o1] &= ModThirty.ClearMask(r, 1);
                            at[o2] &= ModThirty.ClearMask(r, 2);
                            at[o3] &= ModThirty.ClearMask(r, 3);
                            at[o4] &= ModThirty.ClearMask(r, 4);
                            at[o5] &= ModThirty.ClearMask(r, 5);
                            at[o6] &= ModThirty.ClearMask(r, 6);
                            at[last] &= ModThirty.ClearMask(r, 7);
                            at += p;
                        }
                        while (at < stop);
                        pos = (int)(at - s);
                    }
                    // Up to the segment's end, less than a turn, one multiple at a time.
                    while (pos < size)
                    {
                        s[pos] &= masks[bit8 + index];
                        pos += q * gaps[index] + corrections[bit8 + index];
                        index = (index + 1) & 7;
                    }
                    prime.Position = pos - size;
                    prime.Index = index;
                }
            }
        }
    }
}
