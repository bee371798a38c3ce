#pragma once

#include <string>

namespace ics307 {

// What the dialog "Frequenzumsetzung" shows when it opens: the rule and the
// mapping in use, and its offset (kHz) and multiplier in the fields, as
// they are written ("-12", "4").
struct MappingOffer {
  std::string intro;
  std::string offsetText;
  std::string multiplierText;
};

}  // namespace ics307
