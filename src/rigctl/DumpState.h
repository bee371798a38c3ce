#pragma once

#include <string>

#include "chip/DialMapping.h"

namespace ics307 {

// The reply to \dump_state: the capability block, protocol version 0, that
// Hamlib's NET rigctl client (model 2) reads when it opens the connection.
// Its ranges, tuning steps and filters list every mode `M` accepts.
const std::string& DumpStateReply();
// The same under a mapping: the receive range is its dial range in whole Hz,
// low end first (also when the mapping inverts). Under the identity it is
// DumpStateReply() byte for byte.
std::string DumpStateReply(const DialMapping& mapping);

}  // namespace ics307
