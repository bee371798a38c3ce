#pragma once

#include <optional>
#include <string_view>

#include "chip/Frequency.h"

namespace ics307 {

// Why a preset text cannot be set on the frequency slider.
enum class PresetRejection {
  None,        // accepted
  Empty,       // nothing but blanks, tabs and line feeds
  NotANumber,  // does not begin with a number
  OutOfRange,  // a whole number, but outside kMinRequestKHz..kMaxRequestKHz
  Beyond16Bit, // outside -32768..32767, more than the slider's value can hold
};

struct PresetReading {
  // The request when the text was accepted.
  std::optional<KHz> request;
  PresetRejection rejection = PresetRejection::None;
  // The rounded number for OutOfRange (it fits 16 bits then), otherwise 0.
  KHz outOfRangeValue;

  bool accepted() const { return request.has_value(); }
};

// Reads a preset box's text as a decimal number of kHz:
//  - blanks, tabs and line feeds anywhere in the text are skipped;
//  - an optional sign, digits, and one "." as decimal point whatever the
//    locale; reading stops at the first character that cannot continue the
//    number ("3500 kHz" reads 3500, "3500,5" reads 3500, "1e4" reads 1);
//  - the number is rounded to whole kHz, halves to the even neighbour
//    (3500.5 gives 3500, 3501.5 gives 3502).
// Works on any byte string of any length without overflowing: digits beyond
// what the range check needs are only counted, never accumulated.
PresetReading ReadPreset(std::string_view text);

}  // namespace ics307
