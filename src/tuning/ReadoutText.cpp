#include "tuning/ReadoutText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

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

}  // namespace

std::string RequestedReadoutText(int request) {
  // to_chars never consults the locale, unlike streams and printf.
  std::array<char, 16> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), request);
  return std::string(buf.data(), res.ptr);
}

std::string PlainDecimalText(double value) {
  if (!std::isfinite(value)) return "nan";
  if (value == 0.0) return "0";
  // Fixed notation with as many decimals as leave 15 significant digits.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int decimals = exponent >= kSignificantDigits - 1 ? 0 : kSignificantDigits - 1 - exponent;
  std::array<char, 400> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                 std::chars_format::fixed, decimals);
  std::string text(TrimFraction(std::string_view(buf.data(), static_cast<size_t>(res.ptr - buf.data()))));
  if (text == "-0") text = "0";
  return text;
}

std::string AchievedReadoutText(double outputKHz) {
  std::string text(1, ' ');
  text += PlainDecimalText(outputKHz);
  return text;
}

}  // namespace ics307
