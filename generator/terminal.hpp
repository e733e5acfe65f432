#pragma once

// The terminal that the progress line draws on. terminal_posix.cpp on every POSIX system (Linux,
// macOS, the BSDs: POSIX calls alone), terminal_windows.cpp on Windows; generator/CMakeLists.txt
// chooses.

namespace wheelgen {

/// True when fd is this process's controlling terminal and the process is in its foreground
/// process group: only then may it draw there without being stopped by SIGTTOU (`stty tostop`)
/// or drawing over the text of the job the user is working with.
bool in_foreground_on_terminal(int fd);

/// True when both descriptors lead to one terminal, through whichever of its names.
bool same_terminal(int fd, int other_fd);

} // namespace wheelgen
