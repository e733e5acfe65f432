#include <gmp.h>

#include "wheel/wheel.hpp"

namespace wheel {

namespace {

// Trial division of an odd x >= 3 by the primes already produced, from 2 upward. The bound
// test comes first, so 3 passes at p = 2 and a prime's square meets the division by that prime.
bool isPrime(const Int& x, const Sink<Int>& primes)
{
    mpz_class square;
    for (std::size_t i = 0;; ++i) {
        const Int& p = primes[i];
        square = p * p;
        if (x < square) {
            return true;
        }
        if (mpz_divisible_p(x.get_mpz_t(), p.get_mpz_t()) != 0) {
            return false;
        }
    }
}

} // namespace

const Seq<Int>& primesList()
{
    static const Seq<Int> primes({Int(2)}, [tested = Int(3)](Sink<Int>& out, std::size_t want) mutable {
        while (out.size() < want) {
            if (isPrime(tested, out)) {
                out.push(tested);
            }
            tested += 2;
        }
    });
    return primes;
}

bool isDiv(const IntArg& n_argument, std::span<const Int> ds)
{
    const Int& n = n_argument.value();
    for (const Int& d : ds) {
        if (sgn(d) == 0) {
            throw Error("divide by zero");
        }
        if (mpz_divisible_p(n.get_mpz_t(), d.get_mpz_t()) != 0) {
            return true;
        }
    }
    return false;
}

bool isDiv(const IntArg& n, std::initializer_list<Int> ds)
{
    return isDiv(n, std::span<const Int>(ds.begin(), ds.size()));
}

} // namespace wheel
