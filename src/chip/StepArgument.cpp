/*
 * Parses a sweep step typed in kHz into whole Hz. The text is split at the first '.', then the
 * whole part and the decimals padded to three are read digit by digit. Zero, negative and
 * too-large sizes each get their own message.
 */
#include "chip/StepArgument.h"

#include <cstdint>

#include "text/QuotedText.h"

namespace ics307 {
namespace {

constexpr std::size_t kMaxDecimals = 3;  // kHz to the Hz
constexpr const char* kForm = "a size in kHz above 0 with up to three decimals (1, 0.5, 0.001)";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string NotAStep(std::string_view text) {
  return "STEP " + QuotedText(text) + " is not " + kForm;
}

}  // namespace

std::variant<Hz, std::string> ParseStepArgument(std::string_view text) {
  if (text.empty()) return std::string("STEP is empty; give ") + kForm;
  // Only a leading minus gets the negative message. A '+' fails the digit check and gets the
  // generic form message.
  if (text.front() == '-') {
    return "STEP " + QuotedText(text) +
           " is negative; STEP is a size without a sign, and the sweep runs from FROM towards TO "
           "(give FROM above TO to sweep down)";
  }
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && decimals.empty()) ||
      decimals.size() > kMaxDecimals) {
    return NotAStep(text);
  }
  // Digits stop counting once past the limit, so no length of them overflows.
  const std::int64_t limitHz = kMaxStepKHz.hz().count();
  std::int64_t hz = 0;
  const auto take = [&](char c) {
    // Accumulation stops once hz passes limitHz, so hz stays at most limitHz*10+9. The later hz >
    // limitHz test still catches a digit string of any length.
    if (hz <= limitHz) hz = hz * 10 + (c - '0');
  };
  for (char c : whole) {
    if (!IsDigit(c)) return NotAStep(text);
    take(c);
  }
  for (std::size_t i = 0; i < kMaxDecimals; ++i) {
    const char c = i < decimals.size() ? decimals[i] : '0';
    if (!IsDigit(c)) return NotAStep(text);
    take(c);
  }
  if (hz == 0) {
    return "STEP " + QuotedText(text) + " is zero; a sweep needs a step above 0 (0.001 kHz at the least)";
  }
  if (hz > limitHz) {
    return "STEP " + QuotedText(text) + " kHz is too large; at most " +
           std::to_string(kMaxStepKHz.count()) + " kHz";
  }
  return Hz(hz);
}

}  // namespace ics307
