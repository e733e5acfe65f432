#pragma once

#include <stdexcept>

namespace wheelgen {

/// A failure of the generator front end; what() is the one-line text that ends the run.
class Failure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace wheelgen
