#include "wheel/detail/decode_kernel.hpp"

namespace wheel::detail {

// Builds without a vector decode kernel decode with the table lookups alone.
DecodeKernel vector_decode_kernel()
{
    return nullptr;
}

} // namespace wheel::detail
