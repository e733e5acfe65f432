// The store that holds equal chunks of gaps once: what it shares, what it keeps apart, and that
// the gaps read through it are the gaps written.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "emulator.hpp"
#include "failure_text.hpp"
#include "memory_figures.hpp"
#include "sanitizer.hpp"
#include "wheel/detail/block_memory.hpp"
#include "wheel/detail/gap_sieve.hpp"
#include "wheel/detail/gap_store.hpp"
#include "wheel/detail/page_hints.hpp"
#include "wheel/detail/shared_prime_wheel.hpp"
#include "wheel/detail/shared_room.hpp"
#include "wheel/wheel.hpp"

// The kernel's list of this process's mappings: Linux only (under wine it lists wine's own,
// reserved up front). Linux's transparent huge pages of 2 MiB serve the store's large blocks.
#ifdef __linux__
#include <unistd.h>
constexpr bool has_proc_maps = true;
constexpr bool has_huge_pages = linux_page_hints;
std::size_t small_page()
{
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
std::uintptr_t program_break()
{
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}
#else
constexpr bool has_proc_maps = false;
constexpr bool has_huge_pages = false;
std::size_t small_page()
{
    return 4096;
}
std::uintptr_t program_break()
{
    return 0;
}
#endif

using wheel::detail::GapStore;

namespace {

constexpr std::size_t chunk = GapStore::chunk_size;

// The sequence of `bytes` (whole chunks), each chunk written into the store and adopted.
wheel::Seq<std::uint8_t> stored(const std::vector<std::uint8_t>& bytes, const std::shared_ptr<GapStore>& store)
{
    return wheel::Seq<std::uint8_t>([bytes, store](wheel::Sink<std::uint8_t>& out, std::size_t) {
        if (out.size() == bytes.size()) {
            out.end();
            return;
        }
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(out.size()), chunk, store->staging().begin());
        out.adopt(store->keep());
    });
}

std::vector<std::uint8_t> random_bytes(std::size_t n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(n);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(random() % 6 * 2 + 2); // gap-like: 2, 4, ..., 12
    }
    return bytes;
}

std::vector<std::uint8_t> copies(const std::vector<std::uint8_t>& unit, std::size_t n)
{
    std::vector<std::uint8_t> all;
    for (std::size_t k = 0; k < n; ++k) {
        all.insert(all.end(), unit.begin(), unit.end());
    }
    return all;
}

std::vector<std::uint8_t> read_all(const wheel::Seq<std::uint8_t>& xs)
{
    const std::size_t n = xs.extent(SIZE_MAX);
    return xs.slice(0, n).to_vector();
}

// The gap cycle that get_period finds, or the text of its failure.
std::string search(const wheel::Seq<std::uint8_t>& xs)
{
    return failure_text<wheel::Error>([&] {
        const wheel::Slice<std::uint8_t> period = wheel::get_period(xs);
        throw wheel::Error("cycle of " + std::to_string(period.size()) + " starting " + std::to_string(period[0]) +
                           " " + std::to_string(period[1]));
    });
}

// Gaps of the numbers from `first` upward that no base prime divides, by trial division.
std::vector<std::uint8_t> trial_division_gaps(const std::vector<std::uint64_t>& primes, std::uint64_t first,
                                              std::size_t n)
{
    std::vector<std::uint8_t> gaps;
    gaps.reserve(n);
    std::uint64_t previous = first;
    for (std::uint64_t x = first + 1; gaps.size() < n; ++x) {
        bool candidate = true;
        for (const std::uint64_t p : primes) {
            candidate = candidate && x % p != 0;
        }
        if (candidate) {
            gaps.push_back(static_cast<std::uint8_t>(x - previous));
            previous = x;
        }
    }
    return gaps;
}

} // namespace

TEST(GapStore, HoldsTheTurnsOfAWheelOnce)
{
    // Count 8: a turn of 2 * 4 * 6 * 10 * 12 * 16 * 18 = 1658880 gaps, 405 chunks exactly, and
    // x is a candidate exactly when x + 9699690 is, so every later turn repeats the first.
    const std::vector<std::uint64_t> primes = {2, 3, 5, 7, 11, 13, 17, 19};
    constexpr std::size_t turn = 1658880;
    // Shared chunks must still read as the gaps a plain count gives, in every turn.
    const std::vector<std::uint8_t> expected = trial_division_gaps(primes, 23, 5 * turn);
    // Each decoder alone fills the store's staging chunks through five turns, up to their spill
    // (where this CPU has no vector decode kernel, both are the table lookups).
    // A store that sizes its own blocks, and one that expects the turn's bytes as prime_wheel's
    // does: its one block ends where the last staging room does, so a write past the spill
    // leaves the block.
    for (const wheel::detail::SieveDecoder decoder :
         {wheel::detail::SieveDecoder::fastest, wheel::detail::SieveDecoder::tables}) {
        for (const std::size_t expected_bytes : {std::size_t{0}, turn}) {
            const std::string name =
                std::string(decoder == wheel::detail::SieveDecoder::fastest ? "fastest" : "tables") + " decoder, " +
                std::to_string(expected_bytes) + " bytes expected";
            auto store = std::make_shared<GapStore>(GapStore::content_hash, expected_bytes);
            // The limit, some 14 turns of numbers, ends a search that a faulty store would keep
            // from ever finding the cycle.
            const wheel::Seq<std::uint8_t> gaps =
                wheel::detail::sieved_gaps(primes, 23, std::uint64_t{1} << 27, {}, store, decoder);
            const wheel::Slice<std::uint8_t> period = wheel::get_period(gaps);
            EXPECT_EQ(period.size(), turn) << name;
            EXPECT_GE(store->kept_chunks(), 5 * turn / chunk) << name;
            EXPECT_LE(store->distinct_chunks(), turn / chunk) << name;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(gaps[i], expected[i]) << name << ", gap " << i;
            }
        }
    }
}

TEST(GapStore, RepeatedTurnsAreMatchedByTheirSuccessorNotByHash)
{
    // Five copies of a turn of four different chunks. The first turn's chunks are new and each
    // is hashed; in each later turn only its first chunk is, since the chunk after the last
    // match (the turn's last) is none, and every further chunk is the one after its match.
    const std::vector<std::uint8_t> turn = random_bytes(4 * chunk, 7);
    std::size_t hashes = 0;
    auto store = std::make_shared<GapStore>([&hashes](std::span<const std::uint8_t> bytes) {
        ++hashes;
        return GapStore::content_hash(bytes);
    });
    const std::vector<std::uint8_t> bytes = copies(turn, 5);
    EXPECT_EQ(read_all(stored(bytes, store)), bytes);
    EXPECT_EQ(store->distinct_chunks(), 4U);
    EXPECT_EQ(hashes, 4U + 4U);
}

TEST(GapStore, KeepsAChangedCopyWhole)
{
    // Five copies of a two-chunk period, one byte changed in the fourth: at the first byte of a
    // chunk, inside one and at the last byte of the copy.
    const std::vector<std::uint8_t> unit = random_bytes(2 * chunk, 1);
    for (const std::size_t changed : {std::size_t{0}, std::size_t{777}, chunk, 2 * chunk - 1}) {
        std::vector<std::uint8_t> bytes = copies(unit, 5);
        bytes[3 * unit.size() + changed] ^= 0x40;
        auto store = std::make_shared<GapStore>();
        const wheel::Seq<std::uint8_t> xs = stored(bytes, store);
        EXPECT_EQ(read_all(xs), bytes) << changed;
        EXPECT_EQ(store->distinct_chunks(), 3U) << changed; // the period's two and the changed one
        EXPECT_EQ(search(xs), search(wheel::Seq<std::uint8_t>(bytes))) << changed;
        // Five copies of the changed stretch do repeat, so both searches find the same cycle.
        const std::vector<std::uint8_t> repeated = copies(bytes, 5);
        const std::string found = search(stored(repeated, std::make_shared<GapStore>()));
        EXPECT_EQ(found, search(wheel::Seq<std::uint8_t>(repeated))) << changed;
        EXPECT_EQ(found.rfind("cycle of " + std::to_string(bytes.size()) + " ", 0), 0U) << found;
    }
}

TEST(GapStore, ACollisionOfHashesSharesOnlyEqualBytes)
{
    // Every chunk hashes alike; twins must still be told apart by their bytes.
    auto store = std::make_shared<GapStore>([](std::span<const std::uint8_t>) { return std::uint64_t{42}; });
    const std::vector<std::uint8_t> a = random_bytes(chunk, 2);
    const std::vector<std::uint8_t> b = random_bytes(chunk, 3);
    std::vector<std::uint8_t> b_changed = b;
    b_changed[chunk / 2] ^= 1;
    std::vector<std::uint8_t> bytes;
    using Part = const std::vector<std::uint8_t>*;
    for (const Part part : std::initializer_list<Part>{&a, &b, &b_changed, &a, &b_changed, &b}) {
        bytes.insert(bytes.end(), part->begin(), part->end());
    }
    const wheel::Seq<std::uint8_t> xs = stored(bytes, store);
    EXPECT_EQ(read_all(xs), bytes);
    EXPECT_EQ(store->distinct_chunks(), 3U);
    EXPECT_EQ(store->kept_chunks(), 6U);
    EXPECT_EQ(xs.run(0, chunk).data(), xs.run(3 * chunk, chunk).data());
    EXPECT_NE(xs.run(chunk, chunk).data(), xs.run(2 * chunk, chunk).data());
}

TEST(GapStore, SpilledBytesStartTheNextChunk)
{
    // A writer that runs past the chunk's end carries the excess into the next one: when the
    // chunk is new (within a block and across to a new one) and when it repeats one held.
    GapStore store;
    for (std::uint32_t k = 0; k < 200; ++k) {
        const std::vector<std::uint8_t> bytes = random_bytes(chunk + 3, k % 100);
        std::copy(bytes.begin(), bytes.end(), store.staging().begin());
        (void)store.keep(3);
        ASSERT_TRUE(std::equal(bytes.end() - 3, bytes.end(), store.staging().begin())) << k;
    }
    EXPECT_EQ(store.distinct_chunks(), 100U);
    EXPECT_EQ(store.kept_chunks(), 200U);
}

namespace {

// The bytes of this process's mappings as /proc/self/maps lists them, but for the heap and the
// stack, which grow on their own: what blocks mapped straight from the system add.
// The heap is the mapping that ends at the program break: qemu-user does not label the guest's
// heap "[heap]", and memory that malloc keeps there after a free is no mapping of the store's.
std::uint64_t mapped_outside_the_heap()
{
    const std::uintptr_t heap_end = program_break();
    std::ifstream maps("/proc/self/maps");
    std::uint64_t bytes = 0;
    for (std::string line; std::getline(maps, line);) {
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        const std::size_t dash = line.find('-');
        std::from_chars(line.data(), line.data() + dash, start, 16);
        std::from_chars(line.data() + dash + 1, line.data() + line.find(' '), end, 16);
        const bool holds_the_break = start < heap_end && heap_end <= end;
        if (line.ends_with("[heap]") || line.ends_with("[stack]") || holds_the_break) {
            continue;
        }
        bytes += end - start;
    }
    return bytes;
}

} // namespace

// What a store maps is what it holds, page for page: one block of the expected size where the
// expected chunks come, further blocks only past them, and the count of them that the memory
// bound is told agrees with the kernel's.
TEST(GapStore, MapsWhatItHoldsAndNoMore)
{
    if (under_sanitizer) {
        GTEST_SKIP() << "the sanitizer's allocator maps memory of its own beside the store's blocks";
    }
    if (!has_proc_maps) {
        GTEST_SKIP() << "reads the process's mappings from /proc/self/maps, which only Linux has";
    }
    if (under_emulator()) {
        GTEST_SKIP() << "qemu-user's /proc/self/maps does not mark the heap, so its growth would count as the store's";
    }
    const struct {
        std::size_t expected;
        std::size_t distinct_chunks;
    } cases[] = {
        {0, 1},
        {0, 62},
        {0, 63},
        {0, 200}, // no expected size: blocks of 256 KiB, 512 KiB, ...
        {std::size_t{4} << 20, 1},
        {std::size_t{4} << 20, 1024}, // 1024 chunks fill the 4 MiB expected
        {std::size_t{4} << 20, 1025},
        {std::size_t{4} << 20, 1100},
    };
    for (const auto& c : cases) {
        const std::uint64_t before = mapped_outside_the_heap();
        std::uint64_t grew = 0;
        {
            GapStore store(GapStore::content_hash, c.expected);
            std::vector<std::shared_ptr<std::uint8_t[]>> held;
            for (std::size_t i = 0; i < c.distinct_chunks; ++i) {
                const std::span<std::uint8_t> room = store.staging();
                std::fill_n(room.begin(), chunk, std::uint8_t{0});
                std::memcpy(room.data(), &i, sizeof i); // a chunk unlike every other
                held.push_back(store.keep());
            }
            ASSERT_EQ(store.distinct_chunks(), c.distinct_chunks);
            grew = mapped_outside_the_heap() - before;
        }
        const std::uint64_t told = GapStore::block_bytes_to_hold(c.distinct_chunks * chunk, c.expected);
        // The store's own vector and index may map a few pages of their own.
        EXPECT_GE(grew, told) << c.expected << " expected, " << c.distinct_chunks << " chunks";
        EXPECT_LE(grew, told + (std::uint64_t{64} << 10))
            << c.expected << " expected, " << c.distinct_chunks << " chunks";
    }
}

namespace {

// This process's resident bytes, from the VmRSS line of /proc/self/status (in kB).
std::uint64_t resident_bytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stoull(line.substr(6)) << 10;
        }
    }
    return 0;
}

} // namespace

// With a check, an expected block is made resident in steps of whole huge pages, at least 4 MiB
// and at most 32 of them, the check heard before each with what is taken so far: the block's
// resident bytes and, from the second step on, the vector of the expected chunks' 16-byte
// pointers and their index of 16-byte slots (a power of two, at least twice the chunks), taken
// with the first step. A check that throws ends the store's making, and the block is given back.
TEST(GapStore, TakesAnExpectedBlockInCheckedSteps)
{
    constexpr std::size_t mib = std::size_t{1} << 20;
    for (const std::size_t expected : {std::size_t{1} << 20, 40 * mib, 200 * mib}) {
        SCOPED_TRACE(std::to_string(expected >> 20) + " MiB expected");
        const std::size_t block = GapStore::first_block_bytes(expected);
        const std::size_t step = GapStore::resident_step(block);
        EXPECT_EQ(step % (2 * mib), 0U);
        EXPECT_GE(step, 4 * mib);
        EXPECT_LE(block / step, 32U);
        std::vector<std::size_t> heard;
        std::vector<std::uint64_t> resident;
        {
            const GapStore store(GapStore::content_hash, expected, [&](std::size_t bytes) {
                heard.push_back(bytes);
                resident.push_back(resident_bytes());
            });
        }
        // 0, then index + step, index + 2 step, ... up to the block's whole mapping.
        const std::size_t chunks = expected / chunk;
        const std::size_t index = 16 * chunks + 16 * std::bit_ceil(2 * chunks);
        const std::size_t mapped = wheel::detail::block_mapping_bytes(block);
        ASSERT_EQ(heard.size(), (mapped + step - 1) / step);
        for (std::size_t k = 0; k < heard.size(); ++k) {
            EXPECT_EQ(heard[k], k == 0 ? 0 : index + k * step);
            // Each step is resident before the next check: others sharing the memory see it
            // (where Linux's hints make it so; the portable files leave pages to their first write).
            if (has_proc_maps && linux_page_hints && !under_emulator() && k > 0) {
                EXPECT_GE(resident[k] - resident[k - 1], step - mib / 4) << "step " << k;
            }
        }
    }
    // Refused at the third step: nothing is left mapped.
    const std::uint64_t before = has_proc_maps ? mapped_outside_the_heap() : 0;
    int heard = 0;
    EXPECT_EQ(failure_text<std::runtime_error>([&] {
                  const GapStore store(GapStore::content_hash, 40 * mib, [&heard](std::size_t) {
                      if (++heard == 3) {
                          throw std::runtime_error("refused");
                      }
                  });
              }),
              "refused");
    EXPECT_EQ(heard, 3);
    if (has_proc_maps && !under_sanitizer) {
        EXPECT_LE(mapped_outside_the_heap(), before + (std::uint64_t{64} << 10));
    }
}

// The check before each step: room for what the run still needs, and as much again as the
// others took since the last reading. Figures in MiB; a reading of -1 is "no shared limit".
TEST(SharedRoomCheck, RoomForTheRestAndForWhatTheOthersTake)
{
    const struct {
        const char* what;
        std::uint64_t need;
        std::vector<std::pair<std::uint64_t, std::int64_t>> steps; // (taken, room read)
        std::vector<bool> go_on;
        std::size_t reads;
    } cases[] = {
        {"alone, the room falls by what the run takes",
         40,
         {{0, 68}, {4, 64}, {8, 60}, {12, 56}},
         {true, true, true, true},
         4},
        {"alone, exactly enough", 40, {{0, 40}, {4, 36}, {8, 32}}, {true, true, true}, 3},
        {"too little at the start", 40, {{0, 39}}, {false}, 1},
        {"seven others took 28 beside its 4", 40, {{0, 68}, {4, 36}}, {true, false}, 2},
        {"one other took 4: room for it too", 40, {{0, 80}, {4, 72}, {8, 64}}, {true, true, true}, 3},
        {"one other takes 10 a step: 32 left is short of 32 and 10",
         40,
         {{0, 60}, {4, 46}, {8, 32}},
         {true, true, false},
         3},
        {"the others gave memory back", 40, {{0, 30}, {4, 60}, {8, 56}}, {false, true, true}, 3},
        {"no shared limit: read once", 40, {{0, -1}, {4, 1}, {8, 1}}, {true, true, true}, 1},
        // The others' take is what the room fell since the last reading less what this run
        // took since then, not since its start: 36 fell, 10 of them its own, so 26 the others'.
        {"its own take counted since the last reading", 40, {{0, 100}, {10, 80}, {20, 44}}, {true, true, false}, 3},
        // From the last reading, not the first: the others took 20, then 15 (not 35 since the
        // start, which would leave 45 short of 20 and 35).
        {"the others' take counted from the last reading", 40, {{0, 100}, {10, 70}, {20, 45}}, {true, true, true}, 3},
    };
    for (const auto& c : cases) {
        std::size_t reads = 0;
        wheel::detail::SharedRoomCheck check(c.need << 20, [&]() -> std::optional<std::uint64_t> {
            const std::int64_t room = c.steps[reads++].second;
            return room < 0 ? std::nullopt : std::optional<std::uint64_t>(static_cast<std::uint64_t>(room) << 20);
        });
        std::vector<bool> go_on;
        for (const auto& [taken, room] : c.steps) {
            go_on.push_back(check.may_go_on(taken << 20));
        }
        EXPECT_EQ(go_on, c.go_on) << c.what;
        EXPECT_EQ(reads, c.reads) << c.what;
    }
}

// A run that arrives in the group while this one searches must find this one's memory taken
// already, so that it is the one refused: the store, its index and the sequence's chunk
// references are all resident before the search's first window, every reading of the shared
// room comes before that window, and the search takes nothing more (count 9: some 2.5 MB of
// tables and index would otherwise grow in it, unchecked; 64 MB at count 10).
TEST(SharedRoomCheck, TheWholeNeedIsTakenBeforeTheSearch)
{
    if (under_sanitizer || !has_proc_maps || !linux_page_hints || under_emulator()) {
        GTEST_SKIP() << "reads the resident size from /proc/self/status, with the pages Linux's hints make resident "
                        "ahead of their first write";
    }
    std::string events; // 'r' for a reading of the room, 'w' for a window of the search
    std::uint64_t at_first_window = 0;
    {
        const wheel::PrimeWheel wheel9 = wheel::detail::prime_wheel_sharing(
            9, wheel::MemoryRoom(std::uint64_t{1} << 40, wheel::MemoryRoom::Limit::machine),
            [&](double, double) {
                if (events.find('w') == std::string::npos) {
                    at_first_window = resident_bytes();
                }
                events += 'w';
            },
            [&events]() -> std::optional<std::uint64_t> {
                events += 'r';
                return std::uint64_t{1} << 40; // a group with room for all of it
            });
        const std::uint64_t at_the_end = resident_bytes();
        ASSERT_EQ(wheel9.period.size(), 36495360U);
        EXPECT_LE(at_the_end, at_first_window + (std::uint64_t{1} << 20));
    }
    const std::size_t first_window = events.find('w');
    ASSERT_NE(first_window, std::string::npos);
    EXPECT_GE(first_window, 2U) << events.substr(0, 40);
    EXPECT_EQ(events.find('r', first_window), std::string::npos) << "a reading after the search began";
}

// A request of `bytes` for a block, and the bytes that block_mapping_bytes says it maps.
struct BlockMapping {
    std::size_t bytes;
    std::size_t mapped;
};

void expect_block_mappings(std::span<const BlockMapping> cases)
{
    for (const BlockMapping& c : cases) {
        EXPECT_EQ(wheel::detail::block_mapping_bytes(c.bytes), c.mapped) << c.bytes << " bytes";
    }
}

// From half a huge page on, whole huge pages on a huge-page boundary; below, whole small pages;
// SIZE_MAX for what does not fit.
TEST(BlockMemory, MapsWholeHugePagesFromHalfAHugePageOn)
{
    if (!has_huge_pages) {
        GTEST_SKIP() << "no huge pages here (or in the portable POSIX files, WHEEL_PORTABLE_POSIX, as on "
                        "macOS): blocks are whole small pages";
    }
    const std::size_t p = small_page();
    constexpr std::size_t h = std::size_t{2} << 20;
    constexpr std::size_t most = SIZE_MAX;
    const BlockMapping cases[] = {
        {0, p},
        {1, p},
        {p, p},
        {p + 1, 2 * p},
        {h / 2 - 1, h / 2},
        {h / 2, h},
        {h - 1, h},
        {h, h},
        {h + 1, 2 * h},
        {5 * h / 2, 3 * h},
        {3 * h, 3 * h},
        {most - h, most - h + 1},
        {most - h + 1, most},
        {most, most},
    };
    expect_block_mappings(cases);
    for (const std::size_t bytes : {p, h / 2 - 1, h / 2, 3 * h}) {
        const std::shared_ptr<std::uint8_t[]> block = wheel::detail::allocate_block(bytes);
        const auto at = reinterpret_cast<std::uintptr_t>(block.get());
        EXPECT_EQ(at % (bytes >= h / 2 ? h : p), 0U) << bytes << " bytes at " << at;
    }
}

// Without huge pages (the portable POSIX files, as macOS builds them), a block of any size is
// whole small pages from a small-page boundary, and the system is told of no huge page.
TEST(BlockMemory, WithoutHugePagesMapsWholeSmallPages)
{
    if (has_huge_pages) {
        GTEST_SKIP() << "Linux's page hints offer huge pages here; the portable POSIX files "
                        "(WHEEL_PORTABLE_POSIX, the posix preset) offer none";
    }
    EXPECT_EQ(wheel::detail::huge_page_bytes(), 0U);
    const std::size_t p = small_page();
    constexpr std::size_t h = std::size_t{2} << 20; // Linux's huge page, not one here
    constexpr std::size_t most = SIZE_MAX;
    const BlockMapping cases[] = {
        {0, p},
        {1, p},
        {p, p},
        {p + 1, 2 * p},
        {h / 2 - 1, h / 2},
        {h / 2, h / 2},
        {h / 2 + 1, h / 2 + p},
        {h + 1, h + p},
        {3 * h, 3 * h},
        {most - p, most - p + 1},
        {most - p + 1, most},
        {most, most},
    };
    expect_block_mappings(cases);
    for (const std::size_t bytes : {p, h / 2, 3 * h}) {
        const std::shared_ptr<std::uint8_t[]> block = wheel::detail::allocate_block(bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % p, 0U) << bytes << " bytes";
    }
}
