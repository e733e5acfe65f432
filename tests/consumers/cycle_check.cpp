// A program that uses the installed wheel library as any client would: it finds the gap cycle
// of the 2-3-5 wheel and checks it against the known one, and the version that wheel.hpp alone
// gives against the expected one, its one argument.

#include <wheel/wheel.hpp>

#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The version macros serve preprocessor tests.
#if !defined(WHEEL_VERSION_MAJOR) || WHEEL_VERSION_MAJOR < 0 || WHEEL_VERSION_MINOR < 0 || WHEEL_VERSION_PATCH < 0
#error "wheel.hpp gives no version macros"
#endif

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
    if (argc > 1) {
        const std::string expected_version = argv[1];
        const std::string from_parts = std::to_string(WHEEL_VERSION_MAJOR) + "." + std::to_string(WHEEL_VERSION_MINOR) +
                                       "." + std::to_string(WHEEL_VERSION_PATCH);
        for (const auto& [what, value] : {std::pair<const char*, std::string_view>{"WHEEL_VERSION", WHEEL_VERSION},
                                          {"the version macros", from_parts},
                                          {"wheel::version_string", wheel::version_string},
                                          {"wheel::version()", wheel::version()}}) {
            if (value != expected_version) {
                std::cerr << what << " says version " << value << ", not " << expected_version << '\n';
                return 1;
            }
        }
    }
    std::cout << "wheel " << wheel::version_string << ": the 2-3-5 cycle has 8 gaps summing to 30\n";
    return 0;
}
