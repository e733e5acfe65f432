using System;
using System.Buffers.Binary;
using System.Collections;
using System.Collections.Generic;
using System.Threading;
using Wheelgen.Sieve;

namespace Wheelgen
{
    /// <summary>
    /// The primes of a range, from <see cref="Wheel.Primes"/>: a <c>foreach</c> over it sieves the
    /// range one segment at a time, with one segment's memory and no allocation per prime.
    /// </summary>
    public readonly struct PrimeSequence : IEnumerable<long>
    {
        private readonly int[]? patternPrimes;
        private readonly long from;
        private readonly long to;
        private readonly CancellationToken cancellationToken;

        internal PrimeSequence(int[] patternPrimes, long from, long to, CancellationToken cancellationToken)
        {
            this.patternPrimes = patternPrimes;
            this.from = from;
            this.to = to;
            this.cancellationToken = cancellationToken;
        }

        /// <summary>Starts the sieve; the enumerator sieves the next segment as it needs one.</summary>
        public Enumerator GetEnumerator() => new Enumerator(patternPrimes ?? Array.Empty<int>(), from, to, cancellationToken);

        IEnumerator<long> IEnumerable<long>.GetEnumerator() => GetEnumerator();

        IEnumerator IEnumerable.GetEnumerator() => GetEnumerator();

        /// <summary>The enumerator of <see cref="PrimeSequence"/>.</summary>
        public struct Enumerator : IEnumerator<long>
        {
            private readonly int[] leading;
            private readonly long from;
            private readonly long to;
            private readonly CancellationToken cancellationToken;
            private SegmentedSieve? sieve;
            private int leadingIndex;
            private ulong word;
            private int wordIndex;
            private int wordCount;
            private long segmentStart;

            internal Enumerator(int[] patternPrimes, long from, long to, CancellationToken cancellationToken)
            {
                leading = PrimeCount.LeadingPrimes(patternPrimes);
                this.from = from;
                this.to = to;
                this.cancellationToken = cancellationToken;
                sieve = to >= 7 && from <= to ? new SegmentedSieve(patternPrimes, from, to) : null;
                leadingIndex = 0;
                word = 0;
                wordIndex = 0;
                wordCount = 0;
                segmentStart = 0;
                Current = 0;
            }

            /// <summary>The prime reached.</summary>
            public long Current { get; private set; }

            object IEnumerator.Current => Current;

            /// <summary>Steps to the next prime; false when the range has no more.</summary>
            public bool MoveNext()
            {
                while (leadingIndex < leading.Length)
                {
                    long p = leading[leadingIndex++];
                    if (p >= from && p <= to)
                    {
                        Current = p;
                        return true;
                    }
                }
                while (word == 0)
                {
                    if (++wordIndex >= wordCount)
                    {
                        cancellationToken.ThrowIfCancellationRequested();
                        if (sieve is null || !sieve.Next())
                            return false;
                        wordIndex = 0;
                        wordCount = (sieve.SegmentLength + 7) >> 3;
                        segmentStart = sieve.SegmentStart;
                    }
                    word = BinaryPrimitives.ReadUInt64LittleEndian(sieve!.Segment.AsSpan(wordIndex << 3));
                }
                int bit = Bits.LowestSet(word);
                word &= word - 1;
                Current = segmentStart + 30L * ((wordIndex << 3) + (bit >> 3)) + ModThirtyTables.Residues[bit & 7];
                return true;
            }

            /// <summary>Not supported: enumerate the sequence again instead.</summary>
            public void Reset() => throw new NotSupportedException();

            /// <summary>Nothing to release: the segment is memory the collector reclaims.</summary>
            public void Dispose()
            {
            }
        }
    }
}
