#include "wheel/detail/gap_store.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace wheel {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;
// Blocks grow from 256 KiB, so a small wheel stays small, to 64 MiB, so a large one needs few.
constexpr std::size_t first_block = std::size_t{256} << 10;
constexpr std::size_t largest_block = std::size_t{64} << 20;

// A block of at least `bytes` bytes; from a huge page up, aligned to huge pages and offered to
// the kernel for them, which cuts the page faults of a large store some 500-fold.
std::shared_ptr<std::uint8_t[]> allocate_block(std::size_t bytes)
{
    if (bytes < huge_page) {
        return std::make_shared_for_overwrite<std::uint8_t[]>(bytes);
    }
    const std::size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
    auto* const memory = static_cast<std::uint8_t*>(std::aligned_alloc(huge_page, rounded));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    std::shared_ptr<std::uint8_t[]> block(memory, [](std::uint8_t* p) { std::free(p); });
    (void)madvise(memory, rounded, MADV_HUGEPAGE); // only advice: without it the store still works
    return block;
}

} // namespace

GapStore::GapStore(Hash hash) : hash_(std::move(hash))
{
    block_bytes_ = first_block;
    block_ = allocate_block(block_bytes_);
    staging_ = block_.get();
}

std::uint64_t GapStore::content_hash(std::span<const std::uint8_t> bytes)
{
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

bool GapStore::same_bytes(std::size_t held) const
{
    return std::memcmp(held_[held].get(), staging_, chunk_size) == 0;
}

std::size_t GapStore::find_twin(std::uint64_t hash) const
{
    const auto [first, last] = by_hash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (same_bytes(it->second)) {
            return it->second;
        }
    }
    return no_chunk;
}

std::shared_ptr<std::uint8_t[]> GapStore::keep(std::size_t spilled)
{
    ++kept_;
    std::size_t twin = hint_ < held_.size() && same_bytes(hint_) ? hint_ : no_chunk;
    std::uint64_t hash = 0;
    if (twin == no_chunk) {
        hash = hash_(std::span<const std::uint8_t>(staging_, chunk_size));
        twin = find_twin(hash);
    }
    if (twin != no_chunk) {
        // The staging room is free again: the next chunk goes where this one was written.
        hint_ = twin + 1;
        std::memmove(staging_, staging_ + chunk_size, spilled);
        return held_[twin];
    }
    hint_ = no_chunk;
    hold(hash);
    next_staging(spilled);
    return held_.back();
}

void GapStore::hold(std::uint64_t hash)
{
    by_hash_.emplace(hash, held_.size());
    held_.emplace_back(block_, staging_);
}

void GapStore::next_staging(std::size_t spilled)
{
    std::uint8_t* const spilled_bytes = staging_ + chunk_size;
    block_used_ += chunk_size;
    if (block_used_ + chunk_size + spill > block_bytes_) {
        // The old block stays alive through the chunks held in it. Its last slot stays unused
        // where a spill would reach past its end.
        block_bytes_ = std::min(2 * block_bytes_, largest_block);
        block_ = allocate_block(block_bytes_);
        block_used_ = 0;
    }
    staging_ = block_.get() + block_used_;
    if (staging_ != spilled_bytes) {
        std::memcpy(staging_, spilled_bytes, spilled);
    }
}

} // namespace wheel
