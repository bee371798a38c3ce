/*
 * Reads typed frequency requests into RequestArgument values. ParseRequestArgument takes whole
 * kHz, ParseFineRequestArgument takes kHz with up to three decimals counted as whole Hz, and the
 * two-argument overload picks between them. Both check every character and accumulate through
 * Digits, so no input length can overflow. Every refusal quotes the text and names the range.
 */
#include "chip/RequestArgument.h"

#include <string>

#include "text/QuotedText.h"
#include "chip/RequestRange.h"

namespace ics307 {
namespace {

constexpr int kMaxDecimals = 3;  // kHz to the Hz

std::string RangeText() {
  return std::to_string(kMinRequestKHz.count()) + " to " + std::to_string(kMaxRequestKHz.count()) +
         " kHz";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

RequestArgument OutOfRange(std::string_view text) {
  return RequestArgument::Invalid(QuotedText(text) + " kHz is outside the allowed range " +
                                  RangeText());
}

// Accumulates digits only while the value can still be in range, so no
// length of digits can overflow; anything larger is simply "too large".
struct Digits {
  long long value = 0;
  bool tooLarge = false;

  // Once tooLarge is set the value is frozen. Before each multiply the value is at most limit, so
  // it never grows past limit*10+9: at most 300,000,009 for the fine limit of 30,000,000 Hz.
  void Take(char c, long long limit) {
    if (tooLarge) return;
    value = value * 10 + (c - '0');
    if (value > limit) tooLarge = true;
  }
};

}  // namespace

const std::string& RequestArgument::message() const {
  static const std::string kNone;
  return ok() ? kNone : std::get<std::string>(value_);
}

RequestArgument ParseRequestArgument(std::string_view text) {
  if (text.empty()) {
    return RequestArgument::Invalid("the request is empty; give a whole number of kHz from " +
                                    RangeText());
  }
  Digits khz;
  for (char c : text) {
    if (!IsDigit(c)) {
      return RequestArgument::Invalid(QuotedText(text) + " is not a whole number of kHz; allowed are " +
                                      RangeText());
    }
    // Every character is still checked after the value is too large, so a non-digit anywhere gets
    // the not-a-number message rather than the range message.
    khz.Take(c, kMaxRequestKHz.count());
  }
  // Not too large: at most the range's end, which fits an int.
  if (khz.tooLarge || !IsValidRequest(KHz(static_cast<int>(khz.value)))) return OutOfRange(text);
  return RequestArgument::Valid(KHz(static_cast<int>(khz.value)));
}

RequestArgument ParseFineRequestArgument(std::string_view text) {
  const std::string form = "a number of kHz with up to three decimals";
  if (text.empty()) {
    return RequestArgument::Invalid("the request is empty; give " + form + " from " + RangeText());
  }
  const auto notANumber = [&] {
    return RequestArgument::Invalid(QuotedText(text) + " is not " + form + "; allowed are " +
                                    RangeText());
  };
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Refuses ".5", "7074." and four or more decimals before any digit is read. A second "." stays
  // in decimals and fails the digit check below.
  if (whole.empty() || (point != std::string_view::npos && decimals.empty()) ||
      decimals.size() > kMaxDecimals) {
    return notANumber();
  }
  const long long limitHz = kMaxRequestHz.count();
  Digits hz;
  for (char c : whole) {
    if (!IsDigit(c)) return notANumber();
    hz.Take(c, limitHz);
  }
  // The decimals are padded with '0' to exactly three, so the value comes out in Hz: "7074.5"
  // takes 7,0,7,4 then 5,0,0 and gives 7,074,500 Hz.
  for (std::size_t i = 0; i < kMaxDecimals; ++i) {
    const char c = i < decimals.size() ? decimals[i] : '0';
    if (!IsDigit(c)) return notANumber();
    hz.Take(c, limitHz);
  }
  if (hz.tooLarge || !IsValidRequest(Hz(hz.value))) return OutOfRange(text);
  return RequestArgument::Valid(Hz(hz.value));
}

RequestArgument ParseRequestArgument(std::string_view text, bool fine) {
  return fine ? ParseFineRequestArgument(text) : ParseRequestArgument(text);
}

}  // namespace ics307
