#pragma once

#include <cstdint>

#include "chip/Frequency.h"

namespace ics307 {

// A frequency in Hz held exactly as a rational number: whole hertz (the
// floor) plus a fraction numerator / denominator, 0 <= numerator <
// denominator, in lowest terms. The dial mapping makes such values: a
// multiplier P/Q gives thirds of a hertz, and a setting's CLK2 on a
// calibrated reference has up to 10^10 and more in its denominator.
// Nothing here rounds but the named roundings, and each says how.
class ExactHz {
 public:
  constexpr ExactHz() = default;
  constexpr explicit ExactHz(Hz whole) : whole_(whole.count()) {}

  // numerator / denominator Hz; the denominator must not be 0.
  static ExactHz Ratio(std::int64_t numerator, std::int64_t denominator);
  // whole + numerator / denominator Hz, numerator < denominator < 2^63.
  static ExactHz Mixed(std::int64_t whole, std::uint64_t numerator, std::uint64_t denominator);

  bool IsWholeHz() const { return numerator_ == 0; }
  Hz Floor() const { return Hz(whole_); }
  Hz Ceil() const { return Hz(whole_ + (numerator_ == 0 ? 0 : 1)); }
  // The nearest whole Hz, halves to the even neighbour (fine tuning's request).
  Hz NearestHalfEven() const;
  // The nearest whole Hz, halves away from zero (as fine tuning's readout
  // rounds the achieved CLK2).
  Hz NearestHalfAway() const;
  // The nearest whole kHz, halves to the even neighbour (the default search's request).
  KHz NearestKHzHalfEven() const;
  // Cut down to a multiple of 0.1 kHz (toward minus infinity), in units of
  // 0.1 kHz: the default search's readout.
  std::int64_t FloorTenthsKHz() const;

  std::uint64_t numerator() const { return numerator_; }
  std::uint64_t denominator() const { return denominator_; }

  friend ExactHz operator-(const ExactHz& value);
  friend ExactHz operator-(const ExactHz& value, Hz hz);
  friend bool operator==(const ExactHz&, const ExactHz&) = default;

 private:
  std::int64_t whole_ = 0;
  std::uint64_t numerator_ = 0;
  std::uint64_t denominator_ = 1;
};

}  // namespace ics307
