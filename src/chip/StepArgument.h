#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "chip/Frequency.h"

namespace ics307 {

// The size of a sweep's step as typed, in kHz: digits, a "." and one to
// three decimals if wanted ("1", "0.5", "0.001"), held exactly in whole Hz.
// A size has no sign: the direction comes from the sweep's ends. Otherwise
// an English message that names the text: one of its own for zero, and one
// for a negative size. Safe for any input, however long or strange.
std::variant<Hz, std::string> ParseStepArgument(std::string_view text);

// The largest step taken, kHz: far beyond any dial range a mapping allows.
inline constexpr KHz kMaxStepKHz{1000000000};

}  // namespace ics307
