#pragma once

#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "chip/DialMapping.h"
#include "chip/DialRange.h"

namespace ics307::testing {

// The mapping CLK2 = multiplier x (dial + offset), written as the command
// line takes it ("-1", "-9000").
inline DialMapping MappingOf(const char* multiplier, const char* offset) {
  const auto made = DialMapping::Make(std::get<Multiplier>(Multiplier::Parse(multiplier)),
                                      std::get<Offset>(Offset::Parse(offset)));
  if (const auto* refusal = std::get_if<std::string>(&made)) ADD_FAILURE() << *refusal;
  return std::get<DialMapping>(made);
}

inline DialRange DialRangeOf(const char* multiplier, const char* offset) {
  return MappingOf(multiplier, offset).range();
}

}  // namespace ics307::testing
