#pragma once

#include <stdexcept>

namespace wheel {

/// The one failure type of the wheel arithmetic; what() is the failure's one-line text
/// ("divide by zero", "empty sequence", ...). No library code catches it.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace wheel
