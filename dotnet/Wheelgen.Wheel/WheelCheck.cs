using System;
using System.Globalization;

namespace Wheelgen
{
    // The checks of Wheel's constructor: what makes a period and a first number one wheel's.
    internal static class WheelCheck
    {
        // The primes below 37 give a turn of 30 656 102 400 candidates, more gaps than an array
        // holds; the primes below 31 give 1 021 870 080.
        internal const long LargestFirstNumber = 31;

        // The primes below firstNumber, which must be a prime from 2 to LargestFirstNumber.
        internal static int[] BasePrimesBelow(long firstNumber)
        {
            // Above the bound no test for primality is needed, nor affordable by trial division.
            if (firstNumber > LargestFirstNumber)
            {
                throw new ArgumentException(
                    Text($"firstNumber is {firstNumber}, above {LargestFirstNumber}: the period of the primes below it would have more gaps than an array holds"),
                    nameof(firstNumber));
            }
            if (!IsSmallPrime(firstNumber))
            {
                throw new ArgumentException(Text($"firstNumber is {firstNumber}, which is not prime"), nameof(firstNumber));
            }
            int count = 0;
            for (long p = 2; p < firstNumber; p++)
            {
                count += IsSmallPrime(p) ? 1 : 0;
            }
            var primes = new int[count];
            count = 0;
            for (int p = 2; p < firstNumber; p++)
            {
                if (IsSmallPrime(p))
                {
                    primes[count++] = p;
                }
            }
            return primes;
        }

        // Checks the period against the wheel of basePrimes from firstNumber and returns its sum.
        // A period of the right length whose gaps are positive, reach candidates only and stay
        // within one turn is that turn's: the turn holds exactly that many candidates. Where that
        // quick pass fails, a walk along the true candidates finds the first gap that is wrong.
        internal static long CheckPeriod(ReadOnlySpan<int> period, long firstNumber, int[] basePrimes)
        {
            long candidates = 1;
            long product = 1;
            foreach (int p in basePrimes)
            {
                candidates *= p - 1;
                product *= p;
            }
            if (period.IsEmpty)
            {
                throw new ArgumentException("period is empty: a wheel has at least one gap", nameof(period));
            }
            if (period.Length != candidates)
            {
                throw new ArgumentException(
                    Text($"period has {period.Length} gaps, but a turn of the wheel of {Names(basePrimes)} has {candidates} candidates"),
                    nameof(period));
            }
            if (!FitsOneTurn(period, firstNumber, basePrimes, firstNumber + product))
            {
                ThrowFirstWrongGap(period, firstNumber, basePrimes);
            }
            return product;
        }

        private static bool FitsOneTurn(ReadOnlySpan<int> period, long firstNumber, int[] basePrimes, long turnEnd)
        {
            // The residues of x by each base prime, stepped with the gaps: one remainder a gap
            // and prime, where testing x itself would divide a 64-bit number.
            var residues = new int[basePrimes.Length];
            for (int i = 0; i < basePrimes.Length; i++)
            {
                residues[i] = (int)(firstNumber % basePrimes[i]);
            }
            long x = firstNumber;
            foreach (int gap in period)
            {
                if (gap <= 0)
                {
                    return false;
                }
                x += gap;
                for (int i = 0; i < basePrimes.Length; i++)
                {
                    int residue = (int)((residues[i] + (long)gap) % basePrimes[i]);
                    if (residue == 0)
                    {
                        return false;
                    }
                    residues[i] = residue;
                }
            }
            return x == turnEnd;
        }

        private static void ThrowFirstWrongGap(ReadOnlySpan<int> period, long firstNumber, int[] basePrimes)
        {
            long x = firstNumber;
            for (int j = 0; j < period.Length; j++)
            {
                long next = x + 1;
                while (!IsCandidate(next, basePrimes))
                {
                    next++;
                }
                if (period[j] != next - x)
                {
                    throw new ArgumentException(
                        Text($"period[{j}] is {period[j]}, but the candidate after {x} is {next}, {next - x} further"),
                        nameof(period));
                }
                x = next;
            }
            // Unreachable for a period of a turn's length: had every gap led to the next
            // candidate, the quick pass would have taken it.
            throw new InvalidOperationException("a period that failed the quick check matched every candidate");
        }

        internal static bool IsCandidate(long number, int[] basePrimes)
        {
            foreach (int p in basePrimes)
            {
                if (number % p == 0)
                {
                    return false;
                }
            }
            return true;
        }

        private static bool IsSmallPrime(long n)
        {
            if (n < 2)
            {
                return false;
            }
            for (long d = 2; d <= n / d; d++)
            {
                if (n % d == 0)
                {
                    return false;
                }
            }
            return true;
        }

        private static string Names(int[] basePrimes)
            => basePrimes.Length == 0 ? "no base primes" : string.Join(", ", basePrimes);

        private static string Text(FormattableString text) => text.ToString(CultureInfo.InvariantCulture);
    }
}
