using System;
using System.Runtime.CompilerServices;

namespace Wheelgen.Sieve
{
    /// <summary>
    /// The sieving primes too large to have a multiple in most segments. Rather than visiting each
    /// of them in every segment, each waits in the bucket of the segment that holds its next
    /// multiple: sieving a segment empties its bucket, crossing out one multiple (or a few) of each
    /// prime there and moving the prime on to the bucket of its next multiple's segment. Buckets are
    /// chains of fixed-size chunks from one pool; the ring of buckets reaches as far ahead as the
    /// largest step of the largest prime.
    /// </summary>
    internal sealed unsafe class Buckets
    {
        private const int ChunkShift = 10;
        private const int ChunkSize = 1 << ChunkShift;
        private const int None = -1;

        // An entry: the prime's q (p = 30 q + r) shifted by 3 with the bit of r, and its next
        // multiple's byte within its segment shifted by 3 with the multiplier index.
        private readonly ulong[] entries;
        private readonly int[] nextChunk;
        private readonly int[] fill;
        private readonly int[] head;
        private readonly int ringMask;
        private readonly int segmentShift;
        private int freeChunk;
        private int current;

        /// <param name="primes">How many primes will be in the buckets at most.</param>
        /// <param name="largestPrime">The largest of them.</param>
        /// <param name="segmentShift">The segment's size in bytes, as a power of 2.</param>
        public Buckets(int primes, long largestPrime, int segmentShift)
        {
            this.segmentShift = segmentShift;
            // A prime added for the first segment may be up to 7 p / 30 bytes ahead, and a prime
            // moves on by at most 6 q + 6 bytes: both below p / 4.
            long ahead = (largestPrime / 4 >> segmentShift) + 2;
            int ring = 1;
            while (ring <= ahead)
                ring <<= 1;
            ringMask = ring - 1;
            head = new int[ring];
            head.AsSpan().Fill(None);
            // Every bucket may have one chunk partly filled, and a bucket's chunks are freed only
            // once the whole bucket is crossed.
            int chunks = (primes >> ChunkShift) + 2 * ring + 2;
            entries = new ulong[(long)chunks << ChunkShift];
            nextChunk = new int[chunks];
            fill = new int[chunks];
            for (int c = 0; c < chunks; c++)
                nextChunk[c] = c + 1 < chunks ? c + 1 : None;
            freeChunk = 0;
        }

        /// <summary>Puts the prime 30 q + r in the bucket of the segment ahead of the current one.</summary>
        public void Add(int ahead, int q, int bit, int position, int index)
        {
            Push((int)(current + ahead) & ringMask, ((ulong)q << 3 | (uint)bit) << 32 | (uint)position << 3 | (uint)index);
        }

        private void Push(int slot, ulong entry)
        {
            int chunk = head[slot];
            if (chunk == None || fill[chunk] == ChunkSize)
            {
                int fresh = freeChunk;
                freeChunk = nextChunk[fresh];
                nextChunk[fresh] = chunk;
                fill[fresh] = 0;
                head[slot] = fresh;
                chunk = fresh;
            }
            entries[(chunk << ChunkShift) + fill[chunk]++] = entry;
        }

        /// <summary>
        /// Crosses out in segment s the multiples of the primes in the current segment's bucket,
        /// moves each on to the bucket of its next multiple and makes the next segment current.
        /// </summary>
        [MethodImpl(ModThirty.FullyOptimized)]
        public void CrossAndAdvance(byte* s)
        {
            int size = 1 << segmentShift;
            int slot = current;
            int chunk = head[slot];
            head[slot] = None;
            current = (current + 1) & ringMask;
            fixed (byte* masks = ModThirtyTables.ClearMasks)
            fixed (int* gaps = ModThirtyTables.Gaps)
            fixed (int* corrections = ModThirtyTables.StepCorrections)
            {
                while (chunk != None)
                {
                    int end = (chunk << ChunkShift) + fill[chunk];
                    for (int e = chunk << ChunkShift; e < end; e++)
                    {
                        ulong entry = entries[e];
                        uint upper = (uint)(entry >> 32);
                        int q = (int)(upper >> 3);
                        int bit8 = (int)(upper & 7) << 3;
                        int position = (int)((uint)entry >> 3);
                        int index = (int)(entry & 7);
                        do
                        {
                            s[position] &= masks[bit8 + index];
                            position += q * gaps[index] + corrections[bit8 + index];
                            index = (index + 1) & 7;
                        }
                        while (position < size);
                        Push((slot + (position >> segmentShift)) & ringMask, (ulong)upper << 32 | (uint)(position & (size - 1)) << 3 | (uint)index);
                    }
                    int done = chunk;
                    chunk = nextChunk[chunk];
                    nextChunk[done] = freeChunk;
                    freeChunk = done;
                }
            }
        }
    }
}
