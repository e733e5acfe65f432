// A program that uses the installed wheel library as any client would: it finds the gap cycle
// of the 2-3-5 wheel and checks it against the known one. Arguments: the expected version.

#include <wheel/version.hpp>
#include <wheel/wheel.hpp>

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    // The numbers from 7 up that 2, 3 and 5 leave: 7, 11, 13, 17, 19, 23, 29, 31, 37, ...
    const wheel::Slice<wheel::Int> cycle = wheel::get_period(wheel::rzn(wheel::nums(wheel::Int(7), {2, 3, 5})));
    const std::vector<wheel::Int> expected{4, 2, 4, 2, 4, 6, 2, 6};
    wheel::Int sum = 0;
    for (const wheel::Int& gap : cycle) {
        sum += gap;
    }
    // (2 - 1)(3 - 1)(5 - 1) = 8 gaps, summing to 2 * 3 * 5 = 30.
    if (cycle.size() != 8 || sum != 30 || cycle.to_vector() != expected) {
        std::cerr << "wrong 2-3-5 cycle: " << cycle.size() << " gaps summing to " << sum << '\n';
        return 1;
    }
    if (argc > 1 && wheel::version_string != std::string_view(argv[1])) {
        std::cerr << "the headers say version " << wheel::version_string << ", not " << argv[1] << '\n';
        return 1;
    }
    std::cout << "wheel " << wheel::version_string << ": the 2-3-5 cycle has 8 gaps summing to 30\n";
    return 0;
}
