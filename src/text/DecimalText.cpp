#include "text/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace ics307 {
namespace {

constexpr int kSignificantDigits = 15;

// Drops trailing zeros after the point, and the point itself when nothing follows.
std::string_view TrimFraction(std::string_view text) {
  if (text.find('.') == std::string_view::npos) return text;
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsPlainDecimal(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  if (pos == 0) return false;
  if (pos == text.size()) return true;
  if (text[pos] != '.') return false;
  const std::size_t fractionStart = ++pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos == text.size() && pos > fractionStart;
}

std::string ShortestDecimalText(double value) {
  std::array<char, 400> buf{};
  // Fixed notation keeps 300000 from turning into "3e+05".
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
  return std::string(buf.data(), res.ptr);
}

std::optional<double> ReadPlainDecimal(std::string_view text) {
  if (!IsPlainDecimal(text)) return std::nullopt;
  double value = 0.0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value,
                                   std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string PlainDecimalText(double value) {
  if (!std::isfinite(value)) return "nan";
  if (value == 0.0) return "0";
  // Fixed notation with as many decimals as leave 15 significant digits;
  // to_chars never consults the locale, unlike streams and printf.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int decimals = exponent >= kSignificantDigits - 1 ? 0 : kSignificantDigits - 1 - exponent;
  std::array<char, 400> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                 std::chars_format::fixed, decimals);
  std::string text(TrimFraction(std::string_view(buf.data(), static_cast<size_t>(res.ptr - buf.data()))));
  if (text == "-0") text = "0";
  return text;
}

}  // namespace ics307
