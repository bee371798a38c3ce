#include "chip/DialArgument.h"

#include <cstdint>
#include <string>
#include <variant>

#include "chip/ReadoutText.h"
#include "text/QuotedText.h"

namespace ics307 {
namespace {

constexpr std::size_t kMaxDecimals = 3;  // kHz to the Hz
// Digits stop counting past this many Hz, so no length of them overflows;
// the dial range of any mapping ends far below it.
constexpr std::int64_t kCapHz = 1'000'000'000'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string RangeText(const DialMapping& mapping) {
  return KHzText(mapping.range().lowHz) + " to " + KHzText(mapping.range().highHz) + " kHz";
}

RequestArgument NotADial(std::string_view text, bool fine, const DialMapping& mapping) {
  const std::string form =
      fine ? "a number of kHz with up to three decimals" : "a whole number of kHz";
  if (text.empty()) {
    return RequestArgument::Invalid("the dial frequency is empty; give " + form +
                                    " within the dial range " + RangeText(mapping));
  }
  return RequestArgument::Invalid(QuotedText(text) + " is not " + form + "; the dial range is " +
                                  RangeText(mapping));
}

}  // namespace

RequestArgument ParseDialArgument(std::string_view text, bool fine, const DialMapping& mapping) {
  if (mapping.identity()) return ParseRequestArgument(text, fine);
  const std::size_t point = fine ? text.find('.') : std::string_view::npos;
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && decimals.empty()) ||
      decimals.size() > kMaxDecimals) {
    return NotADial(text, fine, mapping);
  }
  std::int64_t hz = 0;
  bool tooLarge = false;
  const auto take = [&](char c) {
    if (tooLarge) return;
    hz = hz * 10 + (c - '0');
    tooLarge = hz > kCapHz;
  };
  for (char c : whole) {
    if (!IsDigit(c)) return NotADial(text, fine, mapping);
    take(c);
  }
  for (std::size_t i = 0; i < kMaxDecimals; ++i) {
    const char c = i < decimals.size() ? decimals[i] : '0';
    if (!IsDigit(c)) return NotADial(text, fine, mapping);
    take(c);
  }
  if (tooLarge) {
    return RequestArgument::Invalid("dial " + QuotedText(text) +
                                    " kHz lies far outside the dial range " + RangeText(mapping));
  }
  const auto request = mapping.Clk2Request(Hz(hz), fine);
  if (const auto* refusal = std::get_if<std::string>(&request)) {
    return RequestArgument::Invalid(*refusal);
  }
  return RequestArgument::Valid(Hz(hz));
}

}  // namespace ics307
