#include "chip/ExactHz.h"

#include <numeric>

namespace ics307 {
namespace {

// Floor division and its remainder (0 <= rest < divisor) for a positive divisor.
struct FloorDivision {
  std::int64_t quotient;
  std::int64_t rest;
};

FloorDivision DivideDown(std::int64_t value, std::int64_t divisor) {
  FloorDivision d{value / divisor, value % divisor};
  if (d.rest < 0) {
    d.rest += divisor;
    d.quotient -= 1;
  }
  return d;
}

// Where a fraction numerator / denominator lies against one half.
int AgainstHalf(std::uint64_t numerator, std::uint64_t denominator) {
  const std::uint64_t rest =
      denominator - numerator;  // numerator < denominator < 2^63: no overflow
  return numerator < rest ? -1 : (numerator > rest ? 1 : 0);
}

bool IsEven(std::int64_t n) { return n % 2 == 0; }

}  // namespace

ExactHz ExactHz::Ratio(std::int64_t numerator, std::int64_t denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  const FloorDivision d = DivideDown(numerator, denominator);
  return Mixed(d.quotient, static_cast<std::uint64_t>(d.rest),
               static_cast<std::uint64_t>(denominator));
}

ExactHz ExactHz::Mixed(std::int64_t whole, std::uint64_t numerator, std::uint64_t denominator) {
  ExactHz value;
  value.whole_ = whole;
  const std::uint64_t common =
      std::gcd(numerator, denominator);  // the denominator when numerator is 0
  value.numerator_ = numerator / common;
  value.denominator_ = denominator / common;
  return value;
}

Hz ExactHz::NearestHalfEven() const {
  const int half = AgainstHalf(numerator_, denominator_);
  const bool up = half > 0 || (half == 0 && !IsEven(whole_));
  return Hz(whole_ + (up ? 1 : 0));
}

Hz ExactHz::NearestHalfAway() const {
  const int half = AgainstHalf(numerator_, denominator_);
  // A half above a negative whole lies nearer zero than the whole does.
  const bool up = half > 0 || (half == 0 && whole_ >= 0);
  return Hz(whole_ + (up ? 1 : 0));
}

KHz ExactHz::NearestKHzHalfEven() const {
  const FloorDivision khz = DivideDown(whole_, KHz::kHzPerKHz);
  constexpr std::int64_t kHalf = KHz::kHzPerKHz / 2;
  // The rest of a kHz is khz.rest + numerator / denominator Hz.
  const bool above = khz.rest > kHalf || (khz.rest == kHalf && numerator_ != 0);
  const bool tie = khz.rest == kHalf && numerator_ == 0;
  const bool up = above || (tie && !IsEven(khz.quotient));
  return KHz(static_cast<int>(khz.quotient + (up ? 1 : 0)));
}

std::int64_t ExactHz::FloorTenthsKHz() const {
  constexpr std::int64_t kHzPerTenth = KHz::kHzPerKHz / 10;
  // A fraction of a hertz never carries the floor past a multiple of 100 Hz.
  return DivideDown(whole_, kHzPerTenth).quotient;
}

ExactHz operator-(const ExactHz& value) {
  if (value.numerator_ == 0) return ExactHz(Hz(-value.whole_));
  return ExactHz::Mixed(-value.whole_ - 1, value.denominator_ - value.numerator_,
                        value.denominator_);
}

ExactHz operator-(const ExactHz& value, Hz hz) {
  ExactHz result = value;
  result.whole_ -= hz.count();
  return result;
}

}  // namespace ics307
