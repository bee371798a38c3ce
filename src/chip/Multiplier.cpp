#include "chip/Multiplier.h"

#include <cstdint>
#include <numeric>

#include "text/QuotedText.h"

namespace ics307 {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a run of decimal digits, or empty when the text holds
// anything else or nothing. Values past `limit` all read as limit + 1, so no
// length of digits can overflow.
std::optional<std::int64_t> DigitsValue(std::string_view text, std::int64_t limit) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value > limit ? value : value * 10 + (c - '0');
  }
  return value > limit ? limit + 1 : value;
}

std::string_view WithoutMinus(std::string_view text) {
  return !text.empty() && text.front() == '-' ? text.substr(1) : text;
}

// A decimal fraction that a multiplier P/Q means exactly, as the user should
// write it ("0.25" gives "1/4", "-2.5" gives "-5/2", "4.0" gives "4"), or
// empty when the text is no such decimal or its fraction passes the limits.
std::optional<std::string> FractionForDecimal(std::string_view text) {
  const std::string_view magnitude = WithoutMinus(text);
  const std::size_t point = magnitude.find('.');
  if (point == std::string_view::npos || point + 1 == magnitude.size()) return std::nullopt;
  std::string_view decimals = magnitude.substr(point + 1);
  while (!decimals.empty() && decimals.back() == '0') decimals.remove_suffix(1);
  // Past 9 decimals no denominator within 1000 is left: 10^k over its
  // largest factor 2^k or 5^k is above 1000 from k = 10 on.
  constexpr std::size_t kMaxDecimals = 9;
  if (decimals.size() > kMaxDecimals) return std::nullopt;
  std::int64_t scale = 1;
  for (std::size_t i = 0; i < decimals.size(); ++i) scale *= 10;
  const auto whole = DigitsValue(magnitude.substr(0, point), Multiplier::kLimit);
  const auto fraction =
      decimals.empty() ? std::optional<std::int64_t>(0) : DigitsValue(decimals, scale);
  if (!whole || !fraction || *whole > Multiplier::kLimit) return std::nullopt;
  const std::int64_t numerator = *whole * scale + *fraction;  // at most 1000 x 10^9 + 10^9
  if (numerator == 0) return std::nullopt;
  const std::int64_t common = std::gcd(numerator, scale);
  const std::int64_t p = numerator / common;
  const std::int64_t q = scale / common;
  if (p > Multiplier::kLimit || q > Multiplier::kLimit) return std::nullopt;
  const auto multiplier = Multiplier::Of(static_cast<int>(p), static_cast<int>(q));
  // Appended, not "-" + text: GCC 12 at -O3 warns of that (-Wrestrict).
  std::string fractionText = magnitude.size() == text.size() ? "" : "-";
  fractionText += multiplier->ShortText();
  return fractionText;
}

std::string Refusal(std::string_view text) {
  if (text.empty()) return "the multiplier is empty; write " + MultiplierFormText();
  std::string message = QuotedText(text) + " is not a multiplier " + MultiplierFormText();
  if (const auto fraction = FractionForDecimal(text)) message += "; write " + *fraction;
  return message;
}

}  // namespace

std::string MultiplierFormText() {
  return "[-]P or [-]P/Q, P and Q whole numbers from 1 to " + std::to_string(Multiplier::kLimit);
}

std::optional<std::string> Multiplier::FractionFor(std::string_view decimal) {
  return FractionForDecimal(decimal);
}

std::optional<Multiplier> Multiplier::Of(int p, int q) {
  if (p == 0 || p < -kLimit || p > kLimit || q < 1 || q > kLimit) return std::nullopt;
  const int common = std::gcd(p, q);  // of the magnitudes
  return Multiplier(p / common, q / common);
}

std::variant<Multiplier, std::string> Multiplier::Parse(std::string_view text) {
  const std::string_view magnitude = WithoutMinus(text);
  const std::size_t slash = magnitude.find('/');
  const auto p = DigitsValue(magnitude.substr(0, slash), kLimit);
  const auto q = slash == std::string_view::npos ? std::optional<std::int64_t>(1)
                                                 : DigitsValue(magnitude.substr(slash + 1), kLimit);
  if (!p || !q) return Refusal(text);
  const int sign = magnitude.size() == text.size() ? 1 : -1;
  const auto multiplier = Of(sign * static_cast<int>(*p), static_cast<int>(*q));
  if (!multiplier) return Refusal(text);
  return *multiplier;
}

std::string Multiplier::Text() const { return std::to_string(p_) + "/" + std::to_string(q_); }

std::string Multiplier::ShortText() const { return q_ == 1 ? std::to_string(p_) : Text(); }

}  // namespace ics307
