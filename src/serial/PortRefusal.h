#pragma once

#include <string>

#include "link/LineStatus.h"

namespace ics307 {

// Why a port could not be opened or a line not be set: the fault, for the
// hint the user gets, and the system's own words (or what was found instead).
struct PortRefusal {
  LineFault fault = LineFault::Other;
  std::string reason;
};

}  // namespace ics307
