using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Wheelgen.Sieve
{
    /// <summary>Bit counts: the processor's instructions under .NET 8, portable arithmetic elsewhere.</summary>
    internal static class Bits
    {
        /// <summary>The set bits of bytes, whose length is a multiple of 8.</summary>
        [MethodImpl(ModThirty.FullyOptimized)]
        public static long Count(ReadOnlySpan<byte> bytes)
        {
            long count = 0;
            foreach (ulong word in MemoryMarshal.Cast<byte, ulong>(bytes))
                count += PopCount(word);
            return count;
        }

        public static int PopCount(ulong word)
        {
#if NET8_0_OR_GREATER
            return System.Numerics.BitOperations.PopCount(word);
#else
            return PortablePopCount(word);
#endif
        }

        /// <summary>The index of the lowest set bit of word, which is not 0.</summary>
        public static int LowestSet(ulong word)
        {
#if NET8_0_OR_GREATER
            return System.Numerics.BitOperations.TrailingZeroCount(word);
#else
            return PortableLowestSet(word);
#endif
        }

        // The netstandard2.0 forms, compiled for every target so that the tests, which run the
        // net8.0 build, check them against the processor's instructions.
        internal static int PortablePopCount(ulong word)
        {
            word -= (word >> 1) & 0x5555555555555555UL;
            word = (word & 0x3333333333333333UL) + ((word >> 2) & 0x3333333333333333UL);
            word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0FUL;
            return (int)((word * 0x0101010101010101UL) >> 56);
        }

        internal static int PortableLowestSet(ulong word) => PortablePopCount((word & (0 - word)) - 1);
    }
}
