#include "wheel/detail/byte_search.hpp"

namespace wheel::detail {

// Builds without vector kernels screen with sixteen lanes alone.
ByteSearch vector_byte_search()
{
    return nullptr;
}

} // namespace wheel::detail
