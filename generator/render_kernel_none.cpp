#include "generator/render_kernel.hpp"

namespace wheelgen {

// Builds without an x86-64 vector kernel render with the table code alone.
RenderKernel vector_render_kernel()
{
    return nullptr;
}

} // namespace wheelgen
