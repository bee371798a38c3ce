/*
 * Turns a reference frequency typed on a command line or read from the settings file into a
 * ReferenceArgument. ReadPlainDecimal reads the number and chip::ReferenceInRange checks it. Each
 * refusal quotes the text and names the range from ReferenceRangeText.
 */
#include "chip/ReferenceArgument.h"

#include <optional>

#include "chip/Ics307.h"
#include "text/DecimalText.h"
#include "text/QuotedText.h"

namespace ics307 {

const std::string& ReferenceArgument::message() const {
  // A function-local static lets message() return a reference that stays valid after the call when
  // there is no message.
  static const std::string kNone;
  return ok() ? kNone : std::get<std::string>(value_);
}

std::string ReferenceRangeText() {
  return PlainDecimalText(chip::kMinReferenceKHz) + " to " +
         PlainDecimalText(chip::kMaxReferenceKHz) + " kHz";
}

ReferenceArgument ParseReferenceArgument(std::string_view text) {
  const std::optional<double> khz = ReadPlainDecimal(text);
  if (!khz) {
    return ReferenceArgument::Invalid(
        QuotedText(text) + " is not a plain decimal number of kHz; the chip's reference input takes " +
        ReferenceRangeText());
  }
  if (!chip::ReferenceInRange(*khz)) {
    return ReferenceArgument::Invalid(QuotedText(text) +
                                      " kHz is outside the chip's reference input range " +
                                      ReferenceRangeText());
  }
  return ReferenceArgument::Valid(*khz);
}

}  // namespace ics307
