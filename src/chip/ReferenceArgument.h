#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace ics307 {

// A reference frequency as given on a command line or found in the settings
// file: a plain decimal number of kHz within the chip's reference input range
// (chip::kMinReferenceKHz..chip::kMaxReferenceKHz), or an English message
// that names the bad text and the range.
class ReferenceArgument {
 public:
  static ReferenceArgument Valid(double khz) { return ReferenceArgument(khz); }
  static ReferenceArgument Invalid(std::string message) { return ReferenceArgument(std::move(message)); }

  bool ok() const { return std::holds_alternative<double>(value_); }
  // Only meaningful when ok().
  double khz() const { return ok() ? std::get<double>(value_) : 0.0; }
  // Empty when ok().
  const std::string& message() const;

 private:
  explicit ReferenceArgument(double khz) : value_(khz) {}
  explicit ReferenceArgument(std::string message) : value_(std::move(message)) {}

  std::variant<double, std::string> value_;
};

// Digits, optionally "." and digits ("20000", "20000.6"): no sign, blank,
// exponent or unit. Safe for any input, however long or strange.
ReferenceArgument ParseReferenceArgument(std::string_view text);

// "5000 to 27000 kHz", for messages that name the range.
std::string ReferenceRangeText();

}  // namespace ics307
