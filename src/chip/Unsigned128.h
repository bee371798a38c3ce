#pragma once

#include <cstdint>

namespace ics307 {

// An unsigned 128-bit integer, just wide enough for the one product the dial
// mapping cannot hold in 64 bits: a calibrated reference has up to 17
// significant digits (20000.000123456789), and those times the VCO word and
// the multiplier's denominator take up to 77 bits. Standard C++ has no such
// type; this is schoolbook arithmetic on two 64-bit halves.
class Unsigned128 {
 public:
  struct Division {
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
  };

  static Unsigned128 Product(std::uint64_t a, std::uint64_t b);

  // Exact quotient and remainder. The divisor must lie in 1..2^63 - 1 and
  // the quotient must fit 64 bits (high() < divisor).
  Division DividedBy(std::uint64_t divisor) const;

  std::uint64_t high() const { return high_; }
  std::uint64_t low() const { return low_; }

 private:
  Unsigned128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  std::uint64_t high_;
  std::uint64_t low_;
};

}  // namespace ics307
