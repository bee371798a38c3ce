#pragma once

#include <optional>
#include <string>

#include "chip/DialMapping.h"

namespace ics307 {

// The two fields of the dialog "Frequenzumsetzung" checked together: the
// offset in kHz and the multiplier as typed, and the two presets as their
// boxes hold them now. A mapping is taken only when both fields have their
// form, some whole kHz of dial above 0 maps into the chip's 2000..30000 kHz,
// and neither preset that reads as a number falls outside that dial range
// (a preset that is no number at all is no mapping's fault).
struct MappingEntry {
  std::optional<DialMapping> mapping;  // set when the entry can be taken
  // German: why not (the form expected, the empty range, which preset), or
  // the mapping's rule and dial range when it can be taken.
  std::string message;
};

MappingEntry CheckMappingEntry(const std::string& offsetText, const std::string& multiplierText,
                               const std::string& f1Text, const std::string& f2Text);

}  // namespace ics307
