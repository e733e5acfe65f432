using System;
using System.Collections;
using System.Collections.Generic;

namespace Wheelgen
{
    /// <summary>
    /// The candidates of a wheel in a closed range, ascending, as <see cref="Wheel.Candidates"/>
    /// returns them. A <c>foreach</c> over it takes the struct <see cref="Enumerator"/> and
    /// allocates nothing; through <see cref="IEnumerable{T}"/> (LINQ) the enumerator is boxed once.
    /// </summary>
    public readonly struct CandidateRange : IEnumerable<long>
    {
        private readonly int[]? _period;
        private readonly long _first;
        private readonly int _position;
        private readonly long _to;

        // The range from `first`, the candidate at `position` within the turn, up to `to`; no
        // period for an empty range.
        internal CandidateRange(int[]? period, long first, int position, long to)
        {
            _period = period;
            _first = first;
            _position = position;
            _to = to;
        }

        /// <summary>Returns an enumerator that walks the candidates from the lowest up.</summary>
        /// <returns>An enumerator positioned before the first candidate.</returns>
        public Enumerator GetEnumerator() => new Enumerator(_period, _first, _position, _to);

        IEnumerator<long> IEnumerable<long>.GetEnumerator() => GetEnumerator();

        IEnumerator IEnumerable.GetEnumerator() => GetEnumerator();

        /// <summary>Walks the candidates of a <see cref="CandidateRange"/> by the gaps of the period.</summary>
        public struct Enumerator : IEnumerator<long>
        {
            private readonly int[] _period;
            private readonly long _to;
            private long _current;
            private long _step; // the gap to the next candidate: 0 before the first
            private int _position;

            internal Enumerator(int[]? period, long first, int position, long to)
            {
                if (period == null)
                {
                    // Empty: a step of 1 from `to` itself is already beyond it.
                    _period = Array.Empty<int>();
                    _current = to;
                    _step = 1;
                }
                else
                {
                    _period = period;
                    _current = first;
                    _step = 0;
                }
                _to = to;
                _position = position;
            }

            /// <summary>Gets the candidate at the enumerator's position.</summary>
            public readonly long Current => _current;

            readonly object IEnumerator.Current => _current;

            /// <summary>Steps to the next candidate.</summary>
            /// <returns>False once the next candidate would be above the range's end.</returns>
            public bool MoveNext()
            {
                // As an unsigned difference, to - current is exact for any current <= to, so the
                // range may end at long.MaxValue and span the whole of long.
                if ((ulong)(_to - _current) < (ulong)_step)
                {
                    return false;
                }
                _current += _step;
                _step = _period[_position];
                _position = _position + 1 == _period.Length ? 0 : _position + 1;
                return true;
            }

            /// <summary>Not supported: get a new enumerator from the range instead.</summary>
            /// <exception cref="NotSupportedException">Always.</exception>
            public void Reset() => throw new NotSupportedException("a candidate enumerator cannot be reset; enumerate the range again");

            /// <summary>Does nothing: the enumerator holds no resources.</summary>
            public readonly void Dispose()
            {
            }
        }
    }
}
