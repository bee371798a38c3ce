#include "chip/ReadoutText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "chip/Frequency.h"
#include "text/DecimalText.h"

namespace ics307 {
namespace {

// to_chars never consults the locale, unlike streams and printf.
std::string DigitsText(std::uint64_t value) {
  std::array<char, 24> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), res.ptr);
}

// 0..999 as exactly three digits: "005", "125".
std::string ThreeDecimals(int fraction) {
  return {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
          static_cast<char>('0' + fraction % 10)};
}

// |value| without overflow, also for the most negative one.
std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace

std::string RequestedReadoutText(KHz request) {
  // to_chars never consults the locale, unlike streams and printf.
  std::array<char, 16> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), request.count());
  return std::string(buf.data(), res.ptr);
}

std::string AchievedReadoutText(double outputKHz) {
  std::string text(1, ' ');
  text += PlainDecimalText(outputKHz);
  return text;
}

std::string KHzText(Hz hz) {
  const std::uint64_t magnitude = Magnitude(hz.count());
  // Appended, not "-" + digits: GCC 12 at -O3 warns of that (-Wrestrict).
  std::string text = hz.count() < 0 ? "-" : "";
  text += DigitsText(magnitude / 1000);
  const auto fraction = static_cast<int>(magnitude % 1000);
  if (fraction == 0) return text;
  std::string decimals = ThreeDecimals(fraction);
  while (decimals.back() == '0') decimals.pop_back();
  return text + '.' + decimals;
}

std::string FineAchievedReadoutText(double outputKHz) {
  return FineAchievedReadoutText(Hz(std::llround(outputKHz * 1000.0)));
}

std::string FineAchievedReadoutText(Hz achieved) {
  const std::uint64_t magnitude = Magnitude(achieved.count());
  return (achieved.count() < 0 ? " -" : " ") + DigitsText(magnitude / 1000) + '.' +
         ThreeDecimals(static_cast<int>(magnitude % 1000));
}

}  // namespace ics307
