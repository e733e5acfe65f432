#include "generator/terminal.hpp"

namespace wheelgen {

// A console has no foreground process group to ask, and draws the line's control sequences only
// when told to: the progress line stays off.
bool in_foreground_on_terminal(int /*fd*/)
{
    return false;
}

bool same_terminal(int /*fd*/, int /*other_fd*/)
{
    return false;
}

} // namespace wheelgen
