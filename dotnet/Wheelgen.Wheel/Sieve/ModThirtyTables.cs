using System;

namespace Wheelgen.Sieve
{
    /// <summary>The tables of <see cref="ModThirty"/>'s layout, for the loops that index by residue.</summary>
    internal static class ModThirtyTables
    {
        /// <summary>The residue of each bit.</summary>
        public static readonly int[] Residues = { 1, 7, 11, 13, 17, 19, 23, 29 };

        /// <summary>The masks of <see cref="ModThirty.ClearMask"/>, at 8 times the prime's bit plus the index.</summary>
        public static readonly byte[] ClearMasks = Table(8 * 8, n => ModThirty.ClearMask(Residues[n >> 3], n & 7));

        /// <summary>The residue gaps of the multipliers: <see cref="ModThirty.Step"/> is q Gaps[i] + StepCorrections[..].</summary>
        public static readonly int[] Gaps = Table(8, i => ModThirty.ResidueAt(i + 1) - ModThirty.ResidueAt(i));

        /// <summary><see cref="ModThirty.Step"/> for q = 0, at 8 times the prime's bit plus the index.</summary>
        public static readonly int[] StepCorrections = Table(8 * 8, n => ModThirty.Step(0, Residues[n >> 3], n & 7));

        private static T[] Table<T>(int length, Func<int, T> entry)
        {
            var table = new T[length];
            for (int n = 0; n < length; n++)
                table[n] = entry(n);
            return table;
        }
    }
}
