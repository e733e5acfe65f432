using System;
using System.Globalization;
using System.Threading;
using Wheelgen.Sieve;

namespace Wheelgen
{
    public sealed partial class Wheel
    {
        /// <summary>
        /// The largest number <see cref="CountPrimes(long, CancellationToken)"/> and
        /// <see cref="Primes"/> reach, 10^15: the sieving primes up to its square root and their
        /// places take about 30 MB.
        /// </summary>
        public const long MaxPrimeLimit = 1_000_000_000_000_000;

        /// <summary>
        /// The number of primes up to <paramref name="limit"/>, the base primes included; 0 for a limit
        /// below 2. A segmented sieve of Eratosthenes whose pattern crosses out the base primes; time
        /// grows as the limit, memory as its square root (about 0.5 MB at 10^10, 30 MB at 10^15). The
        /// call keeps its state to itself, so calls on one wheel may run at once, on threads of the
        /// caller's.
        /// </summary>
        /// <param name="limit">The last number counted, at most <see cref="MaxPrimeLimit"/>.</param>
        /// <param name="cancellationToken">Looked at between segments (about 8 million numbers).</param>
        /// <exception cref="ArgumentOutOfRangeException">The limit is above <see cref="MaxPrimeLimit"/>.</exception>
        /// <exception cref="OperationCanceledException">The token was cancelled.</exception>
        public long CountPrimes(long limit, CancellationToken cancellationToken = default) =>
            CountPrimes(0, limit, cancellationToken);

        /// <summary>
        /// The number of primes in [<paramref name="from"/>, <paramref name="to"/>], the base primes
        /// included; 0 when the range is empty or below 2. Counts of adjacent ranges add up to the count
        /// of their union, so a caller can split a range across threads.
        /// </summary>
        /// <param name="from">The first number counted.</param>
        /// <param name="to">The last, at most <see cref="MaxPrimeLimit"/>.</param>
        /// <param name="cancellationToken">Looked at between segments (about 8 million numbers).</param>
        /// <exception cref="ArgumentOutOfRangeException">to is above <see cref="MaxPrimeLimit"/>.</exception>
        /// <exception cref="OperationCanceledException">The token was cancelled.</exception>
        public long CountPrimes(long from, long to, CancellationToken cancellationToken = default)
        {
            CheckLimit(to, nameof(to));
            return PrimeCount.Count(BasePrimes, Math.Max(from, 0), to, cancellationToken);
        }

        /// <summary>
        /// The primes in [<paramref name="from"/>, <paramref name="to"/>] in ascending order, by
        /// <c>foreach</c>: the range is sieved one segment at a time as the loop goes, with no
        /// allocation per prime. Each enumeration sieves anew.
        /// </summary>
        /// <param name="from">The first number looked at.</param>
        /// <param name="to">The last, at most <see cref="MaxPrimeLimit"/>.</param>
        /// <param name="cancellationToken">Looked at between segments.</param>
        /// <exception cref="ArgumentOutOfRangeException">to is above <see cref="MaxPrimeLimit"/>.</exception>
        /// <exception cref="OperationCanceledException">The token was cancelled (thrown by the enumerator).</exception>
        public PrimeSequence Primes(long from, long to, CancellationToken cancellationToken = default)
        {
            CheckLimit(to, nameof(to));
            return new PrimeSequence(Presieve.PatternPrimes(BasePrimes), Math.Max(from, 0), to, cancellationToken);
        }

        private static void CheckLimit(long to, string name)
        {
            if (to > MaxPrimeLimit)
                throw new ArgumentOutOfRangeException(name, to, string.Format(CultureInfo.InvariantCulture, "The sieve reaches up to {0:N0} ({1}).", MaxPrimeLimit, nameof(MaxPrimeLimit)));
        }
    }
}
