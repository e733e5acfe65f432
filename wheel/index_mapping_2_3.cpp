#include <gmp.h>

#include "wheel/wheel.hpp"

namespace wheel {

// The wheel of 2 and 3: gap cycle 2, 4 (length 2, sum 6), first number 5.

Int find_num_by_idx_2_3(const IntArg& index)
{
    Int q;
    const unsigned long r = mpz_fdiv_q_ui(q.get_mpz_t(), index.value().get_mpz_t(), 2);
    const unsigned long offset = r == 1 ? 2 : 0;
    return Int(q * 6 + offset) + 5;
}

Int find_idx_by_num_2_3(const IntArg& number)
{
    const Int t = number.value() - 5;
    Int q;
    const unsigned long r = mpz_fdiv_q_ui(q.get_mpz_t(), t.get_mpz_t(), 6);
    const unsigned long step = r < 2 ? 0 : 1;
    return Int(q * 2) + step;
}

} // namespace wheel
