using System.Runtime.CompilerServices;

// The library's tests also run the sieve with small segments, so that a count of moderate size
// goes through every kind of sieving prime and many turns of the buckets' ring.
[assembly: InternalsVisibleTo("WheelLibraryTests")]
