// The library's half of VelmoraTable: it makes the class public, and that is all it has to do.
// Wheelgen.Tools generates the table and, beside it, the members the program reads: Period,
// BasePrimes, PeriodSum, FirstNumber and, since the library references Wheelgen.Wheel, Wheel.
namespace Velmora
{
    public partial class VelmoraTable
    {
    }
}
