#include "chip/Offset.h"

#include <cstdint>

#include "text/QuotedText.h"
#include "chip/ReadoutText.h"

namespace ics307 {
namespace {

constexpr std::size_t kMaxDecimals = 3;  // kHz to the Hz

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Refusal(std::string_view text) {
  if (text.empty()) return "the offset is empty; write " + OffsetFormText();
  return QuotedText(text) + " is not an offset " + OffsetFormText();
}

}  // namespace

std::string OffsetFormText() {
  return "[-]KHZ[.DDD], kHz from -" + std::to_string(Offset::kLimitKHz) + " to " +
         std::to_string(Offset::kLimitKHz) + " with up to three decimals";
}

std::optional<Offset> Offset::Of(Hz hz) {
  const Hz limit = KHz(kLimitKHz).hz();
  if (hz > limit || hz < Hz(0) - limit) return std::nullopt;
  return Offset(hz);
}

std::variant<Offset, std::string> Offset::Parse(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view magnitude = negative ? text.substr(1) : text;
  const std::size_t point = magnitude.find('.');
  const std::string_view whole = magnitude.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : magnitude.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && decimals.empty()) ||
      decimals.size() > kMaxDecimals) {
    return Refusal(text);
  }
  // Digits stop counting once past the limit, so no length of them overflows.
  const std::int64_t limitHz = KHz(kLimitKHz).hz().count();
  std::int64_t hz = 0;
  const auto take = [&](char c) {
    if (hz <= limitHz) hz = hz * 10 + (c - '0');
  };
  for (char c : whole) {
    if (!IsDigit(c)) return Refusal(text);
    take(c);
  }
  for (std::size_t i = 0; i < kMaxDecimals; ++i) {
    const char c = i < decimals.size() ? decimals[i] : '0';
    if (!IsDigit(c)) return Refusal(text);
    take(c);
  }
  const auto offset = Of(Hz(negative ? -hz : hz));
  if (!offset) return Refusal(text);
  return *offset;
}

std::string Offset::Text() const { return KHzText(hz_); }

}  // namespace ics307
