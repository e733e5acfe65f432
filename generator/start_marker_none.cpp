#include "generator/start_marker.hpp"

// Outside the test builds nothing listens for the start (generator/start_marker.hpp).

namespace wheelgen {

void mark_start() {}

} // namespace wheelgen
