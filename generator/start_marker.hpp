#pragma once

namespace wheelgen {

/// Called first in main. In the test builds, where the tests set WHEELGEN_TEST_START_FD to a
/// descriptor they handed down, writes one byte there and closes it, so that a test can tell a
/// program that died before main (in the dynamic loader, or the C++ runtime's start, under a
/// tiny address-space limit) from one that failed on its own. Other builds do nothing.
/// Allocates nothing.
void mark_start();

} // namespace wheelgen
