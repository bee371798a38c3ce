#include "gui/ReadoutDigits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace ics307 {
namespace {

// to_chars never consults the locale, so no grouping creeps in.
std::string DigitsText(std::int64_t value) {
  std::array<char, 24> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return std::string(buf.data(), res.ptr);
}

int DigitCount(std::int64_t value) { return static_cast<int>(DigitsText(value).size()); }

std::int64_t PowerOfTen(int place) {
  std::int64_t power = 1;
  for (int i = 0; i < place; ++i) power *= 10;
  return power;
}

}  // namespace

ReadoutDigits::ReadoutDigits(const DialRange& range, bool fine)
    : fine_(fine),
      low_(fine ? range.lowHz : range.lowKHz.hz()),
      high_(fine ? range.highHz : range.highKHz.hz()),
      // highHz lies below highKHz + 1 kHz: both have as many digits in Hz.
      highestPlace_(DigitCount(high_.count()) - 1) {}

Hz ReadoutDigits::Shown(Hz request) const {
  const Hz held = std::clamp(request, low_, high_);
  // The ends are whole kHz here: the nearest kHz of a request within lies within.
  return fine_ ? held : RoundedToKHz(held).hz();
}

std::string ReadoutDigits::Text(Hz request, std::string_view decimalPoint) const {
  const std::int64_t shown = Shown(request).count();
  std::string text = DigitsText(shown / KHz::kHzPerKHz);
  if (!fine_) return text;
  text += decimalPoint;
  // Always three decimals: every Hz digit has its cell to turn.
  const std::string hz = DigitsText(KHz::kHzPerKHz + shown % KHz::kHzPerKHz);
  return text + hz.substr(1);
}

std::optional<int> ReadoutDigits::PlaceAt(Hz request, int index) const {
  const int khzDigits = DigitCount(Shown(request).count() / KHz::kHzPerKHz);
  int place;
  if (index < khzDigits) {
    place = kKHzPlace + (khzDigits - 1 - index);
  } else if (fine_ && index > khzDigits && index <= khzDigits + kKHzPlace) {
    // One decimal for each place below 1 kHz: the last character is place 0.
    place = khzDigits + kKHzPlace - index;
  } else {
    return std::nullopt;  // the decimal point, or past the end
  }
  if (place > highestPlace_) return std::nullopt;
  return place;
}

std::optional<Hz> ReadoutDigits::Turned(Hz request, int place, int notches) const {
  if (notches == 0 || place < lowestPlace() || place > highestPlace_) return std::nullopt;
  const Hz from = Shown(request);
  const std::int64_t unit = PowerOfTen(place);
  // How far the end lies, in whole units: beyond it the turn stops there.
  // Compared by division, so that no product of notches and unit overflows.
  const std::int64_t room = notches > 0 ? (high_ - from).count() : (from - low_).count();
  const std::int64_t steps = notches > 0 ? std::int64_t{notches} : -std::int64_t{notches};
  Hz to;
  if (steps > room / unit) {
    to = notches > 0 ? high_ : low_;
  } else {
    to = from + Hz(std::int64_t{notches} * unit);
  }
  if (to == from) return std::nullopt;
  return to;
}

}  // namespace ics307
