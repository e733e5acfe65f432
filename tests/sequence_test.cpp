#include <gtest/gtest.h>

#include <cstdint>
#include <ranges>
#include <vector>

#include "failure_text.hpp"
#include "wheel/wheel.hpp"

using wheel::Seq;
using wheel::Sink;

namespace {

// The naturals 0, 1, 2, ..., one per producer call, counting the calls.
Seq<int> counted_naturals(int& calls)
{
    return Seq<int>([&calls](Sink<int>& out, std::size_t) {
        ++calls;
        out.push(static_cast<int>(out.size()));
    });
}

} // namespace

TEST(Sequence, ProducesEachElementOnceHoweverOftenRead)
{
    int calls = 0;
    const Seq<int> xs = counted_naturals(calls);
    EXPECT_EQ(calls, 0) << "nothing is produced before it is asked for";
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < 100; ++i) {
            ASSERT_EQ(xs[i], static_cast<int>(i));
        }
    }
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(xs.produced(), 100U);
    EXPECT_EQ(xs[57], 57);
    EXPECT_EQ(calls, 100);
}

TEST(Sequence, CopiesShareTheProducedElements)
{
    int calls = 0;
    const Seq<int> xs = counted_naturals(calls);
    const Seq<int> copy = xs; // NOLINT(performance-unnecessary-copy-initialization): the copy is the point
    EXPECT_EQ(copy[9], 9);
    EXPECT_EQ(xs.produced(), 10U);
    EXPECT_EQ(xs[9], 9);
    EXPECT_EQ(calls, 10);
}

TEST(Sequence, ProducesOnlyWhatIsAskedFor)
{
    int calls = 0;
    const Seq<int> xs = counted_naturals(calls);
    EXPECT_EQ(xs.extent(5), 5U);
    EXPECT_EQ(xs.produced(), 5U);
    EXPECT_TRUE(xs.has(5));
    EXPECT_EQ(xs.produced(), 6U);
}

TEST(Sequence, ElementsStayPutAcrossChunks)
{
    int calls = 0;
    const Seq<int> xs = counted_naturals(calls);
    const int& first = xs[0];
    EXPECT_EQ(xs[200000], 200000); // several chunks later
    EXPECT_EQ(&first, &xs[0]);
    EXPECT_TRUE(xs.equal(0, 0, 200000));
    EXPECT_FALSE(xs.equal(0, 1, 3));
}

TEST(Sequence, FiniteSequenceEnds)
{
    const Seq<int> xs{4, 5, 6};
    EXPECT_EQ(xs.extent(10), 3U);
    EXPECT_FALSE(xs.has(3));
    EXPECT_EQ(xs.known_size(), 3U);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)xs[3]; }), "a sequence was read beyond its end");
    EXPECT_EQ(std::vector<int>(xs.begin(), xs.iterator_at(3)), (std::vector<int>{4, 5, 6}));
    int sum = 0;
    for (const int x : xs) {
        sum += x;
    }
    EXPECT_EQ(sum, 15);
    EXPECT_EQ(Seq<int>().extent(1), 0U);
}

TEST(Sequence, ProducerMayEndAfterABatch)
{
    const Seq<int> xs([](Sink<int>& out, std::size_t) {
        out.append(std::vector<int>{1, 2, 3});
        out.end();
    });
    EXPECT_EQ(xs.known_size(), std::nullopt);
    EXPECT_EQ(xs.extent(100), 3U);
    EXPECT_EQ(xs.known_size(), 3U);
}

TEST(Sequence, WorksWithRangeAdaptors)
{
    int calls = 0;
    std::vector<int> evens;
    for (const int x :
         counted_naturals(calls) | std::views::filter([](int v) { return v % 2 == 0; }) | std::views::take(4)) {
        evens.push_back(x);
    }
    EXPECT_EQ(evens, (std::vector<int>{0, 2, 4, 6}));
}

TEST(Sequence, FailureWhileProducingKeepsWhatWasProduced)
{
    const Seq<int> xs([](Sink<int>& out, std::size_t) {
        if (out.size() == 2) {
            throw wheel::Error("boom");
        }
        out.push(static_cast<int>(out.size()));
    });
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)xs[5]; }), "boom");
    EXPECT_EQ(xs.produced(), 2U);
    EXPECT_EQ(xs[1], 1);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)xs[2]; }), "boom") << "asking again meets the same failure";
}

TEST(Sequence, ReadingItselfWhileProducingFails)
{
    auto self = std::make_shared<Seq<int>>();
    *self = Seq<int>([weak = std::weak_ptr<Seq<int>>(self)](Sink<int>& out, std::size_t) {
        out.push(static_cast<int>((*weak.lock())[out.size() + 1]));
    });
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)(*self)[0]; }),
              "a sequence asked for its own elements while producing them");
}
