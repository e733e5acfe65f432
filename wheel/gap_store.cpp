#include "wheel/detail/gap_store.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "wheel/detail/block_memory.hpp"
#include "wheel/detail/chunk_hash.hpp"

namespace wheel::detail {

namespace {

// Without an expected size, blocks grow from 256 KiB, so a small wheel stays small, to 64 MiB,
// so a large one needs few.
constexpr std::size_t first_block = std::size_t{256} << 10;
constexpr std::size_t largest_block = std::size_t{64} << 20;

} // namespace

std::size_t GapStore::first_block_bytes(std::size_t expected_bytes)
{
    // The expected chunks and the staging room after the last of them, with its spill.
    return expected_bytes == 0 ? first_block : expected_bytes + chunk_size + spill;
}

std::uint64_t GapStore::block_bytes_to_hold(std::uint64_t distinct_bytes, std::size_t expected_bytes)
{
    std::uint64_t block = first_block_bytes(expected_bytes);
    std::uint64_t next = expected_bytes == 0 ? 2 * first_block : first_block;
    std::uint64_t mapped = block_mapping_bytes(block);
    // A block holds a chunk at every staging room that fits in it with its spill; the next
    // block is mapped as soon as the last of them holds one.
    const auto room_in = [](std::uint64_t bytes) { return (bytes - spill) / chunk_size * chunk_size; };
    for (std::uint64_t held = room_in(block); held <= distinct_bytes; held += room_in(block)) {
        block = next;
        next = std::min<std::uint64_t>(2 * next, largest_block);
        mapped += block_mapping_bytes(block);
    }
    return mapped;
}

std::size_t GapStore::index_bytes(std::size_t expected_bytes)
{
    const std::size_t chunks = expected_bytes / chunk_size;
    return chunks * sizeof(std::shared_ptr<std::uint8_t[]>) + TwinTable::bytes_for(chunks);
}

std::size_t GapStore::taken_once_made(std::size_t expected_bytes)
{
    return block_mapping_bytes(first_block_bytes(expected_bytes)) + index_bytes(expected_bytes);
}

std::size_t GapStore::resident_step(std::size_t block_bytes)
{
    // At most 32 steps, each check reading the control groups' files (about 0.13 ms here): 1.3 ms
    // at count 9 (10 steps) and 4 ms at count 10, of runs of about 35 ms and 1 s (BENCHMARKS.md).
    constexpr std::size_t huge_page = std::size_t{2} << 20;
    const std::size_t step = std::max(std::size_t{4} << 20, block_bytes / 32);
    return (step + huge_page - 1) / huge_page * huge_page;
}

GapStore::GapStore(Hash hash, std::size_t expected_bytes, const StepCheck& before_step)
    : hash_(std::move(hash)), block_bytes_(first_block_bytes(expected_bytes)),
      next_block_bytes_(expected_bytes == 0 ? 2 * first_block : first_block)
{
    // An expected block is filled to its end: its pages are taken before the search, so that a
    // process beside this one in the same control group sees what the store will hold when it
    // looks; in steps where a check would refuse them before the group runs out. The expected
    // chunks' places in the vector and the index are taken with the first step, so that
    // holding them takes nothing more.
    const std::size_t expected_chunks = expected_bytes / chunk_size;
    const auto take_index = [this, expected_chunks] {
        held_.resize(expected_chunks);
        by_hash_.reserve(expected_chunks);
    };
    if (expected_bytes == 0 || !before_step) {
        take_index();
        block_ = allocate_block(block_bytes_, expected_bytes == 0 ? Residence::on_first_write : Residence::at_once);
    } else {
        block_ = allocate_block(block_bytes_);
        const std::size_t length = block_mapping_bytes(block_bytes_);
        const std::size_t step = resident_step(block_bytes_);
        for (std::size_t at = 0; at < length; at += step) {
            before_step(at == 0 ? 0 : index_bytes(expected_bytes) + at);
            if (at == 0) {
                take_index();
            }
            make_resident({block_.get() + at, std::min(step, length - at)});
        }
    }
    staging_ = block_.get();
}

std::uint64_t GapStore::content_hash(std::span<const std::uint8_t> bytes)
{
    // Whole chunks take the vector hash where this processor has one.
    static const ChunkHash fastest = vector_chunk_hash();
    if (fastest != nullptr && bytes.size() % 64 == 0) {
        return fastest(bytes.data(), bytes.size());
    }
    // Four independent multiply chains hide the multiplier's latency; the constants are odd
    // 64-bit mixers, and the final folding spreads every lane over the whole word.
    constexpr std::uint64_t k0 = 0x9e3779b97f4a7c15;
    constexpr std::uint64_t k1 = 0xc2b2ae3d27d4eb4f;
    std::array<std::uint64_t, 4> lane = {k0, k1, ~k0, ~k1};
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        for (std::size_t l = 0; l < 4; ++l) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i + 8 * l, 8);
            lane[l] = std::rotl(lane[l] ^ word, 31) * k0;
        }
    }
    std::uint64_t h = bytes.size() * k1;
    for (; i < bytes.size(); ++i) {
        h = (h ^ bytes[i]) * k0;
    }
    for (const std::uint64_t l : lane) {
        h = std::rotl(h ^ l, 27) * k1;
        h ^= h >> 29;
    }
    return h;
}

bool GapStore::same_bytes(std::size_t held, const std::uint8_t* bytes)
{
    counters_.full_comparisons.add();
    return std::memcmp(held_[held].get(), bytes, chunk_size) == 0;
}

std::size_t GapStore::find(const std::uint8_t* bytes, std::size_t hint, std::uint64_t& hash)
{
    counters_.keeps.add();
    if (hint < held_count_ && same_bytes(hint, bytes)) {
        return hint;
    }
    hash = hash_(std::span<const std::uint8_t>(bytes, chunk_size));
    return by_hash_.find(hash, [this, bytes](std::size_t held) { return same_bytes(held, bytes); });
}

std::shared_ptr<std::uint8_t[]> GapStore::keep(std::size_t spilled)
{
    ++kept_;
    std::uint64_t hash = 0;
    const std::size_t twin = find(staging_, hint_, hash);
    if (twin != no_chunk) {
        // The staging room is free again: the next chunk goes where this one was written.
        hint_ = twin + 1;
        std::memmove(staging_, staging_ + chunk_size, spilled);
        return held_[twin];
    }
    hint_ = no_chunk;
    hold(hash);
    next_staging(spilled);
    return held_[held_count_ - 1];
}

std::size_t GapStore::keep_copy(const std::uint8_t* chunk, ChunkHint& hint)
{
    ++kept_;
    std::uint64_t hash = 0;
    std::size_t twin = find(chunk, hint.next, hash);
    if (twin == no_chunk) {
        std::memcpy(staging_, chunk, chunk_size);
        hold(hash);
        next_staging(0);
        twin = held_count_ - 1;
    }
    hint.next = twin + 1;
    return twin;
}

void GapStore::hold(std::uint64_t hash)
{
    if (held_count_ == held_.size()) {
        held_.resize(std::max<std::size_t>(16, 2 * held_.size()));
    }
    by_hash_.insert(hash, held_count_);
    held_[held_count_] = std::shared_ptr<std::uint8_t[]>(block_, staging_);
    ++held_count_;
}

void GapStore::next_staging(std::size_t spilled)
{
    std::uint8_t* const spilled_bytes = staging_ + chunk_size;
    block_used_ += chunk_size;
    if (block_used_ + chunk_size + spill > block_bytes_) {
        // The old block stays alive through the chunks held in it. Its last slot stays unused
        // where a spill would reach past its end.
        block_ = allocate_block(next_block_bytes_);
        block_bytes_ = next_block_bytes_;
        next_block_bytes_ = std::min(2 * next_block_bytes_, largest_block);
        block_used_ = 0;
    }
    staging_ = block_.get() + block_used_;
    if (staging_ != spilled_bytes) {
        std::memcpy(staging_, spilled_bytes, spilled);
    }
}

} // namespace wheel::detail
