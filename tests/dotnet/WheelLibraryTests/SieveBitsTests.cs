using System;
using System.Numerics;
using Wheelgen.Sieve;
using Xunit;

namespace WheelLibraryTests
{
    // The netstandard2.0 build counts and finds bits with portable arithmetic; these tests run the
    // net8.0 build, so they check that arithmetic against the processor's instructions here.
    public class SieveBitsTests
    {
        [Fact]
        public void PortableBitCountsAgreeWithTheProcessors()
        {
            var random = new Random(20270104);
            var bytes = new byte[8];
            for (int i = 0; i < 100_000; i++)
            {
                random.NextBytes(bytes);
                // Sparse words too: the low bits cleared or the high ones, by a random shift.
                ulong word = BitConverter.ToUInt64(bytes, 0);
                word = (i % 3) switch { 0 => word, 1 => word << random.Next(64), _ => word >> random.Next(64) };
                Assert.Equal(BitOperations.PopCount(word), Bits.PortablePopCount(word));
                if (word != 0)
                    Assert.Equal(BitOperations.TrailingZeroCount(word), Bits.PortableLowestSet(word));
            }
            foreach (ulong edge in new[] { 0UL, 1UL, 1UL << 63, ulong.MaxValue, 0x8000_0000UL })
                Assert.Equal(BitOperations.PopCount(edge), Bits.PortablePopCount(edge));
            for (int bit = 0; bit < 64; bit++)
                Assert.Equal(bit, Bits.PortableLowestSet(1UL << bit | 1UL << 63));
        }
    }
}
