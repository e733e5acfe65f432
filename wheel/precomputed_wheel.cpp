#include "wheel/precomputed_wheel.hpp"

#include <gmp.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "wheel/detail/limit_words.hpp"
#include "wheel/detail/not_positive_gap.hpp"
#include "wheel/error.hpp"
#include "wheel/prime_wheel.hpp"

namespace wheel {

namespace {

// The bytes per entry of a table that holds the indices 0 .. largest.
std::size_t entry_width(std::size_t largest)
{
    if (largest <= std::numeric_limits<std::uint8_t>::max()) {
        return 1;
    }
    if (largest <= std::numeric_limits<std::uint16_t>::max()) {
        return 2;
    }
    return largest <= std::numeric_limits<std::uint32_t>::max() ? 4 : 8;
}

template <class Entry> std::vector<Entry> turn_table(std::span<const std::uint64_t> prefix, std::uint64_t sum)
{
    std::vector<Entry> table(sum);
    for (std::size_t j = 0; j < prefix.size(); ++j) {
        const std::uint64_t end = j + 1 < prefix.size() ? prefix[j + 1] : sum;
        std::fill_n(table.data() + prefix[j], end - prefix[j], static_cast<Entry>(j));
    }
    return table;
}

void check_gaps(std::span<const Int> cycle)
{
    if (cycle.empty()) {
        throw Error("empty sequence");
    }
    for (std::size_t j = 0; j < cycle.size(); ++j) {
        if (sgn(cycle[j]) <= 0) {
            throw detail::not_positive_gap(j, cycle[j]);
        }
    }
}

void check_gaps(std::span<const std::uint8_t> cycle)
{
    if (cycle.empty()) {
        throw Error("empty sequence");
    }
    const auto zero = std::find(cycle.begin(), cycle.end(), std::uint8_t{0});
    if (zero != cycle.end()) {
        throw detail::not_positive_gap(static_cast<std::size_t>(zero - cycle.begin()), Int(0));
    }
}

// A gap of a cycle whose sum is known to fit 64 bits.
std::uint64_t machine_gap(const Int& gap)
{
    return *to_uint64(gap);
}

std::uint64_t machine_gap(std::uint8_t gap)
{
    return gap;
}

// GMP's _ui functions take an unsigned long, 32 bits on Windows: a 64-bit operand goes through
// them where it fits (in place, 126 ns against 291 ns a call through temporaries for a 300-digit
// argument) and as an Int where it does not.

// Sets q to floor(a / d) for a positive d (given as a word and as an Int) and returns a mod d.
std::uint64_t floor_divide(Int& q, const Int& a, std::uint64_t d, const Int& d_exact)
{
    if (std::in_range<unsigned long>(d)) {
        return mpz_fdiv_q_ui(q.get_mpz_t(), a.get_mpz_t(), static_cast<unsigned long>(d));
    }
    Int r;
    mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), d_exact.get_mpz_t());
    return *to_uint64(r);
}

void multiply(Int& x, std::uint64_t m, const Int& m_exact)
{
    if (std::in_range<unsigned long>(m)) {
        mpz_mul_ui(x.get_mpz_t(), x.get_mpz_t(), static_cast<unsigned long>(m));
    } else {
        mpz_mul(x.get_mpz_t(), x.get_mpz_t(), m_exact.get_mpz_t());
    }
}

void add(Int& x, std::uint64_t a)
{
    if (std::in_range<unsigned long>(a)) {
        mpz_add_ui(x.get_mpz_t(), x.get_mpz_t(), static_cast<unsigned long>(a));
    } else {
        x += int_from(a);
    }
}

// The bytes of the two tables for a cycle of `length` gaps summing to `period_sum`, exactly.
Int tables_bytes(const Int& period_sum, std::size_t length)
{
    return period_sum * int_from(entry_width(length - 1)) + int_from(length) * int_from(sizeof(std::uint64_t));
}

[[noreturn]] void refuse_beyond_room(const Int& period_sum, const Int& bytes, const MemoryRoom& room)
{
    throw MemoryRefusal("a precomputed wheel of period sum " + period_sum.get_str() + " needs " + bytes.get_str() +
                        " bytes, more than " + detail::limit_words(room));
}

[[noreturn]] void refuse_unallocated(const Int& period_sum, const Int& bytes)
{
    throw MemoryRefusal("a precomputed wheel of period sum " + period_sum.get_str() + " needs " + bytes.get_str() +
                        " bytes, which could not be allocated");
}

// Refuses tables for a cycle of `length` gaps (at least one) summing to `period_sum` beyond
// the room.
void require_within_room(const Int& period_sum, std::size_t length, const MemoryRoom& room)
{
    const Int bytes = tables_bytes(period_sum, length);
    if (const std::optional<std::uint64_t> needed = to_uint64(bytes); !needed || *needed > room.bytes) {
        refuse_beyond_room(period_sum, bytes, room);
    }
}

// A wheel whose tables fit the room, told from the sum and length it already measured, so
// that a refusal copies and sums nothing (count 10's cycle is 1 GB of gaps).
const PrimeWheel& within_room(const PrimeWheel& wheel, const MemoryRoom& room)
{
    if (!wheel.period.empty()) { // else refused as empty by the build
        require_within_room(wheel.period_sum, wheel.period.size(), room);
    }
    return wheel;
}

// A cycle of one-byte gaps whose tables fit the room, summed where it lies, so that a refusal
// copies nothing.
const Slice<std::uint8_t>& within_room(const Slice<std::uint8_t>& cycle, const MemoryRoom& room)
{
    if (!cycle.empty()) {
        Int sum;
        cycle.for_each_run([&sum](std::span<const std::uint8_t> run) {
            std::uint64_t part = 0; // a run is one chunk at most
            for (const std::uint8_t gap : run) {
                part += gap;
            }
            sum += int_from(part);
        });
        require_within_room(sum, cycle.size(), room);
    }
    return cycle;
}

} // namespace

PrecomputedWheel::PrecomputedWheel(const Slice<Int>& cycle, const IntArg& first_number, const MemoryRoom& room)
    : PrecomputedWheel(std::span<const Int>(cycle.to_vector()), first_number, room)
{
}

PrecomputedWheel::PrecomputedWheel(std::span<const Int> cycle, const IntArg& first_number, const MemoryRoom& room)
{
    init(cycle, first_number.value(), room);
}

PrecomputedWheel::PrecomputedWheel(std::span<const std::uint8_t> cycle, const IntArg& first_number,
                                   const MemoryRoom& room)
{
    init(cycle, first_number.value(), room);
}

PrecomputedWheel::PrecomputedWheel(const Slice<std::uint8_t>& cycle, const IntArg& first_number, const MemoryRoom& room)
    : PrecomputedWheel(std::span<const std::uint8_t>(within_room(cycle, room).to_vector()), first_number, room)
{
}

PrecomputedWheel::PrecomputedWheel(const PrimeWheel& wheel, const MemoryRoom& room)
    : PrecomputedWheel(within_room(wheel, room).period, wheel.first_number, room)
{
}

void PrecomputedWheel::init(std::span<const Int> cycle, const Int& first_number, const MemoryRoom& room)
{
    tables_.first_number = first_number;
    check_gaps(cycle);
    build(cycle, room);
}

void PrecomputedWheel::init(std::span<const std::uint8_t> cycle, const Int& first_number, const MemoryRoom& room)
{
    tables_.first_number = first_number;
    check_gaps(cycle);
    build(cycle, room);
}

PrecomputedWheel& PrecomputedWheel::operator=(PrecomputedWheel&& other) noexcept
{
    // Moving a vector into itself empties it, which would leave a wheel that claims its tables.
    if (this != &other) {
        tables_ = std::move(other.tables_);
        built_ = std::move(other.built_);
    }
    return *this;
}

template <class Gap> void PrecomputedWheel::build(std::span<const Gap> cycle, const MemoryRoom& room)
{
    Tables& t = tables_;
    for (const Gap& gap : cycle) {
        t.period_sum += gap;
    }
    t.length = int_from(cycle.size());
    // Checked before anything is allocated, in exact arithmetic, so a huge sum cannot wrap.
    const std::size_t width = entry_width(cycle.size() - 1);
    const Int bytes = tables_bytes(t.period_sum, cycle.size());
    const std::optional<std::uint64_t> needed = to_uint64(bytes);
    if (!needed || *needed > room.bytes) {
        refuse_beyond_room(t.period_sum, bytes, room);
    }
    // Every prefix sum is below the period sum, which fits 64 bits since the bytes do.
    t.sum = *to_uint64(t.period_sum);
    try {
        t.prefix.reserve(cycle.size());
        std::uint64_t running = 0;
        for (const Gap& gap : cycle) {
            t.prefix.push_back(running);
            running += machine_gap(gap);
        }
        switch (width) {
        case 1:
            t.turn = turn_table<std::uint8_t>(t.prefix, t.sum);
            break;
        case 2:
            t.turn = turn_table<std::uint16_t>(t.prefix, t.sum);
            break;
        case 4:
            t.turn = turn_table<std::uint32_t>(t.prefix, t.sum);
            break;
        default:
            t.turn = turn_table<std::uint64_t>(t.prefix, t.sum);
            break;
        }
    } catch (const std::bad_alloc&) {
        // Within the room but more than the allocator would give: the same kind of refusal.
        refuse_unallocated(t.period_sum, bytes);
    } catch (const std::length_error&) {
        // A table longer than a vector may be (PTRDIFF_MAX bytes), in a room that allows it.
        refuse_unallocated(t.period_sum, bytes);
    }
    // The machine-word path answers a small argument several times as fast as through GMP
    // (BENCHMARKS.md, Index mapping).
    const std::optional<std::int64_t> first = to_int64(t.first_number);
    t.machine = first && std::in_range<std::int64_t>(t.sum) && std::in_range<std::int64_t>(cycle.size());
    if (t.machine) {
        t.first_small = *first;
        t.sum_small = static_cast<std::int64_t>(t.sum);
        t.length_small = static_cast<std::int64_t>(cycle.size());
    }
}

std::size_t PrecomputedWheel::entry_bytes() const
{
    return std::visit([](const auto& table) { return sizeof(table.front()); }, tables_.turn);
}

std::size_t PrecomputedWheel::table_bytes() const
{
    return static_cast<std::size_t>(tables_.sum) * entry_bytes() + tables_.prefix.size() * sizeof(std::uint64_t);
}

void PrecomputedWheel::require_tables() const
{
    if (!built_) {
        throw Error("a precomputed wheel was used after it was moved from");
    }
}

void PrecomputedWheel::throw_not_fitting(const char* what, const Int& argument, const Int& result, bool is_signed,
                                         std::size_t bits)
{
    throw Error(std::string(what) + " " + argument.get_str() + " is " + result.get_str() + ", which does not fit " +
                (is_signed ? "a signed " : "an unsigned ") + std::to_string(bits) + "-bit integer");
}

Int PrecomputedWheel::find_num_by_idx(const Int& index) const
{
    require_tables();
    const Tables& t = tables_;
    std::int64_t value = 0;
    if (t.machine) {
        if (const std::optional<std::int64_t> small = to_int64(index); small && number_in_words(*small, value)) {
            return int_from(value);
        }
    }
    // C(i) = F + q * S + P_r with floor division of i by the cycle length, in place.
    Int result;
    const std::uint64_t r = floor_divide(result, index, t.prefix.size(), t.length);
    multiply(result, t.sum, t.period_sum);
    add(result, t.prefix[static_cast<std::size_t>(r)]);
    mpz_add(result.get_mpz_t(), result.get_mpz_t(), t.first_number.get_mpz_t());
    return result;
}

Int PrecomputedWheel::find_idx_by_num(const Int& number) const
{
    require_tables();
    const Tables& t = tables_;
    std::int64_t value = 0;
    if (t.machine) {
        if (const std::optional<std::int64_t> small = to_int64(number); small && index_in_words(*small, value)) {
            return int_from(value);
        }
    }
    // q * n + (index within the turn of offset r), with floor division of x - F by the sum.
    Int result;
    mpz_sub(result.get_mpz_t(), number.get_mpz_t(), t.first_number.get_mpz_t());
    const std::uint64_t r = floor_divide(result, result, t.sum, t.period_sum);
    multiply(result, t.prefix.size(), t.length);
    add(result, index_in_turn(r));
    return result;
}

} // namespace wheel
