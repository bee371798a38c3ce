#include "chip/Unsigned128.h"

namespace ics307 {
namespace {

constexpr std::uint64_t kLow32 = 0xFFFF'FFFFu;

}  // namespace

Unsigned128 Unsigned128::Product(std::uint64_t a, std::uint64_t b) {
  // (a1 2^32 + a0)(b1 2^32 + b0): four 32 x 32 bit products, each exact in 64 bits.
  const std::uint64_t a0 = a & kLow32, a1 = a >> 32;
  const std::uint64_t b0 = b & kLow32, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // Three numbers below 2^32 each: their sum fits.
  const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
  return Unsigned128(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                     (middle << 32) | (p00 & kLow32));
}

Unsigned128::Division Unsigned128::DividedBy(std::uint64_t divisor) const {
  // Most products fit 64 bits (on a whole-kHz reference always).
  if (high_ == 0) return {low_ / divisor, low_ % divisor};
  // Long division, one bit of the low half at a time. The high half is
  // already below the divisor, so it is the first remainder; a remainder
  // stays below the divisor < 2^63, so doubling it never overflows.
  Division d{0, high_};
  for (int bit = 63; bit >= 0; --bit) {
    d.remainder = (d.remainder << 1) | ((low_ >> bit) & 1u);
    d.quotient <<= 1;
    if (d.remainder >= divisor) {
      d.remainder -= divisor;
      d.quotient |= 1u;
    }
  }
  return d;
}

}  // namespace ics307
