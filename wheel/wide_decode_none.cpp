#include "wheel/detail/wide_decode.hpp"

namespace wheel::detail {

// Builds without a vector decoder decode word by word.
WideDecode wide_decoder()
{
    return nullptr;
}

} // namespace wheel::detail
