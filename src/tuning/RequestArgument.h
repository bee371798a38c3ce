#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace ics307 {

// A frequency request as typed by a user: either a whole number of kHz within
// kMinRequestKHz..kMaxRequestKHz, or an English message that names the bad
// text and the allowed range.
class RequestArgument {
 public:
  static RequestArgument Valid(int khz) { return RequestArgument(khz); }
  static RequestArgument Invalid(std::string message) { return RequestArgument(std::move(message)); }

  bool ok() const { return std::holds_alternative<int>(value_); }
  // Only meaningful when ok().
  int khz() const { return ok() ? std::get<int>(value_) : 0; }
  // Empty when ok().
  const std::string& message() const;

 private:
  explicit RequestArgument(int khz) : value_(khz) {}
  explicit RequestArgument(std::string message) : value_(std::move(message)) {}

  std::variant<int, std::string> value_;
};

// Accepts decimal digits only: no sign, no blanks, no unit, no trailing text.
// Safe for any input, however long or strange.
RequestArgument ParseRequestArgument(std::string_view text);

}  // namespace ics307
