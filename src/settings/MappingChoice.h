#pragma once

#include <optional>
#include <string>

#include "chip/DialMapping.h"

namespace ics307 {

class UserSettings;

// --offset-khz and --multiplier as a command line or a window's options gave
// them, unchecked; each replaces its own part of the stored mapping for one run.
struct MappingOverrides {
  std::optional<std::string> offsetText;
  std::optional<std::string> multiplierText;

  bool any() const { return offsetText || multiplierText; }
};

// The dial mapping a run uses: each part from its option when given, else
// from the settings file, else the identity's (offset 0, multiplier 1).
struct MappingChoice {
  // The identity stands in whenever either problem below is set.
  DialMapping mapping;
  // A given text that is no offset or no multiplier (the message names the
  // option and the form expected), or a mapping that a given part leaves
  // without a dial range: bad usage, nothing may run.
  std::optional<std::string> givenProblem;
  // A stored part that the run takes but cannot use, or a stored mapping
  // without a dial range: an English message naming the file, the value and
  // why. The settings file is at fault; the window runs on the identity.
  std::optional<std::string> storedProblem;

  bool ok() const { return !givenProblem && !storedProblem; }
};

MappingChoice ChooseMapping(const MappingOverrides& given, const UserSettings& settings);

}  // namespace ics307
