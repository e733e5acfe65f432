#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace wheelgen {

/// What a render kernel did: the gaps it rendered from the front and the end of their text.
struct RenderedGaps {
    std::size_t gaps;
    char* end;
};

/// Writes ",g" for the gaps from the front of `gaps` at `at`, 4 bytes of room a gap, in blocks
/// of 16, stopping before the first block that holds a gap of 100 or more and before the last
/// gaps that fill no block.
using RenderKernel = RenderedGaps (*)(std::span<const std::uint8_t> gaps, char* at);

/// The vector render kernel this processor runs, or nullptr where there is none.
RenderKernel vector_render_kernel();

} // namespace wheelgen
