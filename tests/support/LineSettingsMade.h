#pragma once

#include <vector>

#include "link/LineCall.h"

namespace ics307 {

// How many of the TXD, RTS and DTR calls in `calls` (made on a freshly opened
// port) reach the system when the port skips a setting that asks for the
// level its line already has: the first setting of each line, then every
// setting that changes its line's level.
int LineSettingsMade(const std::vector<LineCall>& calls);

// The calls of one transfer of the word for `request`, as SendProgrammingWord makes them.
std::vector<LineCall> TransferCalls(int request);

}  // namespace ics307
