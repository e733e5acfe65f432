// The one symbol of this library's kind that every program built against it refers to
// (wheel/sequence.hpp): a program built the other way finds none and fails to link.

#include "wheel/sequence.hpp"

namespace wheel::detail {

#if defined(_GLIBCXX_DEBUG)
const int program_built_with_GLIBCXX_DEBUG_needs_libwheel_built_with_it_too = 1;
#else
const int program_built_without_GLIBCXX_DEBUG_needs_libwheel_built_without_it_too = 0;
#endif

} // namespace wheel::detail
