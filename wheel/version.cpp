#include "wheel/version.hpp"

namespace wheel {

// Compiled into the library, so it names the version the library was built as.
std::string_view version()
{
    return WHEEL_VERSION;
}

} // namespace wheel
