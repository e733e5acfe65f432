#pragma once

#include <stdexcept>

namespace wheel {

/// The one failure type of the wheel arithmetic; what() is the failure's one-line text
/// ("divide by zero", "empty sequence", ...). No library code catches it.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The Error of a refusal for want of memory: what was asked for needs more than the memory
/// room allows, or more than the allocator gives (prime_wheel, PrecomputedWheel, Seq::slice).
/// Catch it to try again with less; no other Error would go away with more memory.
class MemoryRefusal : public Error {
  public:
    using Error::Error;
};

} // namespace wheel
