#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <vector>

#include "failure_text.hpp"
#include "wheel/wheel.hpp"

using wheel::Seq;
using wheel::Sink;

namespace {

// The naturals 0, 1, 2, ..., one per producer call, counting the calls.
Seq<int> counted_naturals(int& calls)
{
    // Each element equals its own position, because out.size() is the number produced so far. The
    // counter is captured by reference and must outlive the sequence and all its copies.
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
    // Three passes over 100 elements cost 100 calls, not 300: the second and third pass read
    // stored elements.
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
    // Reading position 9 through the copy produces elements 0 to 9; the original then reports ten
    // and needs no call of its own.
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
    // Asking whether position 5 exists means asking for a sixth element, so this question itself
    // produces one, where extent(5) stopped at five.
    EXPECT_TRUE(xs.has(5));
    EXPECT_EQ(xs.produced(), 6U);
}

TEST(Sequence, ElementsStayPutAcrossChunks)
{
    int calls = 0;
    const Seq<int> xs = counted_naturals(calls);
    // The reference is taken before the storage grows. Growth that moved elements, as a vector's
    // does, would leave it dangling and change the address compared below.
    const int& first = xs[0];
    EXPECT_EQ(xs[200000], 200000); // several chunks later
    EXPECT_EQ(&first, &xs[0]);
    EXPECT_TRUE(xs.equal(0, 0, 200000));
    // Compares 0, 1, 2 with 1, 2, 3.
    EXPECT_FALSE(xs.equal(0, 1, 3));
}

TEST(Sequence, FiniteSequenceEnds)
{
    const Seq<int> xs{4, 5, 6};
    // extent gives the smaller of the number asked for and the real length, here 3 of 10, while
    // reading position 3 itself is an error.
    EXPECT_EQ(xs.extent(10), 3U);
    EXPECT_FALSE(xs.has(3));
    EXPECT_EQ(xs.known_size(), 3U);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)xs[3]; }), "a sequence was read beyond its end");
    // Position 3 is one past the last element; an iterator may stand there as an end as long as it
    // is not read.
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
    // The length is unknown until the producer has run and called end. extent(100) triggers that
    // single batch, after which the size is known to be 3.
    EXPECT_EQ(xs.known_size(), std::nullopt);
    EXPECT_EQ(xs.extent(100), 3U);
    EXPECT_EQ(xs.known_size(), 3U);
}

TEST(Sequence, FailureWhileProducingKeepsWhatWasProduced)
{
    const Seq<int> xs([](Sink<int>& out, std::size_t) {
        if (out.size() == 2) {
            throw wheel::Error("boom");
        }
        out.push(static_cast<int>(out.size()));
    });
    // Positions 0 and 1 are produced on the way to 5, then the third call throws. The two finished
    // elements stay readable and only position 2 and beyond keep failing.
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)xs[5]; }), "boom");
    EXPECT_EQ(xs.produced(), 2U);
    EXPECT_EQ(xs[1], 1);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)xs[2]; }), "boom") << "asking again meets the same failure";
}

TEST(Sequence, ProducerThatNeitherAppendsNorEndsFails)
{
    // Asking it again would loop for ever: the store refuses at once.
    const Seq<int> idle([](Sink<int>&, std::size_t) {});
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)idle[0]; }), "a sequence producer returned without producing");
}

TEST(Sequence, ReadingItselfWhileProducingFails)
{
    // The producer needs a handle to the sequence it fills, so an empty sequence is made first and
    // assigned afterwards. It holds that handle weakly, since a shared one would make the sequence
    // own itself and never be freed.
    auto self = std::make_shared<Seq<int>>();
    *self = Seq<int>([weak = std::weak_ptr<Seq<int>>(self)](Sink<int>& out, std::size_t) {
        // While element 0 is being made this asks for element 1, which would need the producer
        // again before its first call has finished.
        out.push(static_cast<int>((*weak.lock())[out.size() + 1]));
    });
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)(*self)[0]; }),
              "a sequence asked for its own elements while producing them");
}

TEST(Sequence, NoElementAtTheLargestPosition)
{
    // Position SIZE_MAX + 1 does not exist in a size_t: an unbounded sequence cannot answer
    // without producing for ever, so it refuses; an ended one simply has no such element.
    int calls = 0;
    const Seq<int> naturals = counted_naturals(calls);
    const std::string refusal = "a sequence cannot hold an element at the largest position";
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)naturals.has(SIZE_MAX); }), refusal);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)naturals[SIZE_MAX]; }), refusal);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)*naturals.iterator_at(SIZE_MAX); }),
              "a sequence was read before its start, at position -1")
        << "an iterator's positions step modularly: SIZE_MAX is begin() - 1";
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::primesList().has(SIZE_MAX); }), refusal);
    EXPECT_EQ(calls, 0) << "nothing was produced on the way";
    EXPECT_FALSE((Seq<int>{1, 2}.has(SIZE_MAX)));
    EXPECT_FALSE(Seq<int>().has(SIZE_MAX));
}

// run and equal read as every other reader does: they produce what they are asked for (the
// naturals tell each element by its value) and refuse what does not exist.
TEST(Sequence, RunsAndComparisonsProduceWhatTheyRead)
{
    int calls = 0;
    const Seq<int> naturals = counted_naturals(calls);
    constexpr std::size_t chunk = wheel::detail::SeqStore<int>::chunk_size;
    struct Case {
        std::size_t at;
        std::size_t n;
        std::size_t length; // of the run: n, cut at the end of the chunk
    };
    const Case cases[] = {
        {0, 5, 5}, {20, 5, 5}, {chunk - 2, 5, 2}, {chunk, 3, 3}, {3 * chunk + 7, chunk, chunk - 7}, {9, 0, 0},
    };
    for (const Case& c : cases) {
        const std::span<const int> run = naturals.run(c.at, c.n);
        ASSERT_EQ(run.size(), c.length) << c.at;
        for (std::size_t k = 0; k < run.size(); ++k) {
            ASSERT_EQ(run[k], static_cast<int>(c.at + k)) << c.at << " + " << k;
        }
    }
    (void)naturals[10];
    EXPECT_EQ(naturals.run(20, 5)[4], 24) << "past what an earlier read produced";

    const Seq<int> from_zero = counted_naturals(calls);
    EXPECT_FALSE(from_zero.equal(0, 100000, 8));
    EXPECT_GE(from_zero.produced(), 100008U);
    EXPECT_TRUE(from_zero.equal(5, 5, 200000));
    EXPECT_TRUE(from_zero.equal(12345678, 0, 0)) << "an empty run is equal wherever it stands";
    EXPECT_LT(from_zero.produced(), 12345678U) << "and produces nothing";

    // The same 7 elements at 0 and at 7, then an element on its own: equal only within them.
    const Seq<int> finite{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 9};
    EXPECT_TRUE(finite.equal(0, 7, 7));
    EXPECT_FALSE(finite.equal(0, 7, 8));
    EXPECT_EQ(finite.run(13, 5).size(), 2U) << "a run stops where the sequence ends";
    const std::string beyond = "a sequence was read beyond its end";
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)finite.run(15, 1); }), beyond);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)finite.equal(0, 8, 8); }), beyond);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)finite.equal(9, 0, 7); }), beyond);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)Seq<int>().run(0, 5); }), beyond);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)Seq<int>().equal(0, 0, 1); }), beyond);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)finite.run(SIZE_MAX, 1); }), beyond);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)naturals.equal(SIZE_MAX - 2, 0, 3); }),
              "a sequence cannot hold an element at the largest position");
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)naturals.run(SIZE_MAX, 1); }),
              "a sequence cannot hold an element at the largest position");

    // A run of no elements reads nothing wherever it stands: at the end of a finite sequence,
    // past it, and far past what an unbounded one has produced.
    EXPECT_TRUE(finite.run(15, 0).empty());
    EXPECT_TRUE(finite.run(1000, 0).empty());
    const Seq<int> untouched = counted_naturals(calls);
    EXPECT_TRUE(untouched.run(5000000, 0).empty());
    EXPECT_EQ(untouched.produced(), 0U);

    // The candidate sequence of 2, 3 and 5 from 7, which produces one element per request.
    const Seq<wheel::Int> candidates = wheel::nums(wheel::Int(7), {2, 3, 5});
    const std::span<const wheel::Int> first = candidates.run(0, 5);
    EXPECT_EQ(std::vector<wheel::Int>(first.begin(), first.end()), (std::vector<wheel::Int>{7, 11, 13, 17, 19}));
    EXPECT_FALSE(candidates.equal(0, 100000, 8));
}

// An iterator steps back modularly; before the start it stands at no element.
TEST(Sequence, ReadingBeforeTheStartIsRefused)
{
    int calls = 0;
    const Seq<int> naturals = counted_naturals(calls);
    const std::string refusal = "a sequence was read before its start, at position -1";
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)*std::prev(naturals.begin()); }), refusal);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)naturals.begin()[-1]; }), refusal);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)(naturals.begin() - 1 == naturals.end()); }), refusal);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)*(naturals.iterator_at(2) - 5); }),
              "a sequence was read before its start, at position -3");
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)*std::prev(Seq<int>{1, 2}.begin()); }), refusal);
    EXPECT_EQ(calls, 0);
}

TEST(Slice, ViewsWhatItNamesOrRefuses)
{
    // A slice produces the elements it views; it refuses to reach past the end, where it would
    // read elements that are not there.
    int calls = 0;
    const Seq<int> naturals = counted_naturals(calls);
    const wheel::Slice<int> middle(naturals, 3, 4);
    EXPECT_EQ(middle.to_vector(), (std::vector<int>{3, 4, 5, 6}));
    // Viewing four elements from offset 3 takes 3 + 4 = 7 elements and no more, though the
    // sequence is unbounded.
    EXPECT_EQ(naturals.produced(), 7U);
    EXPECT_TRUE(wheel::Slice<int>(Seq<int>{1}, 9, 0).empty()) << "an empty slice may stand past the end";

    struct Case {
        std::vector<int> values;
        std::size_t offset;
        std::size_t length;
    };
    // The first four cases start past the end, run one too far, start exactly at the end, and ask
    // an empty sequence. In the last two offset + length wraps around, to 1 for SIZE_MAX + 2 and
    // to 0 for 1 + SIZE_MAX, so a check on that plain sum would let them through.
    for (const Case& c : {Case{{4, 2}, 5, 3}, Case{{2, 4}, 0, 3}, Case{{2, 4}, 2, 1}, Case{{}, 0, 1},
                          Case{{1, 2}, SIZE_MAX, 2}, Case{{1, 2}, 1, SIZE_MAX}}) {
        EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::Slice<int>(Seq<int>(c.values), c.offset, c.length); }),
                  "a slice reaches past the end of its sequence")
            << c.offset << " " << c.length;
    }
}

TEST(Slice, IndexingIsCheckedAgainstTheSlicesOwnLength)
{
    // Elements 2 and 3 of {1, 2, 3, 4, 5}: every index from 2 on is outside the slice, though
    // the sequence has elements there.
    const Seq<int> xs{1, 2, 3, 4, 5};
    const wheel::Slice<int> middle = xs.slice(1, 2);
    EXPECT_EQ(middle[0], 2);
    EXPECT_EQ(middle[1], 3);
    // Indices 2 and 3 would land on the sequence's 4 and 5. SIZE_MAX is the sly one: added to the
    // slice's offset 1 it wraps to position 0, which holds the element 1.
    for (const std::size_t i : {std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{5}, SIZE_MAX}) {
        EXPECT_EQ(failure_text<wheel::Error>([&] { (void)middle[i]; }), "a slice was read beyond its end") << i;
    }
    EXPECT_EQ(failure_text<wheel::Error>([] { (void)wheel::Slice<int>()[0]; }), "a slice was read beyond its end");
}

TEST(Slice, IsARandomAccessSizedRange)
{
    using S = wheel::Slice<int>;
    // Checked at compile time, since a missing or wrongly typed iterator operation only makes the
    // concept false. For the sequence itself only random access is asked for.
    static_assert(std::ranges::random_access_range<S> && std::ranges::sized_range<S> && std::ranges::common_range<S> &&
                  std::ranges::view<S>);
    static_assert(std::ranges::random_access_range<Seq<int>>);

    int calls = 0;
    const Seq<int> naturals = counted_naturals(calls);
    const wheel::Slice<int> part = naturals.slice(10, 90); // 10 .. 99
    EXPECT_EQ(part.end() - part.begin(), 90);
    EXPECT_EQ(std::ranges::size(part), 90U);
    EXPECT_EQ(part.begin()[89], 99);
    EXPECT_EQ(*(part.end() - 1), 99);
    // The detour 2 + 40 - 2 lands on index 40, whose element is 10 + 40 = 50, and also exercises
    // the form with the number on the left.
    EXPECT_EQ(*(2 + part.begin() + 40 - 2), 50);
    EXPECT_EQ(*std::ranges::lower_bound(part, 73), 73);
    EXPECT_TRUE(std::ranges::binary_search(part, 42));
    EXPECT_FALSE(std::ranges::binary_search(part, 100));
    // std::reverse_iterator reads through a decremented temporary copy, so what an iterator yields
    // must stay valid after that copy is gone. The range runs from 99 back to 97, because end() -
    // 3 stands on 97 and is the last one read.
    const std::vector<int> backwards(std::make_reverse_iterator(part.end()),
                                     std::make_reverse_iterator(part.end() - 3));
    EXPECT_EQ(backwards, (std::vector<int>{99, 98, 97}));
    EXPECT_LT(part.begin(), part.end());
    EXPECT_EQ(std::ranges::next(part.begin(), 5) - part.begin(), 5);
    EXPECT_EQ(part.begin() - part.end(), -90);
}

TEST(Sequence, IteratorsKeepTheirElementsAlive)
{
    // Iterators of temporaries: the sequence and the slice are gone at the end of each line.
    auto it = wheel::nums(wheel::Int(11), {2, 3, 5, 7}).begin();
    EXPECT_EQ(*it, 11); // the numbers from 11 that 2, 3, 5 and 7 leave: 11, 13, 17, 19, 23, ...
    EXPECT_EQ(it[4], 23);
    EXPECT_EQ(*++it, 13);
    const auto slice_begin = Seq<int>{5, 6, 7, 8}.slice(1, 2).begin(); // views 6, 7
    EXPECT_EQ(*slice_begin, 6);
    EXPECT_EQ(slice_begin[1], 7);
    // Index -1 from the end reaches the slice's last element, so iterator offsets have to be
    // signed.
    EXPECT_EQ((Seq<int>{5, 6, 7, 8}.slice(1, 2).end()[-1]), 7);

    // The storage lives exactly as long as its last iterator: elements share one token.
    const auto token = std::make_shared<int>(0);
    // The optional lets the iterator outlive the block that owns the sequence, and lets it be
    // destroyed at a chosen moment.
    std::optional<Seq<std::shared_ptr<int>>::iterator> last;
    {
        const Seq<std::shared_ptr<int>> xs({token, token, token});
        last = xs.iterator_at(2);
    }
    // One owner is token itself and three are the stored elements, although the iterator points
    // only at the last of them.
    EXPECT_EQ(token.use_count(), 4) << "the iterator keeps the three elements";
    EXPECT_EQ(**last, token);
    last.reset();
    EXPECT_EQ(token.use_count(), 1) << "the last iterator lets them go";
}

TEST(Sequence, IteratorsOfDifferentSequencesNeverEqual)
{
    const Seq<int> a{1, 2, 3};
    const Seq<int> b{1, 2, 3};
    const Seq<int> copy = a; // NOLINT(performance-unnecessary-copy-initialization): a second handle
    EXPECT_NE(a.begin(), b.begin());
    EXPECT_NE(a.iterator_at(3), b.iterator_at(3));
    EXPECT_EQ(a.begin(), copy.begin()) << "copies are one sequence";
    // A slice's iterator is an iterator of the underlying sequence at the slice's offset, so the
    // two compare equal.
    EXPECT_EQ(a.slice(1, 2).begin(), a.iterator_at(1));
    EXPECT_NE(a.slice(1, 2).begin(), b.slice(1, 2).begin());
    // A strict order: exactly one of the two ways holds, both ways.
    EXPECT_NE(a.begin() < b.begin(), b.begin() < a.begin());
    // The order between two sequences must not depend on positions. Going by position, 2 < 0 would
    // be false and 0 < 2 true, and the two sides would differ.
    EXPECT_EQ(a.iterator_at(2) < b.begin(), a.begin() < b.iterator_at(2));
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)(a.iterator_at(3) - b.begin()); }),
              "iterators of different sequences have no distance");
}

TEST(Sequence, MovedFromSequencesAndSlicesAreEmpty)
{
    Seq<int> xs{1, 2, 3};
    const auto it = xs.iterator_at(1);
    const Seq<int> moved = std::move(xs);
    // NOLINTBEGIN(bugprone-use-after-move,clang-analyzer-cplusplus.Move): reading what was moved from is the point
    EXPECT_EQ(xs.known_size(), 0U);
    EXPECT_FALSE(xs.has(0));
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)xs[0]; }), "a sequence was read beyond its end");
    EXPECT_TRUE(xs.begin() == xs.end());
    // The slice method shortens a request that runs past a known end, here to nothing, whereas the
    // Slice constructor refuses it.
    EXPECT_TRUE(xs.slice(0, 5).empty());
    EXPECT_EQ(*it, 2) << "an iterator taken before the move reads on";
    EXPECT_EQ(moved[2], 3);

    wheel::Slice<int> slice = moved.slice(1, 2);
    const wheel::Slice<int> taken = std::move(slice);
    // The moved-from slice has to drop its length along with its elements; a length of 2 left
    // behind would make size, end and indexing describe elements it no longer has.
    EXPECT_EQ(slice.size(), 0U);
    EXPECT_TRUE(slice.empty());
    EXPECT_EQ(slice.begin(), slice.end());
    EXPECT_TRUE(slice.to_vector().empty());
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)slice[0]; }), "a slice was read beyond its end");
    EXPECT_EQ(taken.to_vector(), (std::vector<int>{2, 3}));
    // NOLINTEND(bugprone-use-after-move,clang-analyzer-cplusplus.Move)

    // Moving into itself keeps the elements (through references, as generic code would).
    Seq<int> self{7, 8};
    Seq<int>& self_alias = self;
    // An assignment that took the elements and then emptied its source would empty the target as
    // well, since both are the same object.
    self = std::move(self_alias);
    EXPECT_EQ(self[1], 8);
    wheel::Slice<int> self_slice = self.slice(0, 2);
    wheel::Slice<int>& self_slice_alias = self_slice;
    self_slice = std::move(self_slice_alias);
    EXPECT_EQ(self_slice.to_vector(), (std::vector<int>{7, 8}));
}

TEST(Slice, LongerThanMemoryIsRefusedAtOnce)
{
    // A slice of an unbounded sequence whose elements cannot fit in memory is refused before
    // anything is produced, naming the elements that do not fit; one that fits, or one of a
    // sequence that has ended, is made.
    int calls = 0;
    const Seq<int> naturals = counted_naturals(calls);
    const std::size_t too_many = wheel::usable_memory() / sizeof(int) + 1;
    const auto refused = [](std::size_t last, std::size_t more) {
        return "a slice up to position " + std::to_string(last) + " needs " + std::to_string(more) +
               " more elements produced, of 4 bytes each: more memory than this process may use";
    };
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)naturals.slice(2, SIZE_MAX); }), refused(SIZE_MAX - 1, SIZE_MAX));
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)naturals.slice(0, too_many); }), refused(too_many - 1, too_many));
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)wheel::Slice<int>(naturals, 5, too_many); }),
              refused(too_many + 4, too_many + 5));
    // One element far out: what does not fit is every element before it.
    const std::size_t far = std::size_t{1} << 40;
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)naturals.slice(far, 1); }), refused(far, far + 1));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(naturals.slice(3, 100000).size(), 100000U);
    EXPECT_EQ((Seq<int>{1, 2, 3}.slice(1, SIZE_MAX).size()), 2U);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)naturals.slice(far, 1); }), refused(far, far + 1 - 100003))
        << "counts only the elements not yet produced";
}

// Reading one element, a run or a comparison far beyond what memory can hold is refused at
// once by the same rule, naming the position, rather than producing until memory is gone.
TEST(Sequence, ReadsFarBeyondMemoryAreRefusedAtOnce)
{
    const std::size_t far = std::size_t{1} << 40;
    const auto reading = [](std::size_t last, std::size_t more, std::size_t bytes) {
        return " " + std::to_string(last) + " needs " + std::to_string(more) + " more elements produced, of " +
               std::to_string(bytes) + " bytes each: more memory than this process may use";
    };
    int calls = 0;
    const Seq<int> naturals = counted_naturals(calls);
    const std::string at = "reading a sequence at position";
    const std::string up_to = "comparing a sequence up to position";
    const struct {
        const char* what;
        std::function<void()> read;
        std::string text;
    } cases[] = {
        {"operator[]", [&] { (void)naturals[far]; }, at + reading(far, far + 1, 4)},
        {"has", [&] { (void)naturals.has(far); }, at + reading(far, far + 1, 4)},
        {"run", [&] { (void)naturals.run(far, 1); }, at + reading(far, far + 1, 4)},
        {"run of many", [&] { (void)naturals.run(far - 10, 1000); }, at + reading(far - 10, far - 9, 4)},
        {"equal, the far one second", [&] { (void)naturals.equal(0, far, 1); }, up_to + reading(far, far + 1, 4)},
        {"equal, the far one first", [&] { (void)naturals.equal(far, 3, 2); }, up_to + reading(far + 1, far + 2, 4)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure_text<wheel::MemoryRefusal>(c.read), c.text) << c.what;
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(naturals[100000], 100000) << "a read that fits is made";
    EXPECT_TRUE(naturals.equal(7, 7, 200000));

    // The candidates of 1 with the divisor 2: every odd number, exact integers of 32 bytes.
    const Seq<wheel::Int> odd = wheel::nums(wheel::Int(1), {wheel::Int(2)});
    EXPECT_EQ(failure_text<wheel::MemoryRefusal>([&] { (void)odd[far]; }),
              at + reading(far, far + 1, sizeof(wheel::Int)));
    EXPECT_EQ(odd.produced(), 0U);
    // A sequence that has ended takes a read past its end as always.
    const Seq<int> ended{1, 2, 3};
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)ended[far]; }), "a sequence was read beyond its end");
}

// The elements of these sequences share one token, so its use count tells how many are alive.
using Tracked = std::shared_ptr<int>;
constexpr std::size_t tracked_chunk = wheel::detail::SeqStore<Tracked>::chunk_size;

TEST(Sequence, OnlyReaderLetsGoOfWhatItPassed)
{
    const auto token = std::make_shared<int>(0);
    // The test's own token is subtracted. The producer below captures the token by reference, so
    // it adds no owner and the result is the number of stored elements.
    const auto alive = [&] { return static_cast<std::size_t>(token.use_count() - 1); };
    const auto tokens = [&] { return Seq<Tracked>([&token](Sink<Tracked>& out, std::size_t) { out.push(token); }); };
    // Two full chunks and 100 elements of a third, so there is something that can go and something
    // that must stay.
    const std::size_t n = 2 * tracked_chunk + 100;

    Seq<Tracked> alone = tokens();
    ASSERT_TRUE(alone.has(n - 1));
    ASSERT_EQ(alive(), n);
    // The position lies 50 elements into the third chunk. Chunks go only as a whole, so all 100
    // elements of the third remain, including the 50 before the position.
    wheel::detail::let_go_before(alone, 2 * tracked_chunk + 50);
    EXPECT_EQ(alive(), n - 2 * tracked_chunk) << "the two chunks wholly before the position go";
    EXPECT_TRUE(alone.has(n + 10)) << "production goes on after the front is let go";
    alone = Seq<Tracked>();
    ASSERT_EQ(alive(), 0U);

    Seq<Tracked> shared = tokens();
    const Seq<Tracked> other = shared; // NOLINT(performance-unnecessary-copy-initialization): a second reader
    ASSERT_TRUE(shared.has(n - 1));
    // The same request as before, even up to the very end, has no effect while a copy exists,
    // because that copy may still start reading at 0.
    wheel::detail::let_go_before(shared, n);
    EXPECT_EQ(alive(), n) << "another handle may still read them";
    EXPECT_EQ(other[0], token);
}

TEST(Sequence, ProducerReadingItsOwnFrontKeepsIt)
{
    const auto token = std::make_shared<int>(0);
    constexpr std::size_t n = 2 * tracked_chunk + 100;
    // Reads element 0 from the start: nothing is let go.
    Seq<Tracked> early([&token](Sink<Tracked>& out, std::size_t) { out.push(out.size() == 0 ? token : out[0]); });
    ASSERT_TRUE(early.has(n - 1));
    wheel::detail::let_go_before(early, n);
    EXPECT_EQ(token.use_count() - 1, static_cast<long>(n));
    // Reads element 0 only once the front has gone: a clear failure, not a read of freed memory.
    Seq<Tracked> late([&token](Sink<Tracked>& out, std::size_t) { out.push(out.size() < n ? token : out[0]); });
    ASSERT_TRUE(late.has(n - 1));
    wheel::detail::let_go_before(late, n);
    EXPECT_EQ(failure_text<wheel::Error>([&] { (void)late[n]; }),
              "a sequence producer read an element that its only reader had let go");
}

TEST(Sequence, AdoptedChunksShareStorageAndCompareByIt)
{
    // Three chunks, the first and third one storage; the second differs from it in its last byte.
    constexpr std::size_t n = wheel::detail::SeqStore<std::uint8_t>::chunk_size;
    const std::shared_ptr<std::uint8_t[]> shared = std::make_shared<std::uint8_t[]>(n);
    const std::span<std::uint8_t> bytes(shared.get(), n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i % 7);
    }
    const Seq<std::uint8_t> xs([shared](Sink<std::uint8_t>& out, std::size_t) {
        // One chunk is made per call. The first and third adopt the shared storage as it is; the
        // second, made when one chunk exists, is a copy written into the sink's own room.
        if (out.size() == n) {
            const std::span<std::uint8_t> room = out.room();
            std::copy_n(shared.get(), n, room.begin());
            // Flips one bit of the last byte, so a comparison that stops early would take the
            // chunks for equal. What is written into the room counts as produced only with the
            // commit that follows.
            room[n - 1] ^= 1;
            out.commit(n);
        } else {
            out.adopt(shared);
        }
        if (out.size() == 3 * n) {
            out.end();
        }
    });
    EXPECT_EQ(xs.extent(4 * n), 3 * n);
    // Equal addresses prove that adopting stores the given memory itself and not a copy.
    EXPECT_EQ(&xs[0], &xs[2 * n]);
    EXPECT_TRUE(xs.equal(0, 2 * n, n));
    EXPECT_FALSE(xs.equal(0, n, n));
    // Both runs lie in one storage but one byte apart, so they compare i % 7 at shifted places, 1
    // with 0 at the start. A shortcut that looked at the storage alone and not at the place in it
    // would wrongly call them equal.
    EXPECT_FALSE(xs.equal(1, 2 * n, n - 1)) << "same storage at another place is not the same run";
    EXPECT_TRUE(xs.slice(3, n - 3) == xs.slice(2 * n + 3, n - 3));
    EXPECT_FALSE(xs.slice(0, n) == xs.slice(n, n));
    EXPECT_FALSE(xs.slice(0, n) == xs.slice(1, n));
}

TEST(Sequence, AdoptingAfterWritingIntoTheRoomReplacesIt)
{
    // A producer that writes into room() and then adopts a whole chunk instead of committing:
    // the adopted storage takes the room's place, for every chunk.
    constexpr std::size_t n = wheel::detail::SeqStore<std::uint8_t>::chunk_size;
    const std::shared_ptr<std::uint8_t[]> shared = std::make_shared<std::uint8_t[]>(n);
    const std::span<std::uint8_t> bytes(shared.get(), n);
    for (std::size_t i = 0; i < n; ++i) {
        // The values run from 1 to 5, so neither the 0xee written into the room nor zeroed memory
        // can pass for them.
        bytes[i] = static_cast<std::uint8_t>(i % 5 + 1);
    }
    const Seq<std::uint8_t> xs([shared](Sink<std::uint8_t>& out, std::size_t) {
        // Filled but not committed on purpose: none of these bytes may reach a reader.
        const std::span<std::uint8_t> room = out.room();
        std::fill(room.begin(), room.end(), std::uint8_t{0xee});
        out.adopt(shared);
    });
    for (std::size_t c = 0; c < 3; ++c) {
        // Asking for the last position of chunk c makes the producer run for that chunk before its
        // storage is looked at.
        ASSERT_TRUE(xs.has((c + 1) * n - 1));
        EXPECT_EQ(xs.run(c * n, n).data(), shared.get()) << "chunk " << c;
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(xs[c * n + i], i % 5 + 1) << "chunk " << c << ", element " << i;
        }
    }
}

TEST(Slice, SlicesOfDifferentSequencesCompareByTheirElements)
{
    // At the same positions, but in different storage: equal only where the elements are.
    struct Case {
        std::vector<int> left;
        std::vector<int> right;
        bool equal;
    };
    // The difference sits at position 1 in the first case and at position 3 in the second. Both
    // lie inside slice(1, 3), at its first and its last element, so one expected result holds for
    // the whole slice and the shorter one.
    const std::vector<Case> cases = {
        {{1, 2, 3, 4}, {1, 9, 3, 4}, false},
        {{1, 2, 3, 4}, {1, 2, 3, 5}, false},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, true},
    };
    for (const Case& c : cases) {
        const Seq<int> left(c.left);
        const Seq<int> right(c.right);
        // The two printed values, at positions 1 and 3, are enough to tell the three cases apart.
        EXPECT_EQ(left.slice(0, 4) == right.slice(0, 4), c.equal) << c.right[1] << c.right[3];
        EXPECT_EQ(left.slice(1, 3) == right.slice(1, 3), c.equal) << c.right[1] << c.right[3];
        EXPECT_EQ(Seq<int>::equal_runs(left, 0, right, 0, 4), c.equal) << c.right[1] << c.right[3];
    }
}

TEST(Sequence, AdoptingAfterAPartOfAChunkFails)
{
    constexpr std::size_t n = wheel::detail::SeqStore<std::uint8_t>::chunk_size;
    // A whole chunk can only be adopted where a chunk begins. After push(1) the current chunk
    // already holds one element, and adopting there would either lose it or shift every later
    // position.
    const Seq<std::uint8_t> xs([](Sink<std::uint8_t>& out, std::size_t) {
        out.push(1);
        out.adopt(std::make_shared<std::uint8_t[]>(n));
    });
    EXPECT_THROW((void)xs[0], wheel::Error);
}
