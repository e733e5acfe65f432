// A sequence under the standard library's range adaptors, stacked as a user would stack them.
// Built only where the adaptors compile at all: clang 14 with libstdc++ 12 checks the constrained
// members of std::ranges::view_interface while the view that derives from it is still
// incomplete, so every libstdc++ view fails there, a std::vector's as much as a sequence's.

#include <gtest/gtest.h>

#include <ranges>
#include <vector>

#include "wheel/wheel.hpp"

TEST(Sequence, WorksWithRangeAdaptors)
{
    const wheel::Seq<int> naturals([](wheel::Sink<int>& out, std::size_t) { out.push(static_cast<int>(out.size())); });
    std::vector<int> evens;
    for (const int x : naturals | std::views::filter([](int v) { return v % 2 == 0; }) | std::views::take(4)) {
        evens.push_back(x);
    }
    EXPECT_EQ(evens, (std::vector<int>{0, 2, 4, 6}));
}
