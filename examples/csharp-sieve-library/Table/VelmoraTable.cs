// The accessor half of VelmoraTable: the generated members are protected, so the class may be
// neither static nor sealed; these read-only views are all the program sees of the table.
using System;

namespace Velmora
{
    public partial class VelmoraTable
    {
        /// The gap cycle: from FirstNumber on, each gap leads to the next number no base prime divides.
        public static ReadOnlySpan<int> Period => period;

        /// The first primes, the ones the wheel leaves out.
        public static ReadOnlySpan<int> BasePrimes => base_primes;

        /// The sum of one turn of the cycle: the product of the base primes.
        public const long PeriodSum = period_sum;

        /// The prime after the base primes, where the cycle starts.
        public const long FirstNumber = first_number;
    }
}
