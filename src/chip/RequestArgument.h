#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "chip/Frequency.h"

namespace ics307 {

// A frequency request as typed by a user: either a number of kHz within
// kMinRequestKHz..kMaxRequestKHz, held in whole Hz, or an English message
// that names the bad text and the allowed range.
class RequestArgument {
 public:
  static RequestArgument Valid(KHz khz) { return RequestArgument(khz.hz()); }
  static RequestArgument Valid(Hz hz) { return RequestArgument(hz); }
  static RequestArgument Invalid(std::string message) { return RequestArgument(std::move(message)); }

  bool ok() const { return std::holds_alternative<Hz>(value_); }
  // Whole kHz (a fraction is dropped); only meaningful when ok().
  KHz khz() const { return KHz(static_cast<int>(hz().count() / KHz::kHzPerKHz)); }
  // The request in whole Hz; only meaningful when ok().
  Hz hz() const { return ok() ? std::get<Hz>(value_) : Hz(); }
  // Empty when ok().
  const std::string& message() const;

 private:
  explicit RequestArgument(Hz hz) : value_(hz) {}
  explicit RequestArgument(std::string message) : value_(std::move(message)) {}

  std::variant<Hz, std::string> value_;
};

// Accepts decimal digits only: no sign, no blanks, no unit, no trailing text.
// Safe for any input, however long or strange.
RequestArgument ParseRequestArgument(std::string_view text);

// Fine tuning's request: digits, optionally a "." and one to three decimals
// (kHz to the Hz: "7074.5", "7074.501"); otherwise as strict as above.
RequestArgument ParseFineRequestArgument(std::string_view text);

// The reader that fits the search: whole kHz for the default one, up to
// three decimals for fine tuning.
RequestArgument ParseRequestArgument(std::string_view text, bool fine);

}  // namespace ics307
