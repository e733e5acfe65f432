#pragma once

// The memoized lazy sequence that every wheel operation reads and produces.

#include <algorithm>
#include <atomic>
#include <bit>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wheel/error.hpp"
#include "wheel/usable_memory.hpp"

namespace wheel {

template <std::semiregular T> class Seq;
template <std::semiregular T> class Slice;
template <std::semiregular T> class Sink;

namespace detail {

// With _GLIBCXX_DEBUG the standard containers and mutexes in these classes have another layout,
// so a program and a library built one with it and one without disagree on them, and hang or
// worse. Each program refers to a symbol of its own kind, which only a library built the same
// way defines: a mix fails to link, and the undefined symbol's name says why.
#if defined(_GLIBCXX_DEBUG)
extern const int program_built_with_GLIBCXX_DEBUG_needs_libwheel_built_with_it_too;
[[gnu::used]] static const int* const build_kind = &program_built_with_GLIBCXX_DEBUG_needs_libwheel_built_with_it_too;
#else
extern const int program_built_without_GLIBCXX_DEBUG_needs_libwheel_built_without_it_too;
[[gnu::used]] static const int* const build_kind =
    &program_built_without_GLIBCXX_DEBUG_needs_libwheel_built_without_it_too;
#endif

// The position after i, refused where it would wrap: a sequence counts its elements in a
// size_t, so no sequence has an element at the largest position.
inline std::size_t one_past(std::size_t i)
{
    if (i == SIZE_MAX) {
        throw Error("a sequence cannot hold an element at the largest position");
    }
    return i + 1;
}

// Elements live in fixed chunks that never move, so a reference to an element stays valid for
// the life of the sequence and growing never copies what exists. A chunk holds 4096 elements,
// fewer where that would pass 64 KiB: a chunk of bytes is one page, small enough for stretches
// that repeat to line up with chunks, and larger elements keep the chunk table short. A
// producer may hand over a complete chunk whose storage other chunks share (Sink::adopt): long
// sequences that repeat themselves can then hold each repeated stretch once.
//
// Several threads may read one store. Production is serialised: `fill` holds the mutex while
// the producer runs. Produced elements are read without it: `size_` is published with release
// order after the elements it covers are written, and readers find the chunks through
// `table_`, which is replaced rather than reallocated when it fills, so whichever table a
// reader loaded stays valid. The replaced tables are kept until the store dies; all together
// they hold fewer pointers than the current one.
template <std::semiregular T> class SeqStore {
  public:
    using Producer = std::function<void(Sink<T>&, std::size_t)>;

    struct Ended {};
    SeqStore() = default;
    // A store that has ended before anyone reads it, with no elements.
    explicit SeqStore(Ended) noexcept { ended_.store(true, std::memory_order_relaxed); }

    static constexpr std::size_t chunk_size =
        std::min<std::size_t>(4096, std::max<std::size_t>(16, std::bit_floor((std::size_t{1} << 16) / sizeof(T))));
    static constexpr int chunk_shift = std::countr_zero(chunk_size);
    static constexpr std::size_t chunk_mask = chunk_size - 1;

    Producer producer;

    [[nodiscard]] std::size_t produced() const { return size_.load(std::memory_order_acquire); }
    [[nodiscard]] bool has_ended() const { return ended_.load(std::memory_order_acquire); }

    // The chunk table, valid for every element produced before the call.
    [[nodiscard]] T* const* chunk_table() const { return table_.load(std::memory_order_acquire); }

    // Requires i < produced().
    [[nodiscard]] const T& at(std::size_t i) const { return element(chunk_table(), i); }

    [[nodiscard]] static const T& element(T* const* table, std::size_t i)
    {
        return table[i >> chunk_shift][i & chunk_mask];
    }

    // The producing side, for the thread that holds the mutex (or before the store is shared).

    // The writable room after the last element, within one chunk (never empty).
    std::span<T> room()
    {
        const std::size_t n = size_.load(std::memory_order_relaxed);
        if ((n >> chunk_shift) == chunks_.size()) {
            add_chunk();
        }
        return {&chunks_.back()[n & chunk_mask], chunk_size - (n & chunk_mask)};
    }

    void commit(std::size_t n) { size_.store(size_.load(std::memory_order_relaxed) + n, std::memory_order_release); }

    void push(T value)
    {
        room().front() = std::move(value);
        commit(1);
    }

    void end() { ended_.store(true, std::memory_order_release); }

    // Appends a whole chunk, shared or not, where the elements so far fill whole chunks.
    void adopt(std::shared_ptr<T[]> chunk)
    {
        const std::size_t n = size_.load(std::memory_order_relaxed);
        if ((n & chunk_mask) != 0) {
            throw Error("a whole chunk was appended after a part of one");
        }
        if ((n >> chunk_shift) < chunks_.size()) {
            // Room handed out but not committed: no reader can reach it, so it is replaced.
            tables_.back()[chunks_.size() - 1] = chunk.get();
            chunks_.back() = std::move(chunk);
        } else {
            add_chunk(std::move(chunk));
        }
        commit(chunk_size);
    }

    // An element read by the store's own producer, which from then on keeps every element.
    [[nodiscard]] const T& read_own(std::size_t i)
    {
        if ((i >> chunk_shift) < kept_from_) {
            throw Error("a sequence producer read an element that its only reader had let go");
        }
        reads_itself_ = true;
        return at(i);
    }

    // Runs the producer until `want` elements exist or the sequence has ended.
    std::size_t fill(std::size_t want);

    // Frees the chunks wholly before position i, unless the producer reads its own elements.
    // Only for the holder of the one handle on the store, which reads none of them again.
    void let_go_before(std::size_t i)
    {
        const std::lock_guard lock(mutex_);
        if (reads_itself_) {
            return;
        }
        for (const std::size_t end = std::min(i, produced()) >> chunk_shift; kept_from_ < end; ++kept_from_) {
            tables_.back()[kept_from_] = nullptr;
            chunks_[kept_from_].reset();
        }
    }

    // Takes now, its pages written, the room of the references to the first `chunks` chunks,
    // so that growing up to them takes no more memory (for a run whose memory is checked
    // before it starts rather than as it grows).
    void reserve_chunks(std::size_t chunks)
    {
        const std::lock_guard lock(mutex_);
        if (chunks <= table_capacity_) {
            return;
        }
        const std::size_t held = chunks_.size();
        chunks_.reserve(chunks);
        chunks_.resize(chunks); // written once; the capacity stays when it shrinks back
        chunks_.resize(held);
        grow_table(chunks);
        table_.store(tables_.back().get(), std::memory_order_release);
    }

  private:
    // Every step that can fail comes before the first change, so a failed allocation leaves
    // the store as it was.
    void add_chunk() { add_chunk(std::make_shared_for_overwrite<T[]>(chunk_size)); }

    void add_chunk(std::shared_ptr<T[]> chunk)
    {
        if (chunks_.size() == chunks_.capacity()) {
            chunks_.reserve(std::max<std::size_t>(16, 2 * chunks_.size()));
        }
        if (chunks_.size() == table_capacity_) {
            grow_table(std::max<std::size_t>(16, 2 * table_capacity_));
        }
        tables_.back()[chunks_.size()] = chunk.get();
        chunks_.push_back(std::move(chunk));
        table_.store(tables_.back().get(), std::memory_order_release);
    }

    // A new current table of `capacity` pointers, the chunks so far in it.
    void grow_table(std::size_t capacity)
    {
        auto table = std::make_unique<T*[]>(capacity);
        for (std::size_t c = 0; c < chunks_.size(); ++c) {
            table[c] = chunks_[c].get();
        }
        tables_.push_back(std::move(table));
        table_capacity_ = capacity;
    }

    std::vector<std::shared_ptr<T[]>> chunks_;
    std::vector<std::unique_ptr<T*[]>> tables_; // the current one last
    std::size_t table_capacity_ = 0;
    std::atomic<T* const*> table_{nullptr};
    std::atomic<std::size_t> size_{0};
    std::atomic<bool> ended_{false};
    std::size_t kept_from_ = 0; // the first chunk not let go
    bool reads_itself_ = false;
    std::recursive_mutex mutex_;
    bool producing_ = false; // under mutex_: the producer is running
};

} // namespace detail

/// The producing side of a sequence, handed to its producer: appends elements, reads those
/// already produced, or ends the sequence.
template <std::semiregular T> class Sink {
  public:
    /// Appends one element.
    void push(T value) { store_.push(std::move(value)); }

    /// Appends a batch of elements.
    void append(std::span<const T> values)
    {
        while (!values.empty()) {
            const std::span<T> free = room();
            const std::size_t n = std::min(free.size(), values.size());
            std::copy_n(values.begin(), n, free.begin());
            commit(n);
            values = values.subspan(n);
        }
    }

    /// Returns writable room for the next elements; commit(n) then appends the first n of it.
    std::span<T> room() { return store_.room(); }

    /// Appends the first n elements written into room().
    void commit(std::size_t n) { store_.commit(n); }

    /// Appends a whole chunk of chunk_size elements without copying it, where the elements
    /// appended so far fill whole chunks. The storage must not change afterwards; other chunks,
    /// of this or other sequences, may share it.
    void adopt(std::shared_ptr<T[]> chunk) { store_.adopt(std::move(chunk)); }

    /// Ends the sequence: no element follows those appended so far.
    void end() { store_.end(); }

    /// Returns the number of elements produced so far.
    [[nodiscard]] std::size_t size() const { return store_.produced(); }

    /// Returns an element already produced (i < size()).
    const T& operator[](std::size_t i) const { return store_.read_own(i); }

  private:
    friend class detail::SeqStore<T>;
    explicit Sink(detail::SeqStore<T>& store) : store_(store) {}
    detail::SeqStore<T>& store_;
};

namespace detail {

template <std::semiregular T> std::size_t SeqStore<T>::fill(std::size_t want)
{
    if (produced() >= want) {
        return want;
    }
    if (has_ended()) {
        return std::min(produced(), want);
    }
    // The mutex is recursive, so that a producer asking its own sequence for more comes back in
    // here on its own thread and meets `producing_` set, rather than waiting for itself; any
    // other thread waits for the lock, and finds `producing_` clear once it has it.
    const std::lock_guard lock(mutex_);
    if (producing_) {
        throw Error("a sequence asked for its own elements while producing them");
    }
    producing_ = true;
    struct Reset {
        bool& flag;
        explicit Reset(bool& f) : flag(f) {}
        Reset(const Reset&) = delete;
        Reset& operator=(const Reset&) = delete;
        ~Reset() { flag = false; }
    } reset(producing_);
    Sink<T> sink(*this);
    // Another thread may have produced the elements, or ended the sequence, while this one waited.
    while (produced() < want && !has_ended()) {
        const std::size_t before = produced();
        producer(sink, want);
        if (produced() == before && !has_ended()) {
            throw Error("a sequence producer returned without producing");
        }
    }
    if (has_ended()) {
        producer = nullptr; // lets go of the inputs it held
    }
    return std::min(produced(), want);
}

// Unconstrained: Seq<T> admits a semiregular T alone already, and clang 16 (zig 0.11's, which
// builds the macOS binaries) matches no constrained friend declaration to its definition.
template <typename T> void let_go_before(Seq<T>& seq, std::size_t i);
template <typename T> void reserve_chunks(Seq<T>& seq, std::size_t elements);

// The store of every sequence that is empty by construction: made by default or moved from.
// It has ended before any reader sees it and is never written, so any number of handles and
// threads share it without counting them; it is never destroyed, so that a handle outliving
// the program's other statics still finds it.
template <std::semiregular T> std::shared_ptr<SeqStore<T>> empty_store() noexcept
{
    union Forever {
        SeqStore<T> store;
        Forever() noexcept : store(typename SeqStore<T>::Ended{}) {}
        Forever(const Forever&) = delete;
        Forever& operator=(const Forever&) = delete;
        ~Forever() {} // NOLINT(modernize-use-equals-default): a defaulted one would destroy the store
    };
    static Forever forever;
    return std::shared_ptr<SeqStore<T>>(std::shared_ptr<void>(), &forever.store);
}

// Below this many bytes a request to produce is not compared with the usable memory, whose
// reading costs some microseconds: so small a request cannot be the one that cannot fit.
inline constexpr std::size_t bytes_always_tried = std::size_t{1} << 20;

// Refuses at once a read that produces the elements up to position `end` (not included) when
// they cannot all fit the memory this process may use, counting only the bytes of the elements
// themselves (a lower bound: an element may own more). Elements already produced, and a
// sequence that has ended, need no more memory; a sequence not known to end could only be
// produced until memory ran out. The refusal reads "`reading` P needs N more elements ...",
// P the last position read.
template <std::semiregular T>
void refuse_beyond_memory(const SeqStore<T>& store, std::size_t end, std::string_view reading)
{
    const std::size_t produced = store.produced();
    if (end <= produced || store.has_ended()) {
        return;
    }
    const std::size_t wanted = end - produced;
    if (wanted <= bytes_always_tried / sizeof(T) || wanted <= wheel::usable_memory() / sizeof(T)) {
        return;
    }
    throw MemoryRefusal(std::string(reading) + " " + std::to_string(end - 1) + " needs " + std::to_string(wanted) +
                        " more elements produced, of " + std::to_string(sizeof(T)) +
                        " bytes each: more memory than this process may use");
}

} // namespace detail

/// An ordered sequence, finite or unbounded, produced on demand and memoized: an element is
/// produced the first time a reader asks for it (or for a later one) and then kept, so every
/// copy and every later reader sees the same element without recomputing it. A copy is a
/// cheap handle on the same elements. Producers may append in batches; there is no
/// per-element allocation beyond the element itself and one producer call per batch.
template <std::semiregular T> class Seq : public std::ranges::view_base {
  public:
    using value_type = T;
    /// Called with the sink and the number of elements a reader wants; appends at least one
    /// element or ends the sequence.
    using Producer = typename detail::SeqStore<T>::Producer;

    /// Reads the sequence from a position on, producing elements as it goes. An iterator holds
    /// the sequence's elements as a copy of the sequence does, so it stays valid after every
    /// handle it came from is gone (an iterator of a temporary sequence included). Iterators
    /// of different sequences never compare equal and order by their sequence first; those of
    /// copies of one sequence are iterators of the same sequence. The distance between
    /// iterators of different sequences throws Error.
    class iterator {
      public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;

        /// An iterator of the empty sequence.
        iterator() noexcept : store_(detail::empty_store<T>()) {}

        const T& operator*() const { return read(index_); }
        const T* operator->() const { return &read(index_); }
        const T& operator[](difference_type n) const { return read(index_ + static_cast<std::size_t>(n)); }

        iterator& operator++()
        {
            ++index_;
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++index_;
            return old;
        }
        iterator& operator--()
        {
            --index_;
            return *this;
        }
        iterator operator--(int)
        {
            iterator old = *this;
            --index_;
            return old;
        }
        iterator& operator+=(difference_type n)
        {
            index_ += static_cast<std::size_t>(n); // modular: a negative n steps back
            return *this;
        }
        iterator& operator-=(difference_type n)
        {
            index_ -= static_cast<std::size_t>(n);
            return *this;
        }
        friend iterator operator+(iterator it, difference_type n) { return it += n; }
        friend iterator operator+(difference_type n, iterator it) { return it += n; }
        friend iterator operator-(iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const iterator& a, const iterator& b)
        {
            if (a.store_ != b.store_) {
                throw Error("iterators of different sequences have no distance");
            }
            return static_cast<difference_type>(a.index_ - b.index_);
        }

        bool operator==(const iterator& other) const { return store_ == other.store_ && index_ == other.index_; }
        std::strong_ordering operator<=>(const iterator& other) const
        {
            if (store_ != other.store_) {
                return std::compare_three_way{}(store_.get(), other.store_.get());
            }
            return index_ <=> other.index_;
        }
        /// Whether no element stands at this position; throws Error before the start.
        bool operator==(std::default_sentinel_t) const { return store_->fill(one_past(index_)) <= index_; }

        /// Returns the position of the element this iterator reads.
        [[nodiscard]] std::size_t index() const { return index_; }

      private:
        friend class Seq;
        iterator(std::shared_ptr<detail::SeqStore<T>> store, std::size_t index)
            : store_(std::move(store)), index_(index)
        {
        }
        // Positions step modularly, as their differences are signed: those past PTRDIFF_MAX
        // stand before the start (begin() - 1 is SIZE_MAX), where no element is.
        static std::size_t one_past(std::size_t i)
        {
            if (i > static_cast<std::size_t>(PTRDIFF_MAX)) {
                throw Error("a sequence was read before its start, at position " +
                            std::to_string(static_cast<difference_type>(i)));
            }
            return i + 1;
        }
        [[nodiscard]] const T& read(std::size_t i) const
        {
            if (store_->fill(one_past(i)) <= i) {
                throw Error("a sequence was read beyond its end");
            }
            return store_->at(i);
        }

        std::shared_ptr<detail::SeqStore<T>> store_;
        std::size_t index_ = 0;
    };

    /// Makes the empty sequence. Every empty sequence made so shares one store that nothing
    /// writes: making one allocates nothing.
    Seq() noexcept : store_(detail::empty_store<T>()) {}

    /// Makes the sequence that `producer` produces on demand.
    explicit Seq(Producer producer) : Seq(std::vector<T>{}, std::move(producer)) {}

    /// Makes the sequence that starts with `front` and continues with what `producer` produces.
    Seq(std::vector<T> front, Producer producer) : store_(std::make_shared<detail::SeqStore<T>>())
    {
        for (T& value : front) {
            store_->push(std::move(value));
        }
        store_->producer = std::move(producer);
    }

    /// Makes the finite sequence of the given values.
    Seq(std::initializer_list<T> values) : Seq(std::vector<T>(values)) {}

    /// Makes the finite sequence of the given values.
    explicit Seq(std::vector<T> values) : store_(std::make_shared<detail::SeqStore<T>>())
    {
        for (T& value : values) {
            store_->push(std::move(value));
        }
        store_->end();
    }

    /// A copy is another handle on the same elements.
    Seq(const Seq&) = default;
    Seq& operator=(const Seq&) = default;
    /// A moved-from sequence is the empty sequence; iterators taken from it before the move
    /// read on the elements they came from.
    Seq(Seq&& other) noexcept : store_(std::exchange(other.store_, detail::empty_store<T>())) {}
    Seq& operator=(Seq&& other) noexcept
    {
        store_ = std::exchange(other.store_, detail::empty_store<T>()); // self-move keeps the elements
        return *this;
    }
    ~Seq() = default;

    /// Produces up to n elements; returns n, or the whole length when the sequence is shorter.
    [[nodiscard]] std::size_t extent(std::size_t n) const { return n <= store_->produced() ? n : store_->fill(n); }

    /// Returns whether element i exists, producing up to it. No sequence has an element at the
    /// largest position: asking for it gives false once the sequence has ended and throws Error
    /// before then, where the answer would take producing without end.
    /// Throws MemoryRefusal at once, producing nothing, where the elements up to i cannot fit the memory
    /// this process may use, by slice()'s rule; so do operator[], run() and equal().
    [[nodiscard]] bool has(std::size_t i) const
    {
        if (i == SIZE_MAX && store_->has_ended()) {
            return false;
        }
        const std::size_t end = detail::one_past(i);
        if (end > store_->produced()) {
            detail::refuse_beyond_memory(*store_, end, "reading a sequence at position");
        }
        return extent(end) > i;
    }

    /// Returns element i, producing up to it; throws Error past the end of a finite sequence, and
    /// at once where the elements up to i cannot fit the memory this process may use (has()).
    /// The reference stays valid as long as the sequence lives.
    const T& operator[](std::size_t i) const
    {
        if (!has(i)) {
            throw Error("a sequence was read beyond its end");
        }
        return store_->at(i);
    }

    /// Returns the number of elements produced so far (nothing is produced).
    [[nodiscard]] std::size_t produced() const { return store_->produced(); }

    /// Returns the length if the sequence is known to have ended, nothing otherwise.
    [[nodiscard]] std::optional<std::size_t> known_size() const
    {
        return store_->has_ended() ? std::optional<std::size_t>(store_->produced()) : std::nullopt;
    }

    /// Returns the elements from position i on that lie in one storage chunk, at most n of them,
    /// producing them: fewer where the chunk or the sequence ends first, none for n of 0. Throws
    /// Error where element i does not exist (n > 0), as operator[] does. Once they are produced,
    /// an atomic load and a comparison beside building the span.
    [[nodiscard]] std::span<const T> run(std::size_t i, std::size_t n) const
    {
        if (n == 0) {
            return {};
        }
        const std::size_t in_chunk = Store::chunk_size - (i & Store::chunk_mask);
        // i + want cannot wrap; want is 0 only at the largest position, which has() refuses.
        const std::size_t want = std::min({n, in_chunk, SIZE_MAX - i});
        std::size_t available = store_->produced();
        if (available < i + want || want == 0) {
            if (!has(i)) {
                throw Error("a sequence was read beyond its end");
            }
            available = store_->fill(i + want);
        }
        return {&store_->at(i), std::min(want, available - i)};
    }

    /// Returns whether the n elements from position a equal the n from b, in order, producing
    /// them; true for n of 0. Throws Error where the sequence ends before a + n or b + n, and at
    /// once where the elements up to there cannot fit the memory this process may use (has()).
    [[nodiscard]] bool equal(std::size_t a, std::size_t b, std::size_t n) const
    {
        if (n == 0) {
            return true;
        }
        const std::size_t last = std::max(a, b);
        if (last > SIZE_MAX - n) {
            throw Error("a sequence cannot hold an element at the largest position");
        }
        if (store_->produced() < last + n) {
            detail::refuse_beyond_memory(*store_, last + n, "comparing a sequence up to position");
            if (store_->fill(last + n) < last + n) {
                throw Error("a sequence was read beyond its end");
            }
        }
        // Most mismatches show within the first few pairs: test those one by one before the
        // run-by-run walk, whose calls cost more than the pairs themselves.
        // The table is loaded once: an atomic load per pair would be repeated, not hoisted
        // (13 M more instructions over the count-9 search).
        const std::size_t near = std::min<std::size_t>(n, 8);
        T* const* const table = store_->chunk_table();
        for (std::size_t i = 0; i < near; ++i) {
            if (!(Store::element(table, a + i) == Store::element(table, b + i))) {
                return false;
            }
        }
        return equal_runs(*this, a + near, *this, b + near, n - near);
    }

    /// Returns whether the n elements of xs from a equal those of ys from b, in order, producing
    /// them as run() does (and throwing where either ends first). Runs that sit at the same
    /// place of the same storage are equal without being read.
    [[nodiscard]] static bool equal_runs(const Seq& xs, std::size_t a, const Seq& ys, std::size_t b, std::size_t n)
    {
        while (n > 0) {
            const std::span<const T> left = xs.run(a, n);
            const std::span<const T> right = ys.run(b, left.size());
            if (right.data() != left.data() && !std::equal(right.begin(), right.end(), left.begin())) {
                return false;
            }
            a += right.size();
            b += right.size();
            n -= right.size();
        }
        return true;
    }

    /// Returns the elements from position `begin`, `length` of them or fewer where the
    /// sequence ends first, producing them.
    /// Throws MemoryRefusal at once, producing nothing, where the elements still to produce for it
    /// cannot fit the memory this process may use (usable_memory(), counting sizeof(T) bytes
    /// an element) and the sequence is not known to end before them: a length that large is
    /// taken only from a sequence that has ended, as the rest of it.
    [[nodiscard]] Slice<T> slice(std::size_t begin, std::size_t length) const
    {
        const std::size_t clamped = std::min(length, SIZE_MAX - begin);
        detail::refuse_beyond_memory(*store_, begin + clamped, "a slice up to position");
        const std::size_t end = extent(begin + clamped);
        return Slice<T>(*this, begin, end > begin ? end - begin : 0);
    }

    [[nodiscard]] iterator begin() const { return iterator(store_, 0); }
    [[nodiscard]] std::default_sentinel_t end() const { return {}; }
    /// Returns an iterator that reads from position i on.
    [[nodiscard]] iterator iterator_at(std::size_t i) const { return iterator(store_, i); }

  private:
    using Store = detail::SeqStore<T>;
    friend class Slice<T>;
    template <typename U> friend void detail::let_go_before(Seq<U>& seq, std::size_t i);
    template <typename U> friend void detail::reserve_chunks(Seq<U>& seq, std::size_t elements);

    std::shared_ptr<detail::SeqStore<T>> store_;
};

namespace detail {

// For a reader that walks a sequence forward: when `seq` is the one handle on its elements,
// frees those wholly before position i, which the reader must not read again. A sequence with
// other handles (or whose producer reads its own elements) keeps everything, as usual.
template <typename T> void let_go_before(Seq<T>& seq, std::size_t i)
{
    if (seq.store_.use_count() == 1) {
        seq.store_->let_go_before(i);
    }
}

// For the owner of a sequence that knows how far it will be read: takes now the memory of the
// chunk references of its first `elements` elements, which reading them then adds nothing to.
template <typename T> void reserve_chunks(Seq<T>& seq, std::size_t elements)
{
    seq.store_->reserve_chunks(elements / SeqStore<T>::chunk_size + (elements % SeqStore<T>::chunk_size != 0 ? 1 : 0));
}

} // namespace detail

/// A finite run of consecutive elements of a sequence: a view into its memoized storage, not a
/// copy. A random-access, sized range; its iterators are those of the sequence, so they too
/// keep the elements alive.
template <std::semiregular T> class Slice : public std::ranges::view_base {
  public:
    using value_type = T;
    using iterator = typename Seq<T>::iterator;

    /// Makes the empty slice.
    Slice() = default;

    /// Views elements offset .. offset + length - 1 of seq, producing them if need be; throws
    /// Error where the sequence ends before them, and at once, as Seq::slice does, where they
    /// cannot fit the memory this process may use. An empty slice may stand anywhere.
    Slice(Seq<T> seq, std::size_t offset, std::size_t length) : seq_(std::move(seq)), offset_(offset), length_(length)
    {
        if (length_ > 0 && length_ <= SIZE_MAX - offset_) {
            detail::refuse_beyond_memory(*seq_.store_, offset_ + length_, "a slice up to position");
        }
        if (length_ > 0 && (length_ > SIZE_MAX - offset_ || seq_.extent(offset_ + length_) < offset_ + length_)) {
            throw Error("a slice reaches past the end of its sequence");
        }
    }

    /// A copy views the same elements.
    Slice(const Slice&) = default;
    Slice& operator=(const Slice&) = default;
    /// A moved-from slice is empty.
    Slice(Slice&& other) noexcept
        : seq_(std::move(other.seq_)), offset_(std::exchange(other.offset_, 0)),
          length_(std::exchange(other.length_, 0))
    {
    }
    Slice& operator=(Slice&& other) noexcept
    {
        // Each exchange reads before it writes, so a self-move keeps the slice.
        seq_ = std::move(other.seq_);
        offset_ = std::exchange(other.offset_, 0);
        length_ = std::exchange(other.length_, 0);
        return *this;
    }
    ~Slice() = default;

    [[nodiscard]] std::size_t size() const { return length_; }
    [[nodiscard]] bool empty() const { return length_ == 0; }
    /// Returns element i of the slice (i < size()); throws Error for any other i.
    const T& operator[](std::size_t i) const
    {
        if (i >= length_) {
            throw Error("a slice was read beyond its end");
        }
        return seq_.store_->at(offset_ + i); // produced when the slice was made
    }
    [[nodiscard]] iterator begin() const { return seq_.iterator_at(offset_); }
    [[nodiscard]] iterator end() const { return seq_.iterator_at(offset_ + length_); }

    /// Calls f with each contiguous run of the slice's elements, in order.
    template <class F> void for_each_run(F&& f) const
    {
        for (std::size_t done = 0; done < length_;) {
            const std::span<const T> part = seq_.run(offset_ + done, length_ - done);
            f(part);
            done += part.size();
        }
    }

    [[nodiscard]] std::vector<T> to_vector() const
    {
        std::vector<T> values;
        values.reserve(length_);
        for_each_run([&values](std::span<const T> run) { values.insert(values.end(), run.begin(), run.end()); });
        return values;
    }

    /// Slices are equal when they have the same length and equal elements in the same order.
    friend bool operator==(const Slice& a, const Slice& b)
    {
        return a.length_ == b.length_ && Seq<T>::equal_runs(a.seq_, a.offset_, b.seq_, b.offset_, a.length_);
    }

  private:
    Seq<T> seq_;
    std::size_t offset_ = 0;
    std::size_t length_ = 0;
};

} // namespace wheel
