#include "wheel/wheel.hpp"

namespace wheel {

// Each wheel is built at its first use and then lives, with every element it produced, for
// the rest of the program.

const Seq<Int>& sieve_2_3()
{
    static const Seq<Int> wheel = nums(5, {2, 3});
    return wheel;
}

const Seq<Int>& sieve_2_5()
{
    static const Seq<Int> wheel = nums(7, {2, 3, 5});
    return wheel;
}

const Seq<Int>& sieve_2_7()
{
    static const Seq<Int> wheel = nums(11, {2, 3, 5, 7});
    return wheel;
}

const Seq<Int>& sieve_2_11()
{
    static const Seq<Int> wheel = nums(13, {2, 3, 5, 7, 11});
    return wheel;
}

const Seq<Int>& sieve_2_13()
{
    static const Seq<Int> wheel = nums(17, {2, 3, 5, 7, 11, 13});
    return wheel;
}

const Seq<Int>& sieve_2_17()
{
    static const Seq<Int> wheel = nums(19, {2, 3, 5, 7, 11, 13, 17});
    return wheel;
}

} // namespace wheel
