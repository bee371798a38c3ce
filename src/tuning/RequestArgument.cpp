#include "tuning/RequestArgument.h"

#include <string>

#include "tuning/RequestRange.h"

namespace ics307 {
namespace {

// Longer input is cut in the message so one bad argument cannot flood a terminal.
constexpr std::size_t kMaxQuotedChars = 40;

// The argument as it can be shown safely: printable ASCII as is, everything
// else as \xNN, cut after kMaxQuotedChars characters.
std::string Quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  std::size_t shown = 0;
  for (char c : text) {
    if (shown == kMaxQuotedChars) {
      quoted += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      quoted += c;
    } else if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0x0F];
    }
    ++shown;
  }
  quoted += '"';
  return quoted;
}

std::string RangeText() {
  return std::to_string(kMinRequestKHz) + " to " + std::to_string(kMaxRequestKHz) + " kHz";
}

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
  // Accumulate only while the value can still be in range, so no length of
  // digits can overflow; anything larger is simply "too large".
  long long value = 0;
  bool tooLarge = false;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return RequestArgument::Invalid(Quote(text) + " is not a whole number of kHz; allowed are " +
                                      RangeText());
    }
    if (!tooLarge) {
      value = value * 10 + (c - '0');
      if (value > kMaxRequestKHz) tooLarge = true;
    }
  }
  if (tooLarge || !IsValidRequest(value)) {
    return RequestArgument::Invalid(Quote(text) + " kHz is outside the allowed range " +
                                    RangeText());
  }
  return RequestArgument::Valid(static_cast<int>(value));
}

}  // namespace ics307
