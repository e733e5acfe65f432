#include <algorithm>

#include "wheel/wheel.hpp"

namespace wheel {

Seq<Int> nums(const IntArg& start, std::vector<Int> divisors)
{
    // isDiv decides at the first zero or unit it reaches: a zero fails on its own when
    // reached, but a unit would make the search for the next member run for ever.
    const auto decisive = std::ranges::find_if(divisors, [](const Int& d) { return abs(d) <= 1; });
    const bool hopeless = decisive != divisors.end() && sgn(*decisive) != 0;
    return Seq<Int>([x = start.value(), ds = std::move(divisors), hopeless](Sink<Int>& out, std::size_t want) mutable {
        if (hopeless) {
            throw Error("no number qualifies: a divisor of 1 or -1 divides every number");
        }
        while (out.size() < want) {
            if (!isDiv(x, ds)) {
                out.push(x);
            }
            ++x;
        }
    });
}

} // namespace wheel
