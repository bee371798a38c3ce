#pragma once

#include <string>

#include "link/LineStatus.h"

namespace ics307 {

// A port's name as serve's messages show it: a name comes from the user or
// the system and may hold anything, a terminal's escape sequences among it,
// so it is quoted as every message of the tool quotes such text, with its
// backslashes as typed ("\\.\COM12"), and long enough for any
// /dev/serial/by-id/... name.
std::string QuotedPortName(const std::string& name);

// "RTS on \"/dev/ttyUSB0\" failed: Input/output error [device lost]"
std::string LineErrorText(const LineError& error);

}  // namespace ics307
