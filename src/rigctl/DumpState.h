#pragma once

#include <string>

namespace ics307 {

// The reply to \dump_state: the capability block, protocol version 0, that
// Hamlib's NET rigctl client (model 2) reads when it opens the connection.
// Its ranges, tuning steps and filters list every mode `M` accepts.
const std::string& DumpStateReply();

}  // namespace ics307
