using System.Runtime.CompilerServices;

namespace Wheelgen.Sieve
{
    /// <summary>
    /// The sieve's layout: one byte for each 30 numbers, one bit for each of the eight residues
    /// modulo 30 that 2, 3 and 5 leave. Bit j of byte b stands for 30 b + Residues[j]. A prime
    /// p = 30 q + r crosses out p m for the multipliers m that 2, 3 and 5 leave; the multipliers of one
    /// turn (30 j + Residues[i], i from 0 to 7) land on bytes p j + q Residues[i] + r Residues[i] / 30,
    /// so the byte pattern of a turn depends on q and on r alone, and a turn advances p bytes.
    /// </summary>
    internal static class ModThirty
    {
        /// <summary>
        /// MethodImplOptions.AggressiveOptimization, which netstandard2.0 does not name: the sieve's
        /// loops are compiled fully optimized at once rather than first run unoptimized, which would
        /// cost a short count a large part of its time. Runtimes that know no such option ignore it.
        /// </summary>
        public const MethodImplOptions FullyOptimized = (MethodImplOptions)512;

        // No static fields from here on: a class with a static constructor would keep these
        // functions from being inlined, and folded to constants, in the crossing loops. The tables
        // are in ModThirtyTables.

        /// <summary>
        /// The bit of each residue, 3 bits for each odd residue x at 3 (x / 2); written as a constant so
        /// that <see cref="BitOf"/> of a constant folds when the compiler specializes the crossing.
        /// </summary>
        private const ulong BitTable = 0x1c0c2c0d0200;

        /// <summary>The bit that stands for residue, one of <see cref="ModThirtyTables.Residues"/>.</summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int BitOf(int residue) => (int)((BitTable >> (3 * (residue >> 1))) & 7);

        /// <summary>The residues of the turn indices 0 to 8 (31 after 29: the next turn's 1), 5 bits each.</summary>
        private const ulong ResidueTable = 0x1fede716ace1;

        /// <summary>The residue of turn index i, with 31 after the last (the next turn's 1).</summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int ResidueAt(int i) => (int)((ResidueTable >> (5 * i)) & 31);

        /// <summary>
        /// The bytes from the crossing of multiplier index i to that of i + 1, for the prime 30 q + r.
        /// </summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int Step(int q, int r, int i) =>
            q * (ResidueAt(i + 1) - ResidueAt(i)) + r * ResidueAt(i + 1) / 30 - r * ResidueAt(i) / 30;

        /// <summary>The mask that clears the bit of the product of residues r and ResidueAt(i).</summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static byte ClearMask(int r, int i) => (byte)~(1 << BitOf(r * ResidueAt(i) % 30));

        /// <summary>
        /// The smallest multiplier index whose residue is at least x (0 to 29), or 8 when x is above
        /// 29: the next turn's first.
        /// </summary>
        public static int IndexAtOrAbove(int x)
        {
            int i = 0;
            while (i < 8 && ResidueAt(i) < x)
                i++;
            return i;
        }
    }
}
