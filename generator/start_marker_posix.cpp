#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "generator/start_marker.hpp"

// The test builds' marker (generator/CMakeLists.txt picks this file only when the tests are built).

namespace wheelgen {

void mark_start()
{
    const char* const named = std::getenv("WHEELGEN_TEST_START_FD");
    if (named == nullptr) {
        return;
    }
    const std::string_view text = named;
    int fd = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    if (error != std::errc() || end != text.data() + text.size() || fd < 0) {
        return;
    }
    (void)::write(fd, "m", 1);
    (void)::close(fd);
}

} // namespace wheelgen
