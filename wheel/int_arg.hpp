#pragma once

#include <concepts>
#include <optional>

#include "wheel/gmp_int64.hpp"
#include "wheel/int.hpp"

namespace wheel {

/// The type of the library's Int parameters: takes an Int as it is, any machine integer exactly
/// (through int_from), and whatever else converts to Int (a GMP expression, evaluated once).
/// mpz_class has no constructor from long long, and where std::int64_t is long long (Windows,
/// macOS) it has none from std::int64_t either, so an Int parameter of its own would leave such
/// arguments ambiguous there; one of this type takes them on every platform. It is a parameter
/// type only: it may refer to its argument, which lives until the end of the call.
class IntArg {
  public:
    // Implicit by design: each converts an argument as an Int parameter would, only exactly.
    IntArg(const Int& value) : value_(&value) {}
    template <machine_integer T> IntArg(T value) : own_(int_from(value)), value_(&*own_) {}
    template <class E>
    requires(!machine_integer<E> && !std::same_as<E, Int> && std::convertible_to<const E&, Int>) IntArg(const E& value)
        : own_(Int(value)), value_(&*own_)
    {
    }

    IntArg(const IntArg&) = delete;
    IntArg& operator=(const IntArg&) = delete;
    IntArg(IntArg&&) = delete;
    IntArg& operator=(IntArg&&) = delete;
    ~IntArg() = default;

    /// Returns the argument as an Int.
    [[nodiscard]] const Int& value() const { return *value_; }

  private:
    std::optional<Int> own_; // set where the argument had to be converted
    const Int* value_;
};

} // namespace wheel
