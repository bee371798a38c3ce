#include "rigctl/HertzArgument.h"

#include <algorithm>
#include <climits>
#include <string>

#include "chip/RequestRange.h"

namespace ics307 {
namespace {

// Any rounded value at or above this lies above the range in Hz and in kHz;
// capping there keeps the arithmetic far from overflow whatever the exponent
// says.
constexpr long long kCap = 1'000'000'000'000;
constexpr long long kCapDigits = 12;
// Exponents beyond this make any non-zero mantissa of at most a line's
// length either zero or far above the range after rounding.
constexpr long long kExponentCap = 100'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// value = digits × 10^exponent, digits without leading zeros ("" for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  long long exponent = 0;
};

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  bool Take(char c) {
    if (AtEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Appends the run of digits here to `out`; returns how many there were.
  std::size_t Digits(std::string& out) {
    const std::size_t start = pos_;
    while (!AtEnd() && IsDigit(text_[pos_])) out += text_[pos_++];
    return pos_ - start;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::optional<long long> ReadExponent(Scanner& in) {
  const bool negative = !in.Take('+') && in.Take('-');
  std::string digits;
  if (in.Digits(digits) == 0) return std::nullopt;
  long long value = 0;
  for (char d : digits) value = std::min(kExponentCap, value * 10 + (d - '0'));
  return negative ? -value : value;
}

std::optional<Decimal> ReadDecimal(std::string_view text) {
  Scanner in(text);
  Decimal number;
  number.negative = !in.Take('+') && in.Take('-');
  std::size_t count = in.Digits(number.digits);
  if (in.Take('.')) {
    const std::size_t fraction = in.Digits(number.digits);
    count += fraction;
    number.exponent = -static_cast<long long>(fraction);
  }
  if (count == 0) return std::nullopt;
  if (in.Take('e') || in.Take('E')) {
    const std::optional<long long> exponent = ReadExponent(in);
    if (!exponent) return std::nullopt;
    number.exponent += *exponent;
  }
  if (!in.AtEnd()) return std::nullopt;
  number.digits.erase(0, number.digits.find_first_not_of('0'));
  return number;
}

int DigitAt(const std::string& digits, long long index) {
  if (index < 0 || index >= static_cast<long long>(digits.size())) return 0;
  return digits[static_cast<std::size_t>(index)] - '0';
}

bool AnyNonZeroFrom(const std::string& digits, long long index) {
  const auto from = static_cast<std::size_t>(std::max(index, 0LL));
  return from < digits.size() && digits.find_first_not_of('0', from) != std::string::npos;
}

// The number in units of 10^unitDigits Hz (0: Hz, 3: kHz), rounded to a
// whole unit with halves to even.
long long Rounded(const Decimal& number, long long unitDigits) {
  // How many of the digits stand before the decimal point of the value in units.
  const long long point = static_cast<long long>(number.digits.size()) + number.exponent - unitDigits;
  if (point > kCapDigits) return kCap;
  long long whole = 0;
  for (long long i = 0; i < point; ++i) whole = whole * 10 + DigitAt(number.digits, i);
  const int first = DigitAt(number.digits, point);
  const bool restNonZero = AnyNonZeroFrom(number.digits, point + 1);
  const bool up = first > 5 || (first == 5 && (restNonZero || whole % 2 != 0));
  return std::min(kCap, whole + (up ? 1 : 0));
}

// A count of kHz as rounded above, held to an int: anything beyond stays
// beyond the request range.
KHz KHzOfCount(long long count) {
  return KHz(static_cast<int>(std::clamp<long long>(count, INT_MIN, INT_MAX)));
}

}  // namespace

HertzReading ReadHertzArgument(std::string_view text, bool fine) {
  const std::optional<Decimal> number = ReadDecimal(text);
  if (!number) return {std::nullopt, HertzRejection::Malformed};
  if (number->negative && !number->digits.empty()) {
    return {std::nullopt, HertzRejection::OutOfRange};
  }
  const Hz hz(Rounded(*number, 0));
  const bool inRange = fine ? IsValidRequest(hz) : IsValidRequest(KHzOfCount(Rounded(*number, 3)));
  if (!inRange) return {std::nullopt, HertzRejection::OutOfRange};
  return {hz, HertzRejection::None};
}

HertzReading ReadDialArgument(std::string_view text, const DialMapping& mapping, bool fine) {
  if (mapping.identity()) return ReadHertzArgument(text, fine);
  const std::optional<Decimal> number = ReadDecimal(text);
  if (!number) return {std::nullopt, HertzRejection::Malformed};
  if (number->negative && !number->digits.empty()) {
    return {std::nullopt, HertzRejection::OutOfRange};
  }
  // Capped far above any dial range (at most 30 GHz), so a huge number stays outside.
  const Hz dial(Rounded(*number, 0));
  if (!mapping.range().Contains(dial)) return {std::nullopt, HertzRejection::OutOfRange};
  return {dial, HertzRejection::None};
}

}  // namespace ics307
